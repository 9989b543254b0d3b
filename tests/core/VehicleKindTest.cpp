// The kind a vehicle is filtered by: its mode, with trams told apart by
// their type, read from the object's data.
#include <gtest/gtest.h>

#include "objects/ObjDataFile.h"
#include "objects/VehicleKind.h"
#include "support/ObjectBuilder.h"
#include "support/TestFiles.h"

namespace {

namespace C = ObjectClasses;

struct KindCase {
    const char* why;
    int mode, type, flags;
    VehicleKind kind;
};

// The mode is judged before the type: type 3 under mode 0 stays Rail. Under mode 1, type 3 gives
// Tram with flags 0x900 but Road with 0x200, and type 2 stays Road even with flags 0.
const KindCase KindCases[] = {
    {"a locomotive", 0, 0, 0x40, VehicleKind::Rail},
    {"a rail vehicle filed as a tram stays rail", 0, 3, 0, VehicleKind::Rail},
    {"a bus", 1, 1, 0x200, VehicleKind::Road},
    {"a lorry bound to its road", 1, 2, 0, VehicleKind::Road},
    {"a tram: road mode, filed as tram, bound to its road", 1, 3, 0x900, VehicleKind::Tram},
    {"a tram type free to take any road is a road vehicle", 1, 3, 0x200, VehicleKind::Road},
    {"an aircraft", 2, 4, 0x1000, VehicleKind::Air},
    {"a ship", 3, 5, 0, VehicleKind::Water},
    {"a mode the game does not have", 7, 0, 0, VehicleKind::Unknown},
};

}  // namespace

TEST(VehicleKind, ComesFromTheModeTheTypeAndTheFlags)
{
    for (const KindCase& c : KindCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(VehicleKindOf(c.mode, c.type, c.flags), c.kind);
    }
}

// Read from the object's data as the game keeps it: mode B(2), type B(3),
// flags W(224); only a vehicle has a kind.
TEST(VehicleKind, IsReadFromTheVehiclesData)
{
    const TempDir dir;
    for (const KindCase& c : KindCases) {
        SCOPED_TRACE(c.why);
        // The same rows now go through the object's bytes, so a wrong offset or width shows here
        // even when the test above passes. The casts lose nothing: the largest flags in the table
        // are 0x1000.
        const ObjectBuilder object = ObjectBuilder(VehicleClass, "VEH")
                                         .Byte(VehicleModeOffset, uint8_t(c.mode))
                                         .Byte(3, uint8_t(c.type))
                                         .Word(VehicleFlagsOffset, uint16_t(c.flags));
        const ObjDataFile entry(WriteObjectFile(dir.Path(), object));
        // Stops before the kinds are compared, so a file that could not be read is reported with
        // its own problem.
        ASSERT_TRUE(entry.IsOk()) << entry.GetProblem();
        EXPECT_EQ(VehicleKindOf(entry), c.kind);
    }
    // Mode byte 0 would mean Rail in a vehicle, so Unknown here has to come from the class.
    const ObjDataFile track(WriteObjectFile(dir.Path(), ObjectBuilder(C::Track, "TRACK").Byte(VehicleModeOffset, 0)));
    EXPECT_EQ(VehicleKindOf(track), VehicleKind::Unknown);
    // The class is right this time, but the entry has no data to read a mode, type or flags from.
    EXPECT_EQ(VehicleKindOf(CatalogueEntry(VehicleClass, "INMEMORY", "No data")), VehicleKind::Unknown);
}

TEST(VehicleKind, RealVehiclesAreOfTheirKind)
{
    const struct {
        const char* file;
        VehicleKind kind;
    } cases[] = {
        {"OG_TRAM2.dat", VehicleKind::Tram}, {"OG_PCAR1.dat", VehicleKind::Rail}, {"OG_HGE44.dat", VehicleKind::Rail}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const ObjDataFile entry(RealDataDir() + "/" + c.file);
        ASSERT_TRUE(entry.IsOk()) << entry.GetProblem();
        EXPECT_EQ(VehicleKindOf(entry), c.kind);
        // The rows hold trams and rail vehicles, so two words are enough; a row of another kind
        // needs this line extended.
        EXPECT_EQ(VehicleKindName(c.kind), c.kind == VehicleKind::Tram ? "tram" : "rail");
    }
}
