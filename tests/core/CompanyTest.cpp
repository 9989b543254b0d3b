/*
 * Tests the company records inside a saved game's state: names looked up in the table of user
 * strings, and the flags that say which vehicles a company has. SaveBuilder writes raw bytes at
 * offsets computed from a GameStateLayout, SaveGameFile reads them, and the results are compared
 * after loading or after a save. Two of the tests deal with saving, which has to move or clear
 * flags when the vehicle slots change. The first two tests run for the Newer and the Older layout,
 * whose offsets come from the layout passed to the helpers.
 */
#include <gtest/gtest.h>

#include "format/ByteReader.h"
#include "format/ChunkCodec.h"
#include "format/GameDataBlock.h"
#include "format/ObjDataListBlock.h"
#include "format/SaveGameFile.h"
#include "objects/ObjectCatalogue.h"
#include "support/ObjectBuilder.h"
#include "support/SaveBuilder.h"
#include "support/TestFiles.h"

namespace {

namespace C = ObjectClasses;
// Vehicle flags count from this slot: bit k of a company's flags belongs to slot FirstVehicle + k.
const size_t FirstVehicle = size_t(ObjectClassFirstSlot(C::Vehicle));

// The closing zero ends the string within its fixed-size table entry.
Bytes Text(const std::string& s)
{
    Bytes out(s.begin(), s.end());
    out.push_back(0);
    return out;
}

// Low byte first, as the saved game stores numbers: 0x8005 becomes 05 80.
Bytes U16(uint16_t v)
{
    return {uint8_t(v), uint8_t(v >> 8)};
}

// The start of the records is the same in both layouts, but their distance from each other is not
// fixed, so it has to come from the layout.
size_t RecordOffset(const GameStateLayout& layout, size_t company)
{
    return GameState::CompaniesOffset + company * layout.companyStride;
}

size_t FlagsOffset(const GameStateLayout& layout, size_t company)
{
    return RecordOffset(layout, company) + GameState::VehicleFlagsOffset;
}

size_t StringOffset(const GameStateLayout& layout, size_t entry)
{
    return layout.userStringsOffset + entry * GameState::UserStringSize;
}

// The game state of a saved file as it stands on the disk, found by walking
// the chunk headers by hand: saving writes every chunk uncompressed, and a
// save without packed objects has the game state as its fourth chunk.
Bytes GameStateOnDisk(const wxString& path)
{
    const Bytes file = ReadAll(path);
    size_t at = 0;
    for (int chunk = 1; chunk <= 4; ++chunk) {
        // The size is tested first, so the encoding byte is read only when a whole chunk header is
        // left. Encoding 0 is uncompressed; with another one the stored bytes would not be the
        // game state itself.
        if (at + ChunkHeaderSize > file.size() || file[at] != 0) {
            ADD_FAILURE() << "chunk " << chunk << " is not an uncompressed chunk";
            return Bytes();
        }
        // The length follows the encoding byte as four bytes, low byte first, and does not count
        // the header.
        const size_t length = GetU32LE(&file[at + 1]);
        // If the fourth chunk claims more bytes than the file has, nothing is returned here, the
        // loop ends and the failure below is recorded.
        if (chunk == 4 && at + ChunkHeaderSize + length <= file.size())
            return Bytes(file.begin() + long(at + ChunkHeaderSize), file.begin() + long(at + ChunkHeaderSize + length));
        at += ChunkHeaderSize + length;
    }
    ADD_FAILURE() << "the file ends inside its game state";
    return Bytes();
}

}  // namespace

