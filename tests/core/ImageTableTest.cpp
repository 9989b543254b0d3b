/*
 * Builds object data byte by byte and checks how ObjectImages finds the image table in it and how
 * ImageTable checks and decodes the entries. The builders lay out an object and its table,
 * ObjectImages takes the class and the bytes, and the table it gives is queried by entry index.
 * Failure has two levels: a table that cannot be located or does not fit its data makes IsOk false
 * and leaves no entries, while a damaged entry is refused alone and the table stays usable.
 * CheckEntry and Decode report through a string, where empty means success, so the tests compare
 * against "" or look for part of the reason.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "objects/ImageTable.h"
#include "objects/ObjectPicture.h"
#include "support/ImageTableBuilder.h"
#include "support/ObjectBuilder.h"
#include "support/SaveBuilder.h"
#include "support/TestFiles.h"

namespace {

namespace C = ObjectClasses;
using Run = ImageTableBuilder::Run;

// A tunnel: no references, so its table follows the string tables.
ObjectImages TunnelWith(const Bytes& table)
{
    return ObjectImages(C::Tunnel, ObjectBuilder(C::Tunnel, "TUNNEL").Description("Tunnel").Tail(table).Data());
}

// Every kind of entry: plain with and without transparency, run-length,
// two duplicates in a row, colour data.
ImageTableBuilder EveryKind()
{
    // The expected values in DecodesEveryKindOfEntry follow from these entries and their order.
    // The first duplicate must come straight after the run-length image, and the second straight
    // after the first, or both would resolve to another source.
    return ImageTableBuilder()
        .Plain(3, 2, {1, 2, 3, 0, 5, 6}, -1, -2)
        .Plain(2, 1, {0, 7}, 4, 4, 0x00)
        .RunLength(6, {{{1, {9, 9}}, {4, {8}}}, {}, {{0, {0, 4}}}}, -3, -3)
        .Duplicate(5, 6)
        .Duplicate(1, 1)
        .Colours(10, {{1, 2, 3}, {4, 5, 6}});
}

}  // namespace

TEST(ImageTable, DecodesEveryKindOfEntry)
{
    const ObjectImages object = TunnelWith(EveryKind().Build());
    ASSERT_TRUE(object.IsOk()) << object.GetProblem();
    const ImageTable& table = object.GetTable();
    ASSERT_EQ(table.GetCount(), 6u);

    IndexedImage plain;
    ASSERT_EQ(table.Decode(0, plain), "");
    EXPECT_EQ(plain.width, 3);
    EXPECT_EQ(plain.height, 2);
    EXPECT_EQ(plain.xOffset, -1);
    EXPECT_EQ(plain.yOffset, -2);
    EXPECT_EQ(plain.pixels, (Bytes{1, 2, 3, 0, 5, 6}));
    EXPECT_EQ(plain.drawn, (Bytes{1, 1, 1, 0, 1, 1}));  // flag 0x01: index 0 is transparent

    IndexedImage opaque;
    ASSERT_EQ(table.Decode(1, opaque), "");
    EXPECT_EQ(opaque.drawn, (Bytes{1, 1}));  // without it, index 0 is drawn too

    IndexedImage runs;
    ASSERT_EQ(table.Decode(2, runs), "");
    EXPECT_EQ(runs.width, 6);
    EXPECT_EQ(runs.height, 3);
    // Row 0 has runs at x 1 (9, 9) and x 4 (8), row 1 has none, and row 2 has one run of 0, 4 at x
    // 0. Pixels no run covers come out as index 0 and not drawn. The 0 inside row 2's run is not
    // drawn either, so being in a run is not enough to be drawn.
    EXPECT_EQ(runs.pixels, (Bytes{0, 9, 9, 0, 8, 0, /**/ 0, 0, 0, 0, 0, 0, /**/ 0, 4, 0, 0, 0, 0}));
    EXPECT_EQ(runs.drawn, (Bytes{0, 1, 1, 0, 1, 0, /**/ 0, 0, 0, 0, 0, 0, /**/ 0, 1, 0, 0, 0, 0}));

    // Duplicates take the entry before them and add their offsets to its own.
    for (size_t k : {3u, 4u}) {
        IndexedImage copy;
        ASSERT_EQ(table.Decode(k, copy), "");
        EXPECT_EQ(copy.pixels, runs.pixels);
        EXPECT_EQ(copy.drawn, runs.drawn);
        // Entry 4 repeats entry 3, which is itself a duplicate, yet both name entry 2: source is
        // the entry that holds the pixels, not the one just before.
        EXPECT_EQ(table.GetEntry(k).source, 2u);
    }
    // The offsets add up along the chain: -3 + 5 = 2 and -3 + 6 = 3 for entry 3, then 2 + 1 = 3
    // and 3 + 1 = 4 for entry 4.
    EXPECT_EQ(table.GetEntry(3).xOffset, 2);
    EXPECT_EQ(table.GetEntry(3).yOffset, 3);
    EXPECT_EQ(table.GetEntry(4).xOffset, 3);
    EXPECT_EQ(table.GetEntry(4).yOffset, 4);

    // A colour entry passes the check, being well formed, but Decode still refuses it because it
    // has no pixels to give. An empty CheckEntry result therefore does not promise that Decode
    // succeeds.
    EXPECT_EQ(table.CheckEntry(5), "");
    IndexedImage colours;
    EXPECT_TRUE(Contains(table.Decode(5, colours), "entry 5 is not a picture"));
}

