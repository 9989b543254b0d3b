/*
 * Checks how an object file's image table decodes and how its entries are composed into the 112 x
 * 112 picture of the object. Files from OpenGraphics come first: their tables are compared with
 * known numbers, then their pictures with a pixel count, a bounding box and a few colours. Objects
 * put together by the builders follow, with tables in which one entry at a time is visible, so
 * that the drawn pixels tell where that entry lands. The last tests cover colours, vehicles,
 * refused pictures and a single entry drawn without company colours.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

#include "format/Header2Block.h"
#include "objects/ObjDataFile.h"
#include "objects/ObjectPicture.h"
#include "support/ImageTableBuilder.h"
#include "support/ObjectBuilder.h"
#include "support/TestFiles.h"

namespace {

namespace C = ObjectClasses;

struct Pixel {
    int x, y;
    uint32_t rgba;  // RRGGBBAA
};

// Packs four bytes into the form that Rgba returns, so the two compare directly. Rows follow each
// other without padding: in an image 3 wide, pixel (1, 1) is number 4 and starts at byte 16. The
// position is not checked, so it has to lie inside the image.
uint32_t At(const RgbaImage& image, int x, int y)
{
    const uint8_t* p = &image.rgba[(size_t(y) * image.width + size_t(x)) * 4];
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The colour is given full alpha, so a pixel that is only partly opaque never equals it.
uint32_t Rgba(uint8_t index)
{
    const PaletteColour& c = PreviewPalette[index];
    return uint32_t(c.red) << 24 | uint32_t(c.green) << 16 | uint32_t(c.blue) << 8 | 0xFF;
}

using Positions = std::set<std::pair<int, int>>;

// Any alpha above zero counts, so half-transparent glass is drawn too. The result says nothing of
// colour or of how often a pixel was painted.
Positions DrawnPixels(const RgbaImage& image)
{
    Positions drawn;
    for (unsigned y = 0; y < image.height; ++y)
        for (unsigned x = 0; x < image.width; ++x)
            if (At(image, int(x), int(y)) & 0xFF)
                drawn.insert({int(x), int(y)});
    return drawn;
}

// The OpenGraphics files: where each table starts, its size, a few entries
// and pixels of known images (the signs of the bus stop are company colour
// 246 and 251 on grey poles; the tram's side has primary 246 and secondary
// 205; the water's colour map sends grey 15 to teal 195).
struct EntryFacts {
    // k is the entry's number in its table, and x and y are its drawing offsets, which may be
    // negative.
    size_t k;
    int width, height, x, y;
    uint16_t flags;
};
struct KnownIndex {
    size_t k;
    int x, y;
    int index;  // -1: transparent
};
struct RealTable {
    const char* file;
    // start is the offset of the table in the object's data, and pixelSize counts only the bytes
    // after the entries.
    size_t start, count, pixelSize;
    std::vector<EntryFacts> entries;
    std::vector<KnownIndex> pixels;
};

const RealTable RealTables[] = {
    {"OG_BRDGWOOD.dat", 325, 124, 21184, {{0, 43, 12, 0, 6, 0x05}, {18, 33, 48, -1, -32, 0x05}}, {}},
    {"OG_BUSSTOP.dat", 1400, 18, 835, {{0, 29, 28, 19, 29, 0x05}, {1, 1, 1, 65, 65, 0x05}},
     {{0, 0, 0, 13}, {0, 1, 1, 246}, {0, 27, 17, 251}, {0, 28, 27, 12}, {0, 5, 5, -1}}},
    {"OG_COAL.dat", 517, 9, 142, {{0, 11, 9, 0, 1, 0x01}}, {}},
    {"OG_FENCE1.dat", 123, 6, 4521, {{0, 33, 23, -31, -7, 0x01}}, {}},
    {"OG_HGE44.dat", 561, 288, 281508, {{12, 53, 32, -26, -28, 0x00}, {214, 18, 10, -8, -9, 0x00}}, {}},
    {"OG_LSVOID.dat", 26, 70, 64062, {{0, 32, 31, -2, -15, 0x01}}, {}},
    {"OG_PASS.dat", 404, 9, 331, {{0, 9, 11, 0, 0, 0x01}}, {}},
    {"OG_PCAR1.dat", 535, 52, 36666, {{0, 36, 28, -18, -25, 0x05}}, {}},
    {"OG_ROADRGH.dat", 449, 73, 51191, {{34, 60, 29, -30, 1, 0x05}}, {}},
    {"OG_SLIGHT1.dat", 160, 12, 2380, {{4, 9, 24, -6, -25, 0x01}}, {}},
    {"OG_TRACKST.dat", 682, 400, 126248, {{18, 53, 26, -27, 2, 0x05}}, {}},
    {"OG_TRAM2.dat", 582, 64, 46162, {{6, 33, 25, -16, -22, 0x00}},
     {{6, 0, 0, 0}, {6, 0, 14, 246}, {6, 3, 11, 205}, {6, 5, 0, 240}}},
    {"OG_TUNNEL1.dat", 72, 4, 2075, {{1, 23, 43, 7, -27, 0x05}}, {}},
    {"OG_VOID.dat", 66, 86, 75926, {{57, 64, 31, -32, 0, 0x11}}, {}},
    {"OG_WATER1.dat", 89, 76, 18998, {{41, 256, 5, 0, 0, 0x01}, {35, 64, 31, -32, 0, 0x15}}, {{41, 15, 0, 195}}},
};

// Holds no state of its own. Each row becomes a test, so a failed ASSERT ends the checks of one
// file and the others still run.
class RealImageTable : public ::testing::TestWithParam<RealTable> {};

}  // namespace

TEST_P(RealImageTable, ReadsAsTheGameDoes)
{
    const RealTable& expected = GetParam();
    const ObjectImages object(RealPath(expected.file));
    ASSERT_TRUE(object.IsOk()) << object.GetProblem();
    const ImageTable& table = object.GetTable();
    EXPECT_EQ(table.GetStart(), expected.start);
    EXPECT_EQ(table.GetCount(), expected.count);
    EXPECT_EQ(table.GetPixelDataSize(), expected.pixelSize);
    // The table is 8 bytes, then 16 for each entry, then the pixels, and must end exactly where
    // the data ends. For OG_TUNNEL1.dat that is 72 + 8 + 16 * 4 + 2075 = 2219 bytes.
    EXPECT_EQ(expected.start + 8 + 16 * expected.count + expected.pixelSize, object.GetData().size());
    // Covers the whole table, not just the entries with known facts, and an empty text means no
    // problem. The ASSERT stops here so that the lookups below deal only with entries that passed.
    for (size_t k = 0; k < table.GetCount(); ++k)
        ASSERT_EQ(table.CheckEntry(k), "") << k;
    for (const EntryFacts& e : expected.entries) {
        SCOPED_TRACE(e.k);
        const ImageEntry& entry = table.GetEntry(e.k);
        EXPECT_EQ(entry.width, e.width);
        EXPECT_EQ(entry.height, e.height);
        EXPECT_EQ(entry.xOffset, e.x);
        EXPECT_EQ(entry.yOffset, e.y);
        EXPECT_EQ(entry.flags, e.flags);
    }
    for (const KnownIndex& p : expected.pixels) {
        SCOPED_TRACE(testing::Message() << "entry " << p.k << " at " << p.x << "," << p.y);
        IndexedImage image;
        ASSERT_EQ(table.Decode(p.k, image), "");
        const size_t at = size_t(p.y) * size_t(image.width) + size_t(p.x);
        // Index 0 alone does not mean transparent, which is why drawn is kept beside the pixels.
        // Entry 6 of the tram has flags 0x00, and its corner counts as drawn with index 0.
        EXPECT_EQ(image.drawn[at], p.index >= 0);
        // The index under a transparent pixel carries no meaning, so it is not compared.
        if (p.index >= 0) {
            EXPECT_EQ(image.pixels[at], p.index);
        }
    }
}

// GoogleTest accepts only letters, digits and underscores in these names, so the ending is cut off
// at the dot. A file listed twice would give the same name twice, which it rejects.
INSTANTIATE_TEST_SUITE_P(OpenGraphics, RealImageTable, ::testing::ValuesIn(RealTables),
                         [](const auto& test) { return wxString(test.param.file).BeforeLast('.').ToStdString(); });

namespace {

// Each real picture, pinned after looking at it: how many pixels it draws,
// their bounding box, and pixels whose colours say what was drawn there.
struct RealPicture {
    const char* file;
    size_t drawn;
    // The edges are inclusive. For OG_VOID.dat, entry 57 is 64 x 31 at offset (-32, 0) from the
    // anchor (56, 56), which gives 24 to 87 across and 56 to 86 down.
    int left, top, right, bottom;
    std::vector<Pixel> pixels;
};

// The pixels tie in with the table facts above. The bus stop's entry 0 starts at 56 - 34 + 19 = 41
// across and 56 - 34 + 29 = 51 down, so its pixel (1, 1) with index 246 shows at (42, 52) as 58 +
// 3. The tram's corner (40, 53) is expected to be transparent, although entry 6 on its own counts
// index 0 as drawn.
const RealPicture RealPictures[] = {
    // The wooden bridge's railing, entry 0 at the anchor + (-21, -9).
    {"OG_BRDGWOOD.dat", 172, 35, 53, 77, 64, {}},
    // Entry 0 at (-34, -34): the sign's company colour in the muted dark red ramp.
    {"OG_BUSSTOP.dat", 46, 41, 51, 69, 78, {{41, 51, Rgba(13)}, {42, 52, Rgba(58 + 3)}, {68, 68, Rgba(58 + 8)}}},
    {"OG_FENCE1.dat", 98, 39, 70, 71, 91, {}},
    // The locomotive's body 12 of 64 rotations over its bogies.
    {"OG_HGE44.dat", 834, 30, 47, 82, 78, {}},
    // The cliff's two faces; the left one runs off the box as in the game.
    {"OG_LSVOID.dat", 900, 0, 41, 55, 71, {}},
    {"OG_PCAR1.dat", 656, 36, 52, 75, 76, {}},
    {"OG_ROADRGH.dat", 737, 28, 57, 82, 85, {}},
    {"OG_SLIGHT1.dat", 211, 21, 28, 78, 75, {}},
    {"OG_TRACKST.dat", 701, 29, 58, 81, 83, {}},
    // Body image 6 of 32 at (0, 19): primary in sea green, secondary in white.
    {"OG_TRAM2.dat", 518, 40, 53, 72, 77, {{40, 67, Rgba(142 + 3)}, {43, 64, Rgba(10 + 6 + 1)}, {40, 53, 0}}},
    {"OG_TUNNEL1.dat", 728, 38, 40, 69, 86, {}},
    {"OG_VOID.dat", 1024, 24, 56, 87, 86, {}},
    // The water's mask in the colour its map gives the box, under its ripples.
    {"OG_WATER1.dat", 1024, 24, 56, 87, 86, {{56, 71, Rgba(195)}, {24, 71, Rgba(195)}}},
};

class RealObjectPicture : public ::testing::TestWithParam<RealPicture> {};

}  // namespace

TEST_P(RealObjectPicture, ShowsWhatTheSelectionWindowShows)
{
    const RealPicture& expected = GetParam();
    // Stands before the file is opened, so that messages from reading it are caught as well as
    // those from drawing.
    LogCapture log;
    const ObjDataFile file(RealPath(expected.file));
    ASSERT_TRUE(file.IsOk());
    const ObjectPicture picture = DrawObjectPicture(file);
    ASSERT_TRUE(picture.IsOk()) << picture.problem;
    ASSERT_EQ(picture.image.width, ObjectPictureSize);
    ASSERT_EQ(picture.image.height, ObjectPictureSize);
    // The literal 112 pins the value of ObjectPictureSize, which the two lines above would follow
    // if it changed. The bounds below rely on it too.
    ASSERT_EQ(picture.image.rgba.size(), size_t(112 * 112 * 4));

    const auto drawn = DrawnPixels(picture.image);
    EXPECT_EQ(drawn.size(), expected.drawn);
    // The bounds start outside the picture on the far side, so the first drawn pixel replaces all
    // four. If nothing is drawn they stay as they are and match no expected box.
    int left = 112, top = 112, right = -1, bottom = -1;
    for (const auto& [x, y] : drawn) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
        // Company colours never show as the palette's placeholders.
        const uint32_t colour = At(picture.image, x, y) >> 8;
        EXPECT_NE(colour, 0x00FF00u) << x << "," << y;
        EXPECT_NE(colour, 0xFF00FFu) << x << "," << y;
    }
    EXPECT_EQ(left, expected.left);
    EXPECT_EQ(top, expected.top);
    EXPECT_EQ(right, expected.right);
    EXPECT_EQ(bottom, expected.bottom);
    for (const Pixel& p : expected.pixels)
        EXPECT_EQ(At(picture.image, p.x, p.y), p.rgba) << p.x << "," << p.y;
    EXPECT_TRUE(log.Errors().empty() && log.Warnings().empty());
}

INSTANTIATE_TEST_SUITE_P(OpenGraphics, RealObjectPicture, ::testing::ValuesIn(RealPictures),
                         [](const auto& test) { return wxString(test.param.file).BeforeLast('.').ToStdString(); });

TEST(ObjectPicture, CargoHasNoPictureAndItsFileIsNotRead)
{
    for (const char* file : {"OG_COAL.dat", "OG_PASS.dat"}) {
        // The refusal comes from the class and not from bad data: the tables of both files are
        // read in full by the test above.
        const ObjectPicture picture = DrawObjectPicture(ObjectImages(RealPath(file)));
        EXPECT_EQ(picture.problem, "its class, Cargo types, has no picture");
        EXPECT_TRUE(picture.image.rgba.empty());
    }
    // A catalogue entry of a class without a picture costs no read.
    ObjDataFile::Header header{};
    // 0x88 holds class 8, cargo, in its low six bits. The entry is made from a name and a header
    // alone, so a try at reading it would give the other message, the one expected for 0x8E below.
    header[0] = 0x88;
    const ObjDataFile entry("NOWHERE", header, "Nowhere", wxArrayString());
    EXPECT_EQ(DrawObjectPicture(entry).problem, "its class, Cargo types, has no picture");
    // Class 14 does have a picture, so this time the file has to be read, and the failure is
    // reported in the picture's problem.
    header[0] = 0x8E;
    EXPECT_TRUE(DrawObjectPicture(ObjDataFile("NOWHERE", header, "Nowhere", wxArrayString()))
                    .problem.StartsWith("it cannot be read ("));
}

namespace {

// An object of the class whose table holds count 1 x 1 entries with their
// drawing point at their pixel, all transparent but entry k (index 10 + k
// % 200); a 256-wide colour map in entry 41 for water.
Bytes WithOneVisibleEntry(ObjectBuilder object, size_t count, size_t k)
{
    // The builder comes in by value because Tail adds to it, so the caller's object can be used
    // again for the next k. The visible index lies between 10 and 209 and is therefore never the
    // transparent 0.
    ImageTableBuilder table;
    for (size_t i = 0; i < count; ++i) {
        // The colour map has to be a full 256 wide in place of a pixel, so with k = 41 no entry is
        // visible and the picture is expected to be empty.
        if (object.GetObjectClass() == C::Water && i == 41) {
            Bytes map(256, 0);
            map[15] = 100;  // the grey that stands for the box
            table.Plain(256, 1, map);
        } else {
            table.Plain(1, 1, {uint8_t(i == k ? 10 + k % 200 : 0)});
        }
    }
    // The table goes in last, since it follows the object's other data, and the callers have added
    // their variable parts by then.
    return object.Tail(table.Build()).Data();
}

Bytes CargoPositionLists(int count)
{
    // Each list takes the same five bytes, so the 32 of a train station make 160 and the 16 of a
    // road station 80.
    Bytes lists;
    for (int i = 0; i < count; ++i)
        Append(lists, {0, 0xFF, 0, 0, 0});
    return lists;
}

struct Composition {
    const char* why;
    ObjectBuilder object;
    // Number of entries in the table, which has to be above the highest entry that the picture
    // needs.
    size_t count;
    // Where each entry that is drawn lands; every other entry draws nothing.
    std::map<size_t, Positions> drawn;

    Positions Of(size_t k) const
    {
        // Looks up with find because operator[] would insert and cannot be called on a const map.
        // An entry without a place gives the empty set, which the tests take as a demand that it
        // draws nothing.
        const auto it = drawn.find(k);
        return it == drawn.end() ? Positions() : it->second;
    }
};

// Every class, with positions worked out by hand from the anchor at (56, 56)
// and each class's offsets.
std::vector<Composition> Compositions()
{
    // Empty references fill the places where a building or an industry names other objects, so
    // that the image table starts where the reader expects it.
    const Bytes slots4 = [] { Bytes b; for (int i = 0; i < 4; ++i) Append(b, EmptyRef()); return b; }();
    const Bytes slots11 = [] { Bytes b; for (int i = 0; i < 11; ++i) Append(b, EmptyRef()); return b; }();
    // Some numbers follow from the bytes set here. The hill shapes hold 3 and 4 and show entry 3 +
    // 4 = 7. The building draws part 1 as entry 1 * 4 + 1 = 5 at y 96, then part 0 as entry 1 on
    // top of it; the 7 in its data raises that to 96 - 7 = 89. The scaffolding's word 5 lifts
    // entry 27 from 79 to 74.
    return {
        {"interface", ObjectBuilder(C::Interface, "UI"), 2, {{0, {{24, 24}}}}},
        {"currency: the sign as text", ObjectBuilder(C::Currency, "POUND"), 5, {{3, {{56, 47}}}}},
        {"cliff", ObjectBuilder(C::CliffFace, "CLIFF"), 20, {{0, {{26, 56}}}, {16, {{26, 56}}}}},
        {"water: the mask in the map's colour, then the ripples", ObjectBuilder(C::Water, "WATER"), 42,
         {{35, {{56, 56}}}, {30, {{56, 56}}}}},
        {"land of 2 stages and 1 angle",
         ObjectBuilder(C::Ground, "GRASS").Byte(3, 2).Byte(4, 1).Uses({{C::CliffFace, "CLIFF"}}), 150,
         {{139, {{56, 56}}}}},
        {"wall with a second image", ObjectBuilder(C::Fence, "WALL").Byte(7, 0x10).Byte(8, 3), 8,
         {{0, {{70, 78}}}, {1, {{70, 78}}}}},
        {"wall with glass", ObjectBuilder(C::Fence, "WALL").Byte(7, 0x02), 8, {{0, {{70, 72}}}, {6, {{70, 72}}}}},
        {"signal", ObjectBuilder(C::Signal, "SIGNAL"), 12, {{8, {{56, 71}}}}},
        {"level crossing", ObjectBuilder(C::Crossing, "XING").Byte(9, 1), 24,
         {{16, {{56, 56}}}, {17, {{56, 56}}}, {18, {{56, 56}}}, {19, {{56, 56}}}}},
        {"street lights", ObjectBuilder(C::StreetLight, "LIGHTS"), 12,
         {{2, {{22, 55}}}, {0, {{36, 48}}}, {6, {{42, 65}}}, {4, {{56, 58}}}, {10, {{62, 75}}}, {8, {{76, 68}}}}},
        {"tunnel", ObjectBuilder(C::Tunnel, "TUNNEL"), 4, {{0, {{40, 71}}}, {1, {{40, 71}}}}},
        {"bridge", ObjectBuilder(C::Bridge, "BRIDGE"), 4, {{0, {{35, 47}}}}},
        {"train station", ObjectBuilder(C::TrainStation, "STATION").Variable(CargoPositionLists(32)), 4,
         {{0, {{22, 22}}}, {1, {{22, 22}}}}},
        {"track mod", ObjectBuilder(C::TrackMod, "CATENARY").Byte(4, 1), 110,
         {{8, {{56, 56}}}, {105, {{56, 56}}}, {104, {{56, 56}}}}},
        {"track", ObjectBuilder(C::Track, "TRACK").Uses({{C::Tunnel, "TUNNEL"}}), 30,
         {{18, {{56, 56}}}, {20, {{56, 56}}}, {22, {{56, 56}}}}},
        {"road station", ObjectBuilder(C::RoadStation, "STOP").Variable(CargoPositionLists(16)), 4,
         {{0, {{22, 22}}}, {1, {{22, 22}}}}},
        {"road mod", ObjectBuilder(C::RoadMod, "TRAMWIRE"), 50,
         {{44, {{56, 56}}}, {45, {{56, 56}}}, {8, {{56, 56}}}, {41, {{56, 56}}}, {40, {{56, 56}}}}},
        {"road with its extra images", ObjectBuilder(C::Road, "ROAD").Byte(0x24, 1).Uses({{C::Tunnel, "TUNNEL"}}), 40,
         {{34, {{56, 56}}}, {36, {{56, 56}}}, {38, {{56, 56}}}}},
        {"road", ObjectBuilder(C::Road, "ROAD").Uses({{C::Tunnel, "TUNNEL"}}), 40, {{34, {{56, 56}}}}},
        {"airport", ObjectBuilder(C::Airport, "AIRPORT").Variable({0xFF}), 2, {{0, {{22, 22}}}}},
        {"dock", ObjectBuilder(C::Dock, "DOCK"), 2, {{0, {{22, 22}}}}},
        {"tree", ObjectBuilder(C::Tree, "TREE").Byte(6, 2).Byte(7, 3).Byte(0x3C, 0x05).Byte(0x3D, 2), 20,
         {{10, {{56, 104}}}}},
        {"snow", ObjectBuilder(C::Snow, "SNOW"), 100, {{95, {{56, 56}}}}},
        {"hill shapes", ObjectBuilder(C::HillShapes, "HILLS").Byte(2, 3).Byte(3, 4), 10, {{7, {{56, 56}}}}},
        {"building: parts 1 then 0 stacked", ObjectBuilder(C::Building, "HOUSE").Byte(6, 2).Byte(7, 1)
                                                .Variable({5, 7, 0, 0, 0, 0, 1, 0, 0xFF}).Variable(slots4),
         10, {{5, {{56, 96}}}, {1, {{56, 89}}}}},
        {"scaffolding", ObjectBuilder(C::Scaffolding, "SCAFFOLD").Word(0x0A, 5), 30,
         {{24, {{56, 79}}}, {25, {{56, 79}}}, {27, {{56, 74}}}}},
        {"industry with shadows first", ObjectBuilder(C::Industry, "MINE").Byte(0x1E, 1).Byte(0x1F, 1).Byte(0xE6, 0x20)
                                            .Variable({6, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0xFF}).Variable(slots11),
         10, {{5, {{56, 96}}}}},
        {"region", ObjectBuilder(C::Region, "REGION").Variable({0xFF}), 2, {{0, {{56, 56}}}}},
    };
}

}  // namespace

TEST(ObjectPicture, EachClassDrawsItsImagesWhereTheSelectionWindowDoes)
{
    for (const Composition& c : Compositions()) {
        SCOPED_TRACE(c.why);
        // Runs through the whole table and not just the entries in the map, so an entry that is
        // drawn without being expected fails as well. With one entry visible at a time, this says
        // nothing of which is painted over which; the colour test below looks at overlap.
        for (size_t k = 0; k < c.count; ++k) {
            SCOPED_TRACE(k);
            const ObjectImages object(c.object.GetObjectClass(), WithOneVisibleEntry(c.object, c.count, k));
            ASSERT_TRUE(object.IsOk()) << object.GetProblem();
            const ObjectPicture picture = DrawObjectPicture(object);
            ASSERT_TRUE(picture.IsOk()) << picture.problem;
            EXPECT_EQ(DrawnPixels(picture.image), c.Of(k));
        }
    }
}

TEST(ObjectPicture, ColoursFollowTheClass)
{
    // Entry 0 of a bridge in primary shade 3 (246) and secondary shade 0
    // (202): company colour goes to the muted dark red ramp, pink stays.
    ImageTableBuilder table;
    // The entry lands at anchor + (-21, -9), so its three pixels are at 35, 36 and 37 across, 47
    // down. Index 7 belongs to the company colour too, as shade 0, and becomes 58.
    table.Plain(3, 1, {246, 202, 7});
    const ObjectImages bridge(C::Bridge, ObjectBuilder(C::Bridge, "BRIDGE").Tail(table.Build()).Data());
    const ObjectPicture picture = DrawObjectPicture(bridge);
    ASSERT_TRUE(picture.IsOk()) << picture.problem;
    EXPECT_EQ(At(picture.image, 35, 47), Rgba(58 + 3));
    EXPECT_EQ(At(picture.image, 36, 47), Rgba(202));
    EXPECT_EQ(At(picture.image, 37, 47), Rgba(58));

    // Glass: half of its tint where nothing lies below, mixed where something does.
    ImageTableBuilder station;
    // Entry 0 is one pixel wide and the glass in entry 1 two, both from (22, 22). The left glass
    // pixel therefore has something below it and the right one has nothing.
    station.Plain(1, 1, {10}).Plain(2, 1, {1, 1});
    const ObjectImages stop(C::RoadStation, ObjectBuilder(C::RoadStation, "STOP")
                                                .Variable(CargoPositionLists(16)).Tail(station.Build()).Data());
    const RgbaImage glass = DrawObjectPicture(stop).image;
    EXPECT_EQ(At(glass, 23, 22) & 0xFF, 0x80u);
    // Over an opaque pixel the result stays opaque, and it must differ from the bare index 10, or
    // the glass would have left no trace.
    const uint32_t mixed = At(glass, 22, 22);
    EXPECT_EQ(mixed & 0xFF, 0xFFu);
    EXPECT_NE(mixed, Rgba(10));

    // The competitor stands on a sea-green box.
    ImageTableBuilder face;
    // Entry 0 is transparent and entry 1 is not, so index 20 at (24, 24) shows that entry 1 is the
    // one drawn. The filled box is why this class is checked by colour here and is absent from the
    // compositions: its background would count as drawn pixels.
    face.Plain(1, 1, {0}).Plain(1, 1, {20});
    const ObjectImages boss(C::Competitor, ObjectBuilder(C::Competitor, "BOSS").Tail(face.Build()).Data());
    const RgbaImage competitor = DrawObjectPicture(boss).image;
    EXPECT_EQ(At(competitor, 24, 24), Rgba(20));
    EXPECT_EQ(At(competitor, 0, 0), Rgba(142 + 6));
    EXPECT_EQ(At(competitor, 111, 111), Rgba(142 + 6));
}

namespace {

// Two cars: car 0 has body 0 (8 rotations) between two of bogie 0, car 1
// body 1 reversed (16 rotations, symmetric) between two more. Images: body
// 0 has 0-7, body 1 8-15, the bogie 16-47.
ObjectBuilder TwoCarVehicle()
{
    // The fields go to fixed offsets: cars are 6 bytes each from 0x24, bodies 30 bytes each from
    // 0x3C, so car 1 starts at 0x2A and body 1 at 0x5A. The number of cars is the 2 in byte 4.
    ObjectBuilder vehicle(C::Vehicle, "TRAIN");
    vehicle.Byte(2, 3).Byte(4, 2).Variable({0, 0});  // no track to reference; two empty cargo lists
    // The first two bytes set the bogies in from the ends of the car, 10 units in car 0 and 8 in
    // car 1. The fifth names the body, and its bit 0x80 turns the body round, so 0x81 is body 1
    // reversed.
    const uint8_t cars[2][6] = {{10, 10, 0, 0, 0, 0}, {8, 8, 0, 0, 0x81, 0}};
    for (size_t car = 0; car < 2; ++car)
        for (size_t i = 0; i < 6; ++i)
            vehicle.Byte(0x24 + 6 * car + i, cars[car][i]);
    // The 40 and 24 are half lengths, so the train is 80 + 48 = 128 long and runs from 64 to -64.
    // Car 0 is centred at 64 - 40 = 24 with bogies at 64 - 10 = 54 and -16 + 10 = -6; car 1 is
    // centred at -16 - 24 = -40 with bogies at -16 - 8 = -24 and -64 + 8 = -56. Body 1 is
    // symmetric, so its 16 rotations need only 8 images.
    const uint8_t bodies[2][8] = {{8, 0, 1, 1, 1, 1, 40, 0x01}, {16, 0, 1, 1, 1, 1, 24, 0x03}};
    for (size_t body = 0; body < 2; ++body)
        for (size_t i = 0; i < 8; ++i)
            vehicle.Byte(0x3C + 30 * body + i, bodies[body][i]);
    vehicle.Byte(0xB4, 1).Byte(0xB5, 0x01);
    return vehicle;
}

}  // namespace

// At yaw 12, distance d along the train lands at (56 + round(1.3066 d / 4),
// 75 + round(0.2706 d / 4)): bodies at d = 24 and -40, bogies at 54, -6,
// -24 and -56. Body 0 shows image (12 * 2) >> 4 = 1; body 1, turned round
// and symmetric, image 8 + (44 & 31) * 2 >> 3 = 11; the bogies image 16 + 6.
TEST(ObjectPicture, AVehicleStandsAlongItsTrackAtAThreeQuarterView)
{
    // All four bogies face the same way and share image 22, so that single entry lights four
    // pixels. The count of 48 is 8 + 8 body images and 32 of the bogie.
    const Composition vehicle{"two cars", TwoCarVehicle(), 48,
                              {{1, {{64, 77}}}, {11, {{43, 72}}}, {22, {{74, 79}, {54, 75}, {48, 73}, {38, 71}}}}};
    for (size_t k = 0; k < vehicle.count; ++k) {
        SCOPED_TRACE(k);
        const ObjectImages object(C::Vehicle, WithOneVisibleEntry(vehicle.object, vehicle.count, k));
        ASSERT_TRUE(object.IsOk()) << object.GetProblem();
        const ObjectPicture picture = DrawObjectPicture(object);
        ASSERT_TRUE(picture.IsOk()) << picture.problem;
        EXPECT_EQ(DrawnPixels(picture.image), vehicle.Of(k));
    }
}

TEST(ObjectPicture, APictureThatNeedsAMissingOrDamagedEntryIsNone)
{
    // problem is a part of the expected text and not the whole of it.
    struct Case {
        const char* why;
        ObjectBuilder object;
        ImageTableBuilder table;
        const char* problem;
    };
    // A picture is given whole or not at all. The track needs entries 18, 20 and 22, so with 20
    // entries the first is there and the picture still fails at entry 20, and the tunnel fails on
    // entry 1 although entry 0 is good. The last two cases are refused for fields of the object
    // itself: a rotation count of 12, and growth stages left at zero.
    const Case cases[] = {
        {"a bridge without entries", ObjectBuilder(C::Bridge, "BRIDGE"), ImageTableBuilder(),
         "entry 0 is no entry of its image table, which has 0"},
        {"a track of 20 entries", ObjectBuilder(C::Track, "TRACK").Uses({{C::Tunnel, "TUNNEL"}}),
         [] { ImageTableBuilder t; for (int i = 0; i < 20; ++i) t.Plain(1, 1, {1}); return t; }(),
         "entry 20 is no entry"},
        {"a tunnel whose entry 1 is damaged", ObjectBuilder(C::Tunnel, "TUNNEL"),
         ImageTableBuilder().Plain(1, 1, {1}).Plain(1, 1, {1}).SetField(1, 4, 5000),
         "entry 1 is 5000 x 1 pixels"},
        {"a tunnel whose entry 0 is colours", ObjectBuilder(C::Tunnel, "TUNNEL"),
         ImageTableBuilder().Colours(10, {{1, 2, 3}}),
         "entry 0, which the picture needs, holds palette colours"},
        {"a vehicle body of 12 rotations", ObjectBuilder(C::Vehicle, "ODD").Byte(2, 3).Byte(4, 1).Byte(0x3C, 12)
                                               .Byte(0x3E, 1).Byte(0x40, 1).Byte(0x41, 1).Byte(0x43, 1).Variable({0, 0}),
         ImageTableBuilder().Plain(1, 1, {1}), "a vehicle body has 12 flat rotations"},
        {"land without growth stages", ObjectBuilder(C::Ground, "GRASS").Byte(4, 1).Uses({{C::CliffFace, "CLIFF"}}),
         ImageTableBuilder().Plain(1, 1, {1}), "it has no growth stages"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The cases are const and Tail changes the builder, so the table is added to a copy.
        ObjectBuilder object = c.object;
        const ObjectPicture picture =
            DrawObjectPicture(ObjectImages(object.GetObjectClass(), object.Tail(c.table.Build()).Data()));
        EXPECT_FALSE(picture.IsOk());
        EXPECT_TRUE(Contains(picture.problem, c.problem)) << picture.problem;
        EXPECT_TRUE(picture.image.rgba.empty());
    }
}

TEST(ObjectPicture, OneEntryAloneIsDrawnWithoutARemap)
{
    // Six entries, numbered 0 to 5. The first two hold the same pixels and differ only in flag
    // 0x01, entry 2 has one run that starts at x = 2, entry 3 repeats entry 2, and the last two
    // are no pictures.
    const ImageTableBuilder table = ImageTableBuilder()
                                        .Plain(2, 1, {0, 246}, 0, 0, 0x00)
                                        .Plain(2, 1, {0, 246}, 0, 0, 0x01)
                                        .RunLength(3, {{{2, {30}}}})
                                        .Duplicate(4, 4)
                                        .Colours(5, {{1, 2, 3}})
                                        .Plain(0, 3, {});
    const ObjectImages object(C::Tunnel, ObjectBuilder(C::Tunnel, "TUNNEL").Tail(table.Build()).Data());
    ASSERT_TRUE(object.IsOk());

    const ObjectPicture opaque = DrawTableImage(object, 0);
    ASSERT_TRUE(opaque.IsOk());
    EXPECT_EQ(opaque.image.width, 2u);
    EXPECT_EQ(opaque.image.height, 1u);
    EXPECT_EQ(At(opaque.image, 0, 0), Rgba(0));    // flag 0x01 clear: index 0 in its colour
    EXPECT_EQ(At(opaque.image, 1, 0), Rgba(246));  // no remap: the placeholder colour
    // The same index 0 with flag 0x01 set is transparent, and all four bytes are zero, not just
    // the alpha.
    EXPECT_EQ(At(DrawTableImage(object, 1).image, 0, 0), 0u);

    // A duplicate has to come out just like the entry it repeats, so both go through the same
    // checks.
    for (size_t k : {2u, 3u}) {
        const RgbaImage runs = DrawTableImage(object, k).image;
        ASSERT_EQ(runs.width, 3u);
        EXPECT_EQ(At(runs, 0, 0), 0u);  // no run covers it
        EXPECT_EQ(At(runs, 2, 0), Rgba(30));
    }
    // Each reason for refusing has its own text: colours in place of pixels, a size with no area,
    // and a number past the end. Number 6 equals the count and is the first one outside.
    EXPECT_EQ(DrawTableImage(object, 4).problem, "entry 4 is not a picture: it holds palette colours");
    EXPECT_EQ(DrawTableImage(object, 5).problem, "entry 5 is not a picture: it is 0 x 3 pixels");
    EXPECT_EQ(DrawTableImage(object, 6).problem, "entry 6 is no entry of its image table, which has 6");
}