// A name number points into the user strings when its top bit is set, with the entry in the low 11
// bits: 0x8005 is entry 5, 0x87FF entry 2047 and 0x8405 entry 1029. Entry 1029 is 1024 + 5, so
// losing bit 10 would wrongly give "Ridgeway Rail". 0x8800 has a bit above those 11 and gives an
// empty name instead of wrapping to entry 0. Blanks at the end of a string are dropped.
TEST(Companies, NamesComeFromUserStringsInBothLayouts)
{
    for (const GameStateLayout* layout : {&GameState::Newer, &GameState::Older}) {
        SCOPED_TRACE(layout->name);
        SaveBuilder save;
        save.Layout(*layout)
            .GameStateBytes(StringOffset(*layout, 5), Text("Ridgeway Rail"))
            .GameStateBytes(StringOffset(*layout, 2047), Text("Last Line  "))
            .GameStateBytes(StringOffset(*layout, 1029), Text("Upper Half"))
            .GameStateBytes(StringOffset(*layout, 7), {0xFF, 'X'})
            .GameStateBytes(RecordOffset(*layout, 0), U16(0x8005))
            .GameStateBytes(RecordOffset(*layout, 1), U16(0x87FF))
            .GameStateBytes(RecordOffset(*layout, 2), U16(0x0405))  // no user string
            .GameStateBytes(RecordOffset(*layout, 3), U16(0x8405))
            .GameStateBytes(RecordOffset(*layout, 4), U16(0x8007))  // entry starts with 0xFF
            .GameStateBytes(RecordOffset(*layout, 5), U16(0x8800))  // past the table
            .GameStateBytes(RecordOffset(*layout, 14), U16(0x8005));
        TempDir dir;
        SaveGameFile file(save.Write(dir), EmptyCatalogue());
        ASSERT_TRUE(file.IsOk()) << file.GetProblem();
        const GameDataBlock& state = *file.GetGameData();
        // The record count is asserted before the loop asks for companies 0 to 14; company 14 has
        // a name so that the last record is checked too.
        ASSERT_EQ(state.GetCompanies().size(), 15u);
        const char* expected[15] = {"Ridgeway Rail", "Last Line", "", "Upper Half", "", "", "", "",
                                    "", "", "", "", "", "", "Ridgeway Rail"};
        for (size_t i = 0; i < 15; ++i)
            EXPECT_EQ(state.GetCompany(i).GetName(), expected[i]) << "company " << i;
    }
}

