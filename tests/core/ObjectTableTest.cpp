/*
 * Exercises the object table of a saved game: how its slots are read, how edits to the selection
 * end up in them, and what saving logs. Each test writes object files to a temporary game
 * directory, reads a catalogue from it, builds a save and opens that save against the catalogue.
 * Edits change only the selection lists until Save brings the slots into line, so placement is
 * checked after Save. Several tests then open the written file again and compare raw slot bytes,
 * which shows what reached the disk and not just what is in memory.
 */
#include <gtest/gtest.h>

#include "format/GameDataBlock.h"
#include "format/ObjDataListBlock.h"
#include "format/SaveGameFile.h"
#include "objects/ObjectCatalogue.h"
#include "support/ObjectBuilder.h"
#include "support/SaveBuilder.h"
#include "support/SelectionTestAccess.h"
#include "support/TestFiles.h"

namespace {

namespace C = ObjectClasses;
// Tests address slots as offsets from the start of a class's range, so FirstVehicle + 2 is the
// third vehicle slot wherever that range begins.
const size_t FirstVehicle = size_t(ObjectClassFirstSlot(C::Vehicle));
const size_t FirstCargo = size_t(ObjectClassFirstSlot(C::Cargo));

// A game directory whose objects carry everything the game writes into a
// header: origin bits, flag bytes and a checksum.
struct Game {
    TempDir dir;
    std::vector<ObjectBuilder> objects;
    ObjectCatalogue catalogue;

    explicit Game(std::vector<ObjectBuilder> list) : objects(std::move(list))
    {
        WriteObjDataDir(dir.Path(), objects);
        // The catalogue can only be read once the object files are on the disk, so it is assigned
        // here and not in the initialiser list.
        catalogue = ReadCatalogueOf(dir.Path());
    }
    // Looks an object up by its file name without the extension, not by the name in its header: a
    // file OG_LOCO.DAT is found as "OG_LOCO". The reference points into objects, so it lasts no
    // longer than this Game. A mistyped name throws, which fails the test at once.
    const ObjectBuilder& Object(const std::string& fileBase) const
    {
        for (const ObjectBuilder& o : objects)
            if (o.GetFileName().BeforeLast('.') == fileBase)
                return o;
        throw std::logic_error("no such object");
    }
    // Turns a failed lookup into an exception, so that callers can hand the result straight to
    // Untick or SelectObject without a null check.
    const ObjDataFile& Entry(const wxString& name) const
    {
        const ObjDataFile* entry = catalogue.FindObject(name);
        if (!entry)
            throw std::logic_error("no such catalogue entry");
        return *entry;
    }
};

// The flag bytes are nonzero so that comparing whole headers notices if they get lost on the way
// through a save.
ObjectBuilder Vehicle(const std::string& name)
{
    return ObjectBuilder(C::Vehicle, name).FlagBytes(0x7C, 0x82, 0x11).Description(name + " train");
}

ObjectBuilder CargoType(const std::string& name)
{
    return ObjectBuilder(C::Cargo, name).Description(name + " cargo");
}

// Copies one 16-byte slot out of the decoded table: slot 2 is bytes 32 to 47. The range is not
// checked, so slot must be below the table's slot count.
Bytes SlotBytes(const SaveGameFile& file, size_t slot)
{
    const auto& data = file.GetObjDataList()->GetData();
    return Bytes(data.begin() + long(slot * 16), data.begin() + long(slot * 16 + 16));
}

// A free slot is 16 bytes of 0xFF, not zeros.
const Bytes Empty16(16, 0xFF);

}  // namespace

