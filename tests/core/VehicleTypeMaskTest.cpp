// The mask of vehicle types at +0x50 of each company record: the game never
// recomputes it on load, so the editor does when it changes a company's vehicles.
#include <gtest/gtest.h>

#include "format/ByteReader.h"
#include "format/GameDataBlock.h"
#include "format/ObjDataListBlock.h"
#include "format/SaveGameFile.h"
#include "objects/ObjectCatalogue.h"
#include "support/ObjectBuilder.h"
#include "support/SaveBuilder.h"
#include "support/TestFiles.h"

namespace {

const size_t FirstVehicle = size_t(ObjectClassFirstSlot(VehicleClass));
// A type's bit number is the type byte at offset 3 of the vehicle's data: the train is written
// with 0, the bus with 1 and the ship with 5, hence 0x01, 0x02 and 0x20.
constexpr uint16_t Train = 1 << 0, Bus = 1 << 1, Ship = 1 << 5;

Bytes U16(uint16_t v)
{
    // Low byte first, as GetU16LE reads it back: 0x00F1 becomes F1 00.
    return {uint8_t(v), uint8_t(v >> 8)};
}

size_t MaskOffset(const GameStateLayout& layout, size_t company)
{
    // The stride is the layout's own, so the mask has to be sought with the layout the save was
    // written in.
    return GameState::CompaniesOffset + company * layout.companyStride + GameState::VehicleTypesOffset;
}

uint16_t MaskIn(const SaveGameFile& file, size_t company)
{
    return GetU16LE(file.GetGameData()->GetData().data() + MaskOffset(file.GetGameData()->GetLayout(), company));
}

// Vehicle slots 0 to 3 hold a train, a bus, a ship and a vehicle the game
// directory lacks. Each company flags the slots in its list and holds the
// mask given for it.
struct MaskGame {
    // A test keeps its MaskGame until the last save is read, since the game directory and the save
    // live in these two.
    TempDir game, saves;
    wxString path;

    struct Company {
        size_t index;
        uint8_t flags;  // vehicle slots 0 to 7
        uint16_t mask;
    };

    explicit MaskGame(const std::vector<Company>& companies, const GameStateLayout& layout = GameState::Newer)
    {
        const std::vector<ObjectBuilder> objects = {ObjectBuilder(VehicleClass, "TRAIN1").Byte(3, 0),
                                                    ObjectBuilder(VehicleClass, "BUS1").Byte(3, 1),
                                                    ObjectBuilder(VehicleClass, "SHIP1").Byte(3, 5)};
        WriteObjDataDir(game.Path(), objects);
        SaveBuilder save;
        save.Layout(layout);
        for (size_t i = 0; i < objects.size(); ++i)
            save.Slot(FirstVehicle + i, objects[i].Header());
        // Named in the save's object table but not written to the game directory, so the type
        // behind bit 3 of the flags cannot be looked up.
        save.SlotObject(FirstVehicle + 3, 0x80 | VehicleClass, "ELSEWHERE");
        for (const Company& company : companies) {
            const size_t record = GameState::CompaniesOffset + company.index * layout.companyStride;
            // One byte covers the slots used here: 0x09 stands for the train in slot 0 and
            // ELSEWHERE in slot 3. The mask is written as given, whether or not it agrees with the
            // flags.
            save.GameStateBytes(record + GameState::VehicleFlagsOffset, {company.flags});
            save.GameStateBytes(record + GameState::VehicleTypesOffset, U16(company.mask));
        }
        path = save.Write(saves);
    }
};

}  // namespace