TEST(Companies, FlagsFollowTheVehiclesThroughAReconcile)
{
    for (const GameStateLayout* layout : {&GameState::Newer, &GameState::Older}) {
        SCOPED_TRACE(layout->name);
        TempDir game;
        std::vector<ObjectBuilder> objects;
        for (const char* name : {"LOCOA", "LOCOB", "LOCOC"})
            objects.push_back(ObjectBuilder(C::Vehicle, name));
        WriteObjDataDir(game.Path(), objects);
        const ObjectCatalogue catalogue = ReadCatalogueOf(game.Path());

        // Company 0 flags LOCOA (k 0) and an empty slot (k 10); company 3 flags LOCOB (k 1).
        TempDir dir;
        // The flags hold eight slots to a byte, lowest bit first, so 0x04 in the second byte is k
        // = 8 + 2 = 10. NoVehicleFlags comes before the two writes so that the flags set here are
        // the ones the test starts from.
        SaveBuilder builder;
        builder.Layout(*layout)
            .NoVehicleFlags()
            .Slot(FirstVehicle, objects[0].Header())
            .Slot(FirstVehicle + 1, objects[1].Header())
            .GameStateBytes(FlagsOffset(*layout, 0), {0x01, 0x04})
            .GameStateBytes(FlagsOffset(*layout, 3), {0x02});
        const wxString path = builder.Write(dir);
        SaveGameFile file(path, catalogue);
        ASSERT_TRUE(file.IsOk()) << file.GetProblem();
        GameDataBlock& state = *file.GetGameData();
        EXPECT_EQ(state.GetCompany(0).GetVehicles(), NameList({"LOCOA"}));
        EXPECT_EQ(state.GetCompany(3).GetVehicles(), NameList({"LOCOB"}));

        // LOCOA turned off, LOCOC takes its slot; company 5 gets LOCOC, company 3 keeps LOCOB.
        ASSERT_TRUE(file.Untick(*catalogue.FindObject("LOCOA")).IsDone());
        // LOCOA has to go first: that frees the first vehicle slot, where the saved file is
        // expected to hold LOCOC.
        ASSERT_TRUE(file.Tick(*catalogue.FindObject("LOCOC")).IsDone());
        ASSERT_TRUE(file.Allow(5, "LOCOC").IsDone());
        LogCapture log;
        ASSERT_TRUE(file.Save(path));

        SaveGameFile saved(path, catalogue);
        ASSERT_TRUE(saved.IsOk());
        EXPECT_EQ(saved.GetObjDataList()->GetSlotName(FirstVehicle), "LOCOC");
        EXPECT_EQ(saved.GetGameData()->GetCompany(5).GetVehicles(), NameList({"LOCOC"}));
        // Against the game state as built, only the flag bytes changed on the
        // disk, and the vehicle-type mask of company 5, whose list of vehicles
        // changed (company 0 still names LOCOA).
        Bytes expected = builder.Decoded(SaveChunkId::GameState);
        // LOCOC now sits in slot 0, so a bit left over from LOCOA would hand company 0 a vehicle
        // it was not given.
        expected[FlagsOffset(*layout, 0)] = 0x00;      // LOCOA gone, empty-slot flag cleared
        expected[FlagsOffset(*layout, 0) + 1] = 0x00;
        expected[FlagsOffset(*layout, 3)] = 0x02;      // LOCOB stays in slot 1
        expected[FlagsOffset(*layout, 5)] = 0x01;      // LOCOC in slot 0
        // The mask has one bit for each vehicle type and is stored low byte first: a type of 9
        // would give 0x0200, written as 00 and then 02.
        const uint16_t locoType = uint16_t(1u << catalogue.FindObject("LOCOC")->GetVehicleType());
        const size_t types5 = RecordOffset(*layout, 5) + GameState::VehicleTypesOffset;
        expected[types5] = uint8_t(locoType);
        expected[types5 + 1] = uint8_t(locoType >> 8);
        // Read without SaveGameFile, so an error that its reading and writing have in common
        // cannot hide a wrong byte.
        const Bytes onDisk = GameStateOnDisk(path);
        ASSERT_EQ(onDisk.size(), expected.size());
        EXPECT_TRUE(onDisk == expected);
        // Names the first differing offset, since the comparison above says only that the blocks
        // differ. The equal sizes asserted before it keep both indexes in range.
        for (size_t i = 0; i < onDisk.size(); ++i)
            if (onDisk[i] != expected[i]) {
                ADD_FAILURE() << "the game state differs first at byte " << i;
                break;
            }
    }
}

// The file flags TWIN through slot 3 alone (0x08). Saving without an edit must add the flag for
// slot 9, which is bit 1 of the second byte (9 - 8 = 1), hence 0x02.
TEST(Companies, AVehicleInTwoSlotsIsFlaggedInBoth)
{
    TempDir game;
    ObjectBuilder loco(C::Vehicle, "TWIN");
    WriteObjDataDir(game.Path(), {loco});
    const ObjectCatalogue catalogue = ReadCatalogueOf(game.Path());
    TempDir dir;
    const wxString path = SaveBuilder()
                              .NoVehicleFlags()
                              .Slot(FirstVehicle + 3, loco.Header())
                              .Slot(FirstVehicle + 9, loco.Header())
                              .GameStateBytes(FlagsOffset(GameState::Newer, 2), {0x08})
                              .Write(dir);
    SaveGameFile file(path, catalogue);
    ASSERT_TRUE(file.Save(path));
    SaveGameFile saved(path, catalogue);
    const Bytes& bytes = saved.GetGameData()->GetData();
    EXPECT_EQ(bytes[FlagsOffset(GameState::Newer, 2)], 0x08);
    EXPECT_EQ(bytes[FlagsOffset(GameState::Newer, 2) + 1], 0x02);
}