// The slots are filled out of order and with a gap, yet the selection must come out in slot order:
// offsets 0, 2 and 5 give LOCO1, LOCO2, ABC. A name with no catalogue entry is still listed, in
// upper case.
TEST(ObjectTable, ReadsSlotNamesAndSelectionsByClass)
{
    Game game({Vehicle("LOCO1"), Vehicle("LOCO2"), CargoType("COAL")});
    TempDir saves;
    SaveBuilder save;
    save.Slot(FirstVehicle + 2, game.Object("LOCO2").Header())
        .Slot(FirstVehicle, game.Object("LOCO1").Header())
        .SlotObject(FirstVehicle + 5, 0x97, "abc")       // lower case, not in the catalogue
        .Slot(FirstCargo, game.Object("COAL").Header())
        .SlotObject(FirstCargo + 1, 0xBF, "ODDCLASS");   // class 63: no class at all
    SaveGameFile file(save.Write(saves), game.catalogue);
    ASSERT_TRUE(file.IsOk()) << file.GetProblem();
    const ObjDataListBlock& table = *file.GetObjDataList();

    ASSERT_EQ(table.GetSlotCount(), size_t(ObjectTableSize));
    EXPECT_EQ(table.GetSlotName(FirstVehicle), "LOCO1");
    EXPECT_EQ(table.GetSlotName(FirstVehicle + 1), "");
    EXPECT_EQ(table.GetSlotName(FirstVehicle + 5), "ABC");
    // The slot still reports its name, but the class comes from the low six bits of the first
    // byte, not from the slot's place: 0xBF gives 63, so no class may list it, not even Cargo,
    // whose range it stands in.
    EXPECT_EQ(table.GetSlotName(FirstCargo + 1), "ODDCLASS");
    EXPECT_EQ(table.GetSelected(C::Vehicle), NameList({"LOCO1", "LOCO2", "ABC"}));
    EXPECT_EQ(table.GetSelected(C::Cargo), NameList({"COAL"}));
    for (int c = 0; c < ObjectClassCount; ++c)
        EXPECT_EQ(table.GetSelected(c).Index("ODDCLASS"), wxNOT_FOUND);
}

TEST(ObjectTable, MatchesSlotsToFilesNamedOtherwiseThanTheirHeader)
{
    // Community files are often named otherwise than their header: OG_LOCO.DAT holds OGLOCO.
    ObjectBuilder renamed = Vehicle("OGLOCO").Origin(ObjectOrigin::Community).FileName("OG_LOCO.DAT");
    // Has the same header name as the vehicle but another class, and comes first in the list, so
    // matching by name alone could pick the wrong file.
    ObjectBuilder otherClass = CargoType("OGLOCO").FileName("OG_CARGO.DAT");
    Game game({otherClass, renamed});
    TempDir saves;
    SaveBuilder save;
    save.Slot(FirstVehicle, renamed.Header());
    const wxString path = save.Write(saves);
    SaveGameFile file(path, game.catalogue);
    ASSERT_TRUE(file.IsOk());
    ObjDataListBlock& table = *file.GetObjDataList();
    // The name shown is that of the matching file, OG_LOCO, and not the OGLOCO stored in the slot.
    EXPECT_EQ(table.GetSlotName(FirstVehicle), "OG_LOCO");
    EXPECT_EQ(table.GetSelected(C::Vehicle), NameList({"OG_LOCO"}));

    // Ticking it again must not place it twice; the slot keeps the file's header.
    ASSERT_TRUE(file.Save(path));
    SaveGameFile again(path, game.catalogue);
    EXPECT_EQ(SlotBytes(again, FirstVehicle), renamed.Header());
    // The next free slot of the range is where a second copy would land if Save failed to see that
    // OG_LOCO is already placed.
    EXPECT_EQ(SlotBytes(again, FirstVehicle + 1), Empty16);
}

// The table holds an object missing from the catalogue and one with no class, and the game state
// has a byte set by hand. Saving without an edit must not tidy up either of them.
TEST(ObjectTable, AnUneditedSaveKeepsItsTableAndGameStateByteForByte)
{
    Game game({Vehicle("LOCO1"), CargoType("COAL").Origin(ObjectOrigin::Community)});
    TempDir saves;
    SaveBuilder save;
    save.NoVehicleFlags()
        .Slot(FirstVehicle, game.Object("LOCO1").Header())
        .Slot(FirstCargo, game.Object("COAL").Header())
        .Slot(FirstCargo + 3, ObjectHeaderBytes(0x88, "GONE", 0xDEADBEEF))  // not in the catalogue
        .SlotObject(FirstCargo + 4, 0x3F, "ODD")                            // no class
        .GameStateBytes(GameState::CompaniesOffset + GameState::VehicleFlagsOffset, {0x01});
    const wxString path = save.Write(saves);
    {
        SaveGameFile file(path, game.catalogue);
        ASSERT_TRUE(file.Save(path));
    }
    SaveGameFile saved(path, game.catalogue);
    ASSERT_TRUE(saved.IsOk());
    // Decoded gives the chunk as the builder made it, so this compares the table before and after
    // a full read and write.
    EXPECT_TRUE(saved.GetObjDataList()->GetData() == save.Decoded(SaveChunkId::ObjectTable));
    EXPECT_TRUE(saved.GetGameData()->GetData() == save.Decoded(SaveChunkId::GameState));
}