TEST(ImageTable, StartsWhereTheWalkAndTheClassListsEnd)
{
    const Bytes table = ImageTableBuilder().Plain(1, 1, {20}).Build();
    Bytes cargoLists;  // z, positions, then a 4-byte terminator
    // The lists hold 0, 1 or 2 positions in turn, so a walk that assumed one fixed length would
    // miss the table. With 15 positions in all, the 16 lists take 16 * (1 + 4) + 15 * 4 = 140
    // bytes.
    for (uint8_t i = 0; i < 16; ++i) {
        cargoLists.push_back(i);
        for (int n = 0; n < i % 3; ++n)
            Append(cargoLists, {1, 2, 3, 4});
        Append(cargoLists, {0xFF, 0, 0, 0});
    }
    Bytes twoSets = cargoLists;
    Append(twoSets, cargoLists);
    // The count bytes set in the airport case must agree with this layout: 2 parts at 0x12 give
    // two heights and two 2-byte animations, 1 at 0x13 gives one variation, and the counts of 1 at
    // 0xAC and 0xAD give one node of 8 bytes and one edge of 12. Changing a count without these
    // bytes moves the expected start of the table.
    const Bytes airport = {5, 6,                    // part heights
                           0, 1, 0, 2,              // part animations
                           0, 1, 0xFF,              // one variation
                           1, 2, 3, 4, 0xFF,        // building positions
                           1, 2, 3, 4, 5, 6, 7, 8,  // one movement node
                           1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};  // one movement edge
    // Two heights, two 2-byte animations, then two variations of one part each, both closed by
    // 0xFF, to match the counts of 2 at 0x12 and 0x13.
    const Bytes dock = {5, 6, 0, 1, 0, 2, 0, 0xFF, 1, 0xFF};

    struct Case {
        const char* why;
        ObjectBuilder object;
    };
    const Case cases[] = {
        {"road station: 16 lists of cargo positions", ObjectBuilder(C::RoadStation, "STOP").Variable(cargoLists)},
        {"road station with a road",
         ObjectBuilder(C::RoadStation, "STOP").Byte(32, 1).Ref(C::Road, "ROAD").Variable(cargoLists)},
        {"train station: 32 lists", ObjectBuilder(C::TrainStation, "STATION").Variable(twoSets)},
        {"airport", ObjectBuilder(C::Airport, "AIRPORT").Byte(0x12, 2).Byte(0x13, 1).Byte(0xAC, 1).Byte(0xAD, 1)
                        .Variable(airport)},
        {"dock", ObjectBuilder(C::Dock, "DOCK").Byte(0x12, 2).Byte(0x13, 2).Variable(dock)},
        {"vehicle after its references", ObjectBuilder(C::Vehicle, "LOCO").Uses({{C::Track, "TRACK"}})},
        {"building after its slots", ObjectBuilder(C::Building, "HOUSE").Byte(6, 1).Byte(7, 1)
                                         .Variable({4, 0, 0, 0, 0xFF}).Ref(C::Cargo, "GOODS").Variable(EmptyRef())
                                         .Variable(EmptyRef()).Variable(EmptyRef())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The cases are const, so the table is added to a copy.
        ObjectBuilder object = c.object;
        const Bytes data = object.Tail(table).Data();
        const ObjectImages images(object.GetObjectClass(), data);
        ASSERT_TRUE(images.IsOk()) << images.GetProblem();
        // The table is the last thing added, so its start is known from the sizes alone, without
        // repeating the walk that is being tested.
        EXPECT_EQ(images.GetTable().GetStart(), data.size() - table.size());
        EXPECT_EQ(images.GetTable().GetCount(), 1u);
    }
}

TEST(ImageTable, ClassesWithoutImagesHaveNoTable)
{
    for (int c : {C::Sound, C::TownNames, C::Climate, C::Text}) {
        // A well-formed empty table is added all the same, which shows that the class decides the
        // refusal and not the bytes.
        const ObjectImages object(c, ObjectBuilder(c, "NONE").Tail(ImageTableBuilder().Build()).Data());
        EXPECT_FALSE(object.IsOk());
        EXPECT_TRUE(Contains(object.GetProblem(), "keeps no images")) << object.GetProblem();
    }
}

namespace {

// Sound: a plain 2 x 2 image (pixel bytes 0-3), a run-length 4 x 2 image
// (bytes 4-16: row offsets, then runs at 8 and 12 and the empty run at 15),
// a duplicate of it and one palette colour (bytes 17-19).
ImageTableBuilder Sound()
{
    // Row offsets count from the start of the entry's own pixel data, not from the table's. The
    // image starts at byte 4, so its offsets are 4 and 11 and lead to bytes 8 and 15.
    return ImageTableBuilder()
        .Plain(2, 2, {1, 2, 3, 4})
        .RunLength(4, {{{0, {5, 6}}, {3, {7}}}, {}})
        .Duplicate(1, 1)
        .Colours(20, {{1, 2, 3}});
}

struct DamagedEntry {
    const char* why;
    ImageTableBuilder table;
    // The entry whose reason is checked, which need not be the one that was changed: the duplicate
    // case damages entry 1 and asks about entry 2.
    size_t entry;
    const char* inReason;
};

}  // namespace

// Each case changes a field or two of a good table, then expects the same reason from CheckEntry
// and Decode, no pixels from Decode, and no effect on entries that do not depend on the damaged
// one.
TEST(ImageTable, DamagedEntriesAreRefusedAndTheOthersStand)
{
    using namespace ImageLayout;
    // The cases patch pixel data by absolute position, so a change to Sound() that moved the bytes
    // would damage something other than what each case names. This stops the test first.
    ASSERT_EQ(Sound().GetOffset(3), 17u);
    // The values sit just past a limit of the 20 pixel bytes. A 2 x 2 image at byte 17 needs bytes
    // 17 to 20, one too many; 9 row offsets from byte 4 end at 22, where 8 would end exactly at
    // 20. Row offset 15 leads to byte 19, which leaves no room for a run's second header byte. The
    // run of 50 pixels also needs the width raised to 100, or it would be refused for its width
    // before its pixels were looked at.
    const DamagedEntry cases[] = {
        {"width above the cap", Sound().SetField(0, RecordWidth, 4097), 0, "entry 0 is 4097 x 2 pixels, outside 0 to 4096"},
        {"height above the cap", Sound().SetField(1, RecordHeight, 5000), 1, "is 4 x 5000 pixels"},
        {"negative width", Sound().SetField(0, RecordWidth, 0xFFFF), 0, "is -1 x 2 pixels"},
        {"negative height", Sound().SetField(1, RecordHeight, 0x8000), 1, "is 4 x -32768 pixels"},
        {"offset past the pixel data", Sound().SetField(0, RecordOffset, 21, 4), 0,
         "starts at byte 21, past the 20 bytes"},
        {"huge offset", Sound().SetField(1, RecordOffset, 0xFFFFFFFF, 4), 1, "past the 20 bytes"},
        {"plain pixels past the end", Sound().SetField(0, RecordOffset, 17, 4), 0, "pixels that run past the end"},
        {"the largest plain image", Sound().SetField(0, RecordWidth, 4096).SetField(0, RecordHeight, 4096), 0,
         "pixels that run past the end"},
        {"row offsets past the end", Sound().SetField(1, RecordHeight, 9), 1, "row offsets that run past the end"},
        {"a row offset past the end", Sound().SetPixelByte(4, 200), 1, "a run in row 0 past the end"},
        {"a row offset at the last byte", Sound().SetPixelByte(6, 15), 1, "a run in row 1 past the end"},
        {"a run past the width", Sound().SetField(1, RecordWidth, 3), 1, "row 0 at x 3 of 1 pixels"},
        {"a run starting past the width", Sound().SetPixelByte(9, 10), 1, "row 0 at x 10 of 2 pixels"},
        {"runs overlapping", Sound().SetPixelByte(13, 1), 1, "row 0 at x 1 of 1 pixels"},
        {"an empty run that is not the last", Sound().SetPixelByte(8, 0x00), 1, "row 0 at x 0 of 0 pixels"},
        {"a run's pixels past the end", Sound().SetField(1, RecordWidth, 100).SetPixelByte(15, 0x80 | 50), 1,
         "a run in row 1 past the end"},
        {"a duplicate on entry 0", Sound().SetField(0, RecordFlags, 0x41), 0,
         "entry 0 repeats the entry before it, which does not exist"},
        {"a duplicate of a damaged entry", Sound().SetField(1, RecordWidth, 3), 2, "entry 2 repeats a damaged entry"},
        {"colours past the end", Sound().SetField(3, RecordWidth, 2), 3, "colours that run past the end"},
        {"colours past the palette", Sound().SetField(3, RecordX, 255).SetField(3, RecordWidth, 2), 3,
         "sets palette colours 255 to 256"},
        {"colours before the palette", Sound().SetField(3, RecordX, 0xFFFF), 3, "sets palette colours -1 to -1"},
    };
    for (const DamagedEntry& c : cases) {
        SCOPED_TRACE(c.why);
        const ObjectImages object = TunnelWith(c.table.Build());
        // Damage inside an entry must not condemn the table, whose count and sizes still add up.
        ASSERT_TRUE(object.IsOk()) << object.GetProblem();
        const ImageTable& table = object.GetTable();
        const wxString reason = table.CheckEntry(c.entry);
        EXPECT_TRUE(Contains(reason, c.inReason)) << reason;
        IndexedImage image;
        EXPECT_EQ(table.Decode(c.entry, image), reason);
        EXPECT_TRUE(image.pixels.empty());
        // Walked unchecked, the entry reads nothing outside the object's data.
        const Bytes& data = object.GetData();
        table.ForEachStretch(table.GetEntry(c.entry), [&data](int, int, const uint8_t* indices, int count) {
            EXPECT_TRUE(indices >= data.data() && indices + count <= data.data() + data.size());
        });
        for (size_t k = 0; k < table.GetCount(); ++k) {
            // Entry 2 repeats entry 1.
            const bool damaged = k == c.entry || (c.entry == 1 && k == 2) || (c.entry == 2 && k == 1);
            EXPECT_EQ(table.CheckEntry(k).empty(), !damaged) << k;
        }
    }
}

TEST(ImageTable, ATableThatDoesNotEndWithTheDataIsRefused)
{
    // 8 header bytes, 4 records of 16 and 20 bytes of pixel data make 92. The cases break that sum
    // from either side: by changing the length of the data, or by changing the count or size the
    // header claims, as with 5 entries, which would need 108.
    const Bytes sound = Sound().Build();
    Bytes oneMore = sound;
    oneMore.push_back(0);
    struct Case {
        const char* why;
        Bytes table;
        const char* inProblem;
    };
    const Case cases[] = {
        {"a byte after the pixel data", oneMore, "does not end at the end of its data"},
        {"cut in the pixel data", Truncated(sound, sound.size() - 1), "(4 entries, pixel data size 20) does not end"},
        {"cut in the records", Truncated(sound, 8 + 16 * 3 + 5), "does not end at the end of its data"},
        {"cut in the header", Truncated(sound, 5), "its data ends before the header of its image table"},
        {"no table at all", {}, "its data ends before the header of its image table"},
        {"one entry more than there are", Sound().SetCount(5).Build(), "(5 entries, pixel data size 20)"},
        {"a huge count", Sound().SetCount(0xFFFFFFFF).Build(), "(4294967295 entries"},
        {"a pixel size one short", Sound().SetPixelDataSize(19).Build(), "(4 entries, pixel data size 19)"},
        {"a huge pixel size", Sound().SetPixelDataSize(0xFFFFFFFF).Build(), "pixel data size 4294967295"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const ObjectImages object = TunnelWith(c.table);
        EXPECT_FALSE(object.IsOk());
        // The object itself was read; only its table is refused. The two states are separate, and
        // callers can tell them apart.
        EXPECT_TRUE(object.IsRead());
        EXPECT_TRUE(Contains(object.GetProblem(), c.inProblem)) << object.GetProblem();
        EXPECT_EQ(object.GetTable().GetCount(), 0u);
        // Asked about an entry, a refused table answers with its own problem, so the reason is not
        // lost on callers that hold only the table.
        EXPECT_TRUE(Contains(object.GetTable().CheckEntry(0), c.inProblem));
    }
}

TEST(ImageTable, ListsThatRunPastTheEndLeaveNoTable)
{
    // Each list is a z byte and a terminator with no positions. A road station has 16 lists, so
    // the data runs out where the last should begin, and the walk must stop there.
    Bytes lists;
    for (int i = 0; i < 15; ++i)
        Append(lists, {0, 0xFF, 0, 0, 0});
    const ObjectImages object(C::RoadStation, ObjectBuilder(C::RoadStation, "STOP").Variable(lists).Data());
    EXPECT_FALSE(object.IsOk());
    EXPECT_EQ(object.GetProblem(), "its data ends before its image table");
}

// Rows may start inside another row's runs; the runs they share are checked
// for the order of each row that reaches them.
TEST(ImageTable, RowsMayShareRunsButKeepTheirOrder)
{
    // With firstX 0, row 1 draws 9 at x 0 and goes on to row 0's run at x 2, which is in order.
    // With firstX 5, the same shared run lies behind the one before it. Row 0 is valid both times,
    // so a check that skipped runs already seen for another row would miss the fault in row 1.
    auto image = [](uint8_t firstX) {
        return Bytes{7, 0, 4, 0,             // row 0 starts at byte 7, row 1 at byte 4
                     0x01, firstX, 9,        // row 1's own run, then it goes on into row 0's
                     0x81, 2, 7};            // x 2, one pixel, the last run
    };
    const ObjectImages sound = TunnelWith(ImageTableBuilder().Record(0, 8, 2, 0, 0, 0x05, image(0)).Build());
    IndexedImage shared;
    ASSERT_EQ(sound.GetTable().Decode(0, shared), "");
    EXPECT_EQ(shared.pixels, (Bytes{0, 0, 7, 0, 0, 0, 0, 0, /**/ 9, 0, 7, 0, 0, 0, 0, 0}));

    const ObjectImages crossed = TunnelWith(ImageTableBuilder().Record(0, 8, 2, 0, 0, 0x05, image(5)).Build());
    // The reason names row 1, the row that reached the run out of order, although the run's bytes
    // are also row 0's.
    EXPECT_TRUE(Contains(crossed.GetTable().CheckEntry(0), "a run in row 1 at x 2 of 1 pixels"));

    // The tallest image, all its rows one row of 255 one-pixel runs.
    Bytes tall(2 * 4096, 0);
    // Offsets are 16 bits, low byte first, and the low bytes are already zero: 0x2000 is 8192,
    // just past the 4096 two-byte offsets. The runs add only 255 * 3 = 765 bytes, yet they stand
    // for 4096 * 255 = 1,044,480 pixels, so following every row through its runs costs far more
    // than the data size suggests.
    for (size_t y = 0; y < 4096; ++y)
        tall[2 * y + 1] = 0x20;  // every row at byte 8192
    for (size_t x = 0; x < 255; ++x)
        Append(tall, {uint8_t(x == 254 ? 0x81 : 0x01), uint8_t(x), uint8_t(10 + x % 200)});
    const ObjectImages shape = TunnelWith(ImageTableBuilder().Record(0, 255, 4096, 0, 0, 0x05, tall).Build());
    IndexedImage decoded;
    ASSERT_EQ(shape.GetTable().Decode(0, decoded), "");
    EXPECT_EQ(decoded.pixels[0], 10);
    // The last pixel is at x 254, and 254 % 200 = 54, so its index is 64.
    EXPECT_EQ(decoded.pixels.back(), 10 + 254 % 200);
    EXPECT_TRUE(std::equal(decoded.pixels.begin(), decoded.pixels.begin() + 255, decoded.pixels.end() - 255));
}