TEST(VehicleTypeMask, EditedCompaniesGetTheTypesOfTheirVehicles)
{
    struct Case {
        const char* why;
        uint8_t flags;
        uint16_t mask;
        std::vector<const char*> allow, deny;
        uint16_t expected;
    };
    // Allowing SHIP1 on flags 0x01 gives 0x05, whose types make 0x01 | 0x20 = 0x21. With flags
    // 0x09 the type of slot 3 is unknown, so no bit read may be dropped: 0x90 joined with train
    // and bus gives 0x93. The last row ends with the flags it began with, so 0x00F1 stays, where a
    // recomputation would give 0x01.
    const Case cases[] = {
        {"a first ship adds the ship bit", 0x01, Train, {"SHIP1"}, {}, Train | Ship},
        {"a denied bus takes its bit away", 0x03, Train | Bus, {}, {"BUS1"}, Train},
        {"bits no vehicle stands for go", 0x01, 0x00F1, {"BUS1"}, {}, Train | Bus},
        {"a vehicle without an entry keeps the old bits besides", 0x09, 0x0090, {"BUS1"}, {}, 0x0090 | Train | Bus},
        {"the last vehicle denied leaves no bit", 0x02, Bus, {}, {"BUS1"}, 0},
        {"allowed and denied again is no change", 0x01, 0x00F1, {"SHIP1"}, {"SHIP1"}, 0x00F1},
    };
    for (const GameStateLayout* layout : {&GameState::Newer, &GameState::Older}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(layout->name) + ": " + c.why);
            MaskGame game({{4, c.flags, c.mask}}, *layout);
            const ObjectCatalogue catalogue = ReadCatalogueOf(game.game.Path());
            {
                // The scope ends this file before the save is opened again, so the mask checked
                // below is the one read back from disk.
                SaveGameFile file(game.path, catalogue);
                ASSERT_TRUE(file.IsOk());
                CompanyRecord& company = file.GetGameData()->GetCompany(4);
                for (const char* name : c.allow)
                    company.AllowVehicle(name);
                for (const char* name : c.deny)
                    company.DenyVehicle(name);
                ASSERT_TRUE(file.Save(game.path));
            }
            SaveGameFile saved(game.path, catalogue);
            ASSERT_TRUE(saved.IsOk());
            EXPECT_EQ(MaskIn(saved, 4), c.expected);
        }
    }
}

TEST(VehicleTypeMask, CompaniesNotEditedKeepTheirBytes)
{
    // Company 1's mask disagrees with its vehicles; company 2 flags nothing but holds a mask.
    MaskGame game({{1, 0x01, 0xBEEF}, {2, 0x00, 0x0021}, {3, 0x02, Bus}});
    const ObjectCatalogue catalogue = ReadCatalogueOf(game.game.Path());
    {
        SaveGameFile unedited(game.path, catalogue);
        ASSERT_TRUE(unedited.IsOk());
        // Copied before the save, so a change the save made to the data in memory would show in
        // the comparison too.
        const Bytes state = unedited.GetGameData()->GetData();
        ASSERT_TRUE(unedited.Save(game.path));
        SaveGameFile saved(game.path, catalogue);
        EXPECT_EQ(saved.GetGameData()->GetData(), state);  // byte for byte
    }
    {
        SaveGameFile file(game.path, catalogue);
        // Company 3 goes from flags 0x02 to 0x03 and is recomputed. The save now holds a real
        // change, and still the odd masks of companies 1 and 2 must come through unaltered.
        file.GetGameData()->GetCompany(3).AllowVehicle("TRAIN1");
        ASSERT_TRUE(file.Save(game.path));
    }
    SaveGameFile saved(game.path, catalogue);
    EXPECT_EQ(MaskIn(saved, 1), 0xBEEF);
    EXPECT_EQ(MaskIn(saved, 2), 0x0021);
    EXPECT_EQ(MaskIn(saved, 3), Train | Bus);
}

TEST(VehicleTypeMask, ARevertedEditGivesBackTheMaskAsRead)
{
    MaskGame game({{0, 0x01, 0x00F1}});
    const ObjectCatalogue catalogue = ReadCatalogueOf(game.game.Path());
    SaveGameFile file(game.path, catalogue);
    ASSERT_TRUE(file.IsOk());
    CompanyRecord& company = file.GetGameData()->GetCompany(0);
    company.AllowVehicle("SHIP1");
    ASSERT_TRUE(file.Save(game.path));
    EXPECT_EQ(MaskIn(SaveGameFile(game.path, catalogue), 0), Train | Ship);
    // The flags are back to 0x01, as first read. The mask must be 0x00F1 again and not a computed
    // 0x01, so the value read has to outlast the first save, which wrote 0x21.
    company.DenyVehicle("SHIP1");
    ASSERT_TRUE(file.Save(game.path));
    EXPECT_EQ(MaskIn(SaveGameFile(game.path, catalogue), 0), 0x00F1);
}

TEST(VehicleTypeMask, AVehicleTurnedOffInTheObjectTableIsNoEditOfTheCompany)
{
    // The company's list names the bus still; the mask stays as read.
    MaskGame game({{0, 0x03, Train | Bus}});
    const ObjectCatalogue catalogue = ReadCatalogueOf(game.game.Path());
    SaveGameFile file(game.path, catalogue);
    ASSERT_TRUE(file.IsOk());
    // Recomputing from the vehicles still ticked in the object table would give Train alone. What
    // counts as an edit is a change of the company's own flags, and those stay 0x03.
    file.Untick(*catalogue.FindObject("BUS1"));
    LogCapture log;
    ASSERT_TRUE(file.Save(game.path));
    EXPECT_EQ(MaskIn(SaveGameFile(game.path, catalogue), 0), Train | Bus);
}