// The locks keep what the world uses, so an object taken away is one the
// game never looks up: only when that use is unknown is there a warning.
TEST(ObjectTable, TurningOffEmptiesTheSlotWarningOnlyWhenTheWorldsUseIsUnknown)
{
    struct Case {
        const char* why;
        bool useWorkedOut;
        // Everything Save is expected to log. The lists are compared whole, so an extra message
        // fails the case as well as a missing one.
        std::vector<wxString> warnings, infos;
    };
    const Case cases[] = {
        {"the world's use worked out when the file was read",
         true,
         {},
         {"The file LOCO1 was taken out of the saved game: the world does not use it."}},
        {"the world's use unknown",
         false,
         {"The file LOCO1 was selected in the original file, but you've turned it off. "
          "This may cause locomotion to crash."},
         {}},
    };
    Game game({Vehicle("LOCO1"), Vehicle("LOCO2")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TempDir saves;
        const wxString path = SaveBuilder()
                                  .Slot(FirstVehicle, game.Object("LOCO1").Header())
                                  .Slot(FirstVehicle + 1, game.Object("LOCO2").Header())
                                  .Write(saves);
        SaveGameFile file(path, game.catalogue);
        EXPECT_TRUE(file.GetObjDataList()->GetWorldUse().IsWorkedOut());
        // Reading the file has already worked the use out, so the second case replaces it with a
        // default WorldUse, which counts as unknown.
        if (!c.useWorkedOut)
            file.GetObjDataList()->SetWorldUse(WorldUse());
        ASSERT_EQ(file.Untick(game.Entry("LOCO1")).refusal, "");
        // Capturing starts after Untick, so the lists hold what Save logs and nothing from the
        // opening or the edit.
        LogCapture log;
        ASSERT_TRUE(file.Save(path));
        EXPECT_EQ(log.Warnings(), c.warnings);
        EXPECT_EQ(log.Infos(), c.infos);
        SaveGameFile saved(path, game.catalogue);
        // The slot is emptied in place. LOCO2 stays at offset 1 and is not moved up, since its
        // slot number must not change.
        EXPECT_EQ(SlotBytes(saved, FirstVehicle), Empty16);
        EXPECT_EQ(SlotBytes(saved, FirstVehicle + 1), game.Object("LOCO2").Header());
        EXPECT_EQ(saved.GetObjDataList()->GetSelected(C::Vehicle), NameList({"LOCO2"}));
    }
}

TEST(ObjectTable, NewlySelectedObjectsTakeFreeSlotsOfTheirClassInTheOrderChecked)
{
    Game game({Vehicle("OLD1"), Vehicle("OLD2"), Vehicle("NEW1"), Vehicle("NEW2"), Vehicle("NEW3"),
               CargoType("COAL")});
    TempDir saves;
    // The vehicle range starts as OLD1, OLD2, free, OLD2. The repeated OLD2 must survive the save
    // in both places.
    const wxString path = SaveBuilder()
                              .Slot(FirstVehicle, game.Object("OLD1").Header())
                              .Slot(FirstVehicle + 1, game.Object("OLD2").Header())
                              .Slot(FirstVehicle + 3, game.Object("OLD2").Header())
                              .Write(saves);
    SaveGameFile file(path, game.catalogue);
    ObjDataListBlock& table = *file.GetObjDataList();
    file.Untick(game.Entry("OLD1"));                 // frees slot 0 of the range
    // NEW2 is chosen before NEW1, against both alphabetical and catalogue-list order, so the slots
    // show which order was used.
    ASSERT_EQ(table.SelectObject(game.Entry("NEW2")), "");
    ASSERT_EQ(table.SelectObject(game.Entry("NEW1")), "");
    SelectionTestAccess::Selected(table, C::Vehicle).Add("NEW2");       // listed twice, placed once
    SelectionTestAccess::Selected(table, C::Vehicle).Add("NOTINGAME");  // no catalogue entry: skipped
    ASSERT_EQ(table.SelectObject(game.Entry("COAL")), "");
    LogCapture log;
    ASSERT_TRUE(file.Save(path));
    // The repeated NEW2 and the unknown NOTINGAME add no message at this level.
    EXPECT_EQ(log.Infos().size(), 1u);  // OLD1 turned off

    EXPECT_EQ(table.GetSlotName(FirstVehicle), "NEW2");  // the freed slot first
    EXPECT_EQ(table.GetSlotName(FirstVehicle + 1), "OLD2");
    EXPECT_EQ(table.GetSlotName(FirstVehicle + 2), "NEW1");
    EXPECT_EQ(table.GetSlotName(FirstVehicle + 3), "OLD2");
    // Offset 4 would be the next to fill, so its being empty shows that neither the second NEW2
    // nor NOTINGAME took a slot.
    EXPECT_EQ(table.GetSlotName(FirstVehicle + 4), "");
    // Each class fills its own range, so COAL goes to the first cargo slot however many vehicles
    // were chosen before it.
    EXPECT_EQ(table.GetSlotName(FirstCargo), "COAL");
    SaveGameFile saved(path, game.catalogue);
    EXPECT_EQ(SlotBytes(saved, FirstVehicle), game.Object("NEW2").Header());
    EXPECT_EQ(SlotBytes(saved, FirstVehicle + 2), game.Object("NEW1").Header());
    EXPECT_EQ(SlotBytes(saved, FirstCargo), game.Object("COAL").Header());
}

TEST(ObjectTable, AFullClassRangeTakesNothingMoreAndSaysSo)
{
    // "Water" owns one slot; the slot after it belongs to "Ground".
    Game game({ObjectBuilder(C::Water, "WATER1"), ObjectBuilder(C::Water, "WATER2")});
    TempDir saves;
    const size_t waterSlot = size_t(ObjectClassFirstSlot(C::Water));
    const wxString path = SaveBuilder().Slot(waterSlot, game.Object("WATER1").Header()).Write(saves);
    SaveGameFile file(path, game.catalogue);
    // The editing operations refuse this; a list that holds it anyway must still save.
    SelectionTestAccess::Selected(*file.GetObjDataList(), C::Water).Add("WATER2");
    LogCapture log;
    ASSERT_TRUE(file.Save(path));
    // An object without room does not make Save fail: it is left out, with a single warning that
    // names the object and its class.
    ASSERT_EQ(log.Warnings().size(), 1u);
    EXPECT_TRUE(Contains(log.Warnings()[0], "WATER2"));
    EXPECT_TRUE(Contains(log.Warnings()[0], "Water"));
    SaveGameFile saved(path, game.catalogue);
    EXPECT_EQ(SlotBytes(saved, waterSlot), game.Object("WATER1").Header());
    // WATER2 must not spill over into the neighbouring class's range.
    EXPECT_EQ(SlotBytes(saved, waterSlot + 1), Empty16);
}

TEST(ObjectTable, TheLastClassOwnsTheLastSlot)
{
    Game game({ObjectBuilder(C::Text, "TEXTS")});
    TempDir saves;
    const wxString path = SaveBuilder().Write(saves);
    SaveGameFile file(path, game.catalogue);
    ASSERT_EQ(file.GetObjDataList()->SelectObject(game.Entry("TEXTS")), "");
    ASSERT_TRUE(file.Save(path));
    // The text class's only candidate slot here is 858, the end of the table. Slot 857 belongs to
    // another class, so a range starting one too early would show up there.
    EXPECT_EQ(file.GetObjDataList()->GetSlotName(858), "TEXTS");
    EXPECT_EQ(file.GetObjDataList()->GetSlotName(857), "");
}
