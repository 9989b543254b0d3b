/*
 * Checks how an object's decoded data is walked for its strings and references, and how a whole
 * object file becomes a name, a description and a reference list, or a reason why it cannot be
 * used. The walk tests build data in memory and hand it straight to ObjDataBlock, so neither a
 * header nor an encoding takes part. The file tests write a built file to a temporary directory
 * and read it through ObjDataFile, which brings in the header, the chunk and the checksum. Data
 * that ends early after the fixed part must keep what was read and count as incomplete; a file
 * with a bad chunk, checksum, class or fixed part must be refused with a reason.
 */
#include <gtest/gtest.h>

#include "objects/ObjDataBlock.h"
#include "objects/ObjDataFile.h"
#include "support/ObjectBuilder.h"
#include "support/TestFiles.h"

namespace {

namespace C = ObjectClasses;

// Takes the bytes as they are, so a test can pass data that was cut short. The size of the fixed
// part and the number of string tables are looked up by class, because the walk needs both to find
// where the variable part starts.
ObjDataBlock WalkData(int objectClass, const Bytes& data)
{
    return ObjDataBlock(data, objectClass, ObjectClassFixedSize(objectClass), ObjectClassStringTables(objectClass));
}

// Uses the builder's decoded data rather than its built file, so a failure here lies in the walk
// or the builder's layout and not in decoding or the checksum.
ObjDataBlock Walk(const ObjectBuilder& object)
{
    return WalkData(object.GetObjectClass(), object.Data());
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        Append(all, part);
    return all;
}

// A stretch that would read as references if the walk strayed into it.
Bytes Decoy()
{
    // Two whole references of 16 bytes each, 32 bytes in all. A walk that goes one reference too
    // far picks up DECOY1 as an extra name and also ends 16 bytes too late.
    return Concat({ObjectRef(C::Sound, "DECOY1"), ObjectRef(C::Sound, "DECOY2")});
}

// An object whose walk must read these references and stop where the decoy
// after its variable part begins.
struct WalkCase {
    // Shown in the failure trace; B(n) in these texts is the byte at offset n of the data, set
    // with Byte(n, value).
    const char* why;
    // Must end with Tail(Decoy()), because the expected end of the walk is worked out by taking
    // the decoy's size off the data.
    ObjectBuilder object;
    // The names in the order the walk meets them, which is the order of the Ref calls; an empty
    // name counts where the class records it.
    Names depends;
};

// The array is taken by reference so that its length N is deduced and each row is run. The names
// alone would not show a walk that reads the right references and then stops short or runs on into
// bytes that add no name, so the end offset is checked as well.
template <size_t N>
void ExpectWalks(const WalkCase (&cases)[N])
{
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.why);
        const ObjDataBlock block = Walk(c.object);
        EXPECT_TRUE(block.IsComplete());
        EXPECT_EQ(ToNames(block.GetDepends()), c.depends);
        // Exact equality catches both directions: a smaller value means part of the variable data
        // was left unread, a larger one means that the decoy was entered.
        EXPECT_EQ(block.GetWalkEnd(), c.object.Data().size() - Decoy().size());
    }
}

}  // namespace

// One or more layouts for each class listed; vehicles have more steps and get a test of their own
// below.
TEST(ObjectWalk, EachClassReadsItsReferencesInTheGamesLayout)
{
    // Counted stretches are filled with 0xFF on purpose, so that a walk looking for a terminator
    // there would lose its place. With B(6) = 2 the building skips 2 + 2 x 2 = 6 bytes of 0xFF,
    // and only then reads the two FF-lists {7, 8, 0xFF} and {0xFF}. In the exhaust row the second
    // list is likewise a lone 0xFF, an empty list. Empty references differ by class: tracks record
    // an empty name, while building and industry slots are passed over without one.
    const WalkCase cases[] = {
        {"exhaust: two FF-lists, then B(30) sounds",
         ObjectBuilder(C::ExhaustFx, "SMOKE").Byte(30, 2).Variable({1, 2, 3, 4, 0xFF, 0xFF}).Ref(C::Sound, "SND1")
             .Ref(C::Sound, "SND2").Tail(Decoy()),
         {"SND1", "SND2"}},
        {"ground without a replacement",
         ObjectBuilder(C::Ground, "GRASS").Ref(C::CliffFace, "CLIFF").Tail(Decoy()), {"CLIFF"}},
        {"ground with a replacement (B(5) & 2)",
         ObjectBuilder(C::Ground, "GRASS").Byte(5, 0x03).Ref(C::CliffFace, "CLIFF").Ref(C::Ground, "DIRT")
             .Tail(Decoy()), {"CLIFF", "DIRT"}},
        {"signals: B(18) tracks",
         ObjectBuilder(C::Signal, "SIG").Byte(18, 2).Ref(C::Track, "TRACK1").Ref(C::Track, "TRACK2")
             .Tail(Decoy()), {"TRACK1", "TRACK2"}},
        {"bridges: B(26) tracks, then B(34) roads",
         ObjectBuilder(C::Bridge, "BRIDGE").Byte(26, 1).Byte(34, 2).Ref(C::Track, "TRACK1").Ref(C::Road, "ROAD1")
             .Ref(C::Road, "ROAD2").Tail(Decoy()),
         {"TRACK1", "ROAD1", "ROAD2"}},
        {"train stations: B(34) tracks, not the cargo positions after them",
         ObjectBuilder(C::TrainStation, "STATION").Byte(34, 1).Ref(C::Track, "TRACK1").Tail(Decoy()), {"TRACK1"}},
        {"tracks with every count 0 still read the tunnel",
         ObjectBuilder(C::Track, "TRACK").Ref(C::Tunnel, "TUNNEL").Tail(Decoy()), {"TUNNEL"}},
        {"tracks: compatible, mods, signals, tunnel, bridges, stations",
         ObjectBuilder(C::Track, "TRACK").Byte(7, 1).Byte(8, 1).Byte(9, 1).Byte(36, 1).Byte(44, 1)
             .Ref(C::Road, "ROAD").Ref(C::TrackMod, "MOD").Ref(C::Signal, "SIG").Ref(C::Tunnel, "TUNNEL")
             .Ref(C::Bridge, "BRIDGE").Ref(C::TrainStation, "STAT")
             .Tail(Decoy()),
         {"ROAD", "MOD", "SIG", "TUNNEL", "BRIDGE", "STAT"}},
        {"tracks record an empty reference as an empty name",
         ObjectBuilder(C::Track, "TRACK").Variable(EmptyRef()).Tail(Decoy()), {""}},
        {"road stations: B(32) roads, no cargo without B(11) & 6",
         ObjectBuilder(C::RoadStation, "STOP").Byte(32, 2).Byte(11, 0x01).Ref(C::Road, "ROAD1").Ref(C::Road, "ROAD2")
             .Tail(Decoy()),
         {"ROAD1", "ROAD2"}},
        {"road stations: B(32) roads, then their cargo",
         ObjectBuilder(C::RoadStation, "STOP").Byte(32, 1).Byte(11, 0x04).Ref(C::Road, "ROAD1").Ref(C::Cargo, "PASS")
             .Tail(Decoy()),
         {"ROAD1", "PASS"}},
        {"roads: compatible, mods, tunnel, bridges, stations",
         ObjectBuilder(C::Road, "ROAD").Byte(40, 1).Byte(37, 1).Byte(20, 1).Byte(28, 1)
             .Ref(C::Road, "TRAM").Ref(C::RoadMod, "MOD").Ref(C::Tunnel, "TUNNEL").Ref(C::Bridge, "BRIDGE")
             .Ref(C::RoadStation, "STOP").Tail(Decoy()),
         {"TRAM", "MOD", "TUNNEL", "BRIDGE", "STOP"}},
        {"buildings skip B(6) + 2 x B(6) bytes and B(7) FF-lists before the slots",
         ObjectBuilder(C::Building, "HOUSE").Byte(6, 2).Byte(7, 2)
             .Variable({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 7, 8, 0xFF, 0xFF})
             .Ref(C::Cargo, "GOODS").Variable(EmptyRef()).Ref(C::Cargo, "COAL").Variable(EmptyRef()).Tail(Decoy()),
         {"GOODS", "COAL"}},
        {"building slots: class byte 0xFF or an empty name is an empty slot",
         ObjectBuilder(C::Building, "HOUSE").Variable(Concat({EmptyRef(), ObjectRef(C::Cargo, "")}))
             .Variable([] { Bytes r = ObjectRef(C::Cargo, "GHOST"); r[0] = 0xFF; return r; }()).Ref(C::Cargo, "MAIL")
             .Tail(Decoy()),
         {"MAIL"}},
        {"industries skip parts, four animation sequences, FF-lists and buildings before 11 slots",
         ObjectBuilder(C::Industry, "MINE").Byte(30, 1).Byte(31, 2).Byte(189, 3)
             .Variable({0xFF, 0xFF, 0xFF})                      // B(30) + 2 x B(30) bytes
             .Variable({3, 0xFF, 0xFF, 0xFF, 0, 1, 0xFF, 0})    // four sequences: 3, 0, 1, 0 bytes
             .Variable({1, 2, 3, 4, 0xFF})                      // FF-list of 2-byte entries
             .Variable({5, 0xFF, 0xFF})                         // B(31) FF-lists of 1-byte entries
             .Variable({0xFF, 0xFF, 0xFF})                      // B(189) bytes
             .Ref(C::Cargo, "COAL").Variable(EmptyRef()).Ref(C::Cargo, "STEEL").Variable(EmptyRef())
             .Variable(EmptyRef()).Ref(C::Fence, "WALL1").Variable(EmptyRef()).Variable(EmptyRef())
             .Variable(EmptyRef()).Ref(C::Fence, "WALL2").Ref(C::Fence, "GATE").Tail(Decoy()),
         {"COAL", "STEEL", "WALL1", "WALL2", "GATE"}},
        {"regions with B(8) 0 and an 0xFF right after the strings",
         ObjectBuilder(C::Region, "REGION").Variable({0xFF}).Tail(Decoy()), {}},
        {"regions: B(8) cargo, then references up to an 0xFF",
         ObjectBuilder(C::Region, "REGION").Byte(8, 1).Ref(C::Cargo, "COAL").Ref(C::Building, "HOUSE1")
             .Ref(C::Building, "HOUSE2").Variable({0xFF}).Tail(Decoy()),
         {"COAL", "HOUSE1", "HOUSE2"}},
        {"cargo has no variable part", ObjectBuilder(C::Cargo, "COAL").Tail(Decoy()), {}},
        {"airports have no variable part", ObjectBuilder(C::Airport, "AIRPORT").Tail(Decoy()), {}},
        {"reference names keep their case and lose trailing blanks",
         ObjectBuilder(C::Signal, "SIG").Byte(18, 1).Ref(C::Track, "tRack 1").Tail(Decoy()), {"tRack 1"}},
    };
    ExpectWalks(cases);
}

TEST(ObjectWalk, VehicleStepsInTheGamesOrder)
{
    // Mode 0 (rail) with every step present: (a) track, (b) extras, (c) two
    // cargo lists, (d) (e) exhausts, (f) compatible vehicles, (g) rack rail,
    // (h) start sound, (i) sounds.
    const auto full = [] {
        // Sets every count and flag that the first case needs. B(15) = 2 asks for the two
        // compatible vehicles, and 0x40 in the word at 224 asks for the rack rail. B(346) = 0x82
        // goes with two sounds, so its top bit is not part of the count; the bus below has 0x01
        // and one sound.
        return ObjectBuilder(C::Vehicle, "LOCO").Byte(2, 0).Byte(6, 1).Byte(271, 1).Byte(274, 1).Byte(15, 2)
            .Word(224, 0x40).Byte(281, 1).Byte(346, 0x82);
    };
    // Two lists, each opened by one byte and closed by the two bytes 0xFF 0xFF. The first opens
    // with 1 and holds six bytes of entries; the second opens with 2 and is empty. An opening byte
    // of 0 has no list after it, which is why the other cases pass just {0, 0} for both.
    const Bytes cargoLists = {1, 10, 20, 30, 40, 50, 60, 0xFF, 0xFF, 2, 0xFF, 0xFF};
    // The rows after the first leave steps out, since an absent step must take up no bytes: one
    // read too many or too few shifts every reference after it.
    const WalkCase cases[] = {
        {"every step",
         full().Ref(C::Track, "TRACK").Ref(C::TrackMod, "EXTRA").Variable(cargoLists)
             .Ref(C::ExhaustFx, "SMOKE1").Ref(C::ExhaustFx, "SMOKE2").Ref(C::Vehicle, "MATE1").Ref(C::Vehicle, "MATE2")
             .Ref(C::TrackMod, "RACK").Ref(C::Sound, "START").Ref(C::Sound, "SND1").Ref(C::Sound, "SND2")
             .Tail(Decoy()),
         {"TRACK", "EXTRA", "SMOKE1", "SMOKE2", "MATE1", "MATE2", "RACK", "START", "SND1", "SND2"}},
        {"flag 0x200 means any track: no track reference",
         ObjectBuilder(C::Vehicle, "LOCO").Word(224, 0x200).Variable({0, 0}).Tail(Decoy()), {}},
        {"an aircraft has no track, but its rack-rail flag still reads one",
         ObjectBuilder(C::Vehicle, "PLANE").Byte(2, 2).Byte(15, 1).Word(224, 0x40).Variable({0, 0})
             .Ref(C::Vehicle, "MATE").Ref(C::TrackMod, "RACK").Tail(Decoy()),
         {"MATE", "RACK"}},
        {"a road vehicle with no cargo and one sound",
         ObjectBuilder(C::Vehicle, "BUS").Byte(2, 1).Byte(346, 0x01).Ref(C::Road, "ROAD").Variable({0, 0})
             .Ref(C::Sound, "SND").Tail(Decoy()),
         {"ROAD", "SND"}},
    };
    ExpectWalks(cases);
}

// Later tests build objects with Uses(); the walk must give back exactly those names.
TEST(ObjectWalk, BuilderUsesGivesBackItsReferences)
{
    // The loop below takes the first n of these, so a class is tried with no reference, with the
    // road alone, and with the road followed by the cargo.
    const std::vector<Dependency> refs = {{C::Road, "ROAD1"}, {C::Cargo, "PASS"}};
    for (int c = 0; c < ObjectClassCount; ++c) {
        SCOPED_TRACE(ObjectClassName(c));
        for (size_t n : {0u, 1u, 2u}) {
            std::vector<Dependency> some(refs.begin(), refs.begin() + long(n));
            ObjectBuilder object(c, "OBJ");
            // Uses throws when the class's layout has no room for the references asked for. That
            // count is then skipped rather than failed, so one loop can cover all classes without
            // a table of what each can hold.
            try {
                object.Uses(some);
            } catch (const std::exception&) {
                continue;  // the class cannot hold that many
            }
            Names expected;
            for (const Dependency& d : some)
                expected.push_back(d.name);
            // The decoy is added after Uses, so a builder that sets a count too high would show up
            // as an extra DECOY name.
            EXPECT_EQ(ToNames(Walk(object.Tail(Decoy())).GetDepends()), expected) << n;
        }
    }
}

TEST(ObjectWalk, StringTables)
{
    // Signals have two tables; their references follow the second.
    const ObjDataBlock block = Walk(ObjectBuilder(C::Signal, "SIG")
                                        .String(0, "Signal", 1).String(0, "Signal DE", 2).String(0, "Signal FR", 3)
                                        .String(1, "Second table")
                                        .Byte(18, 1).Ref(C::Track, "TRACK"));
    // Strings are grouped by table, and the languages of one table stay together in the order they
    // were stored.
    ASSERT_EQ(block.GetStrings().size(), 2u);
    EXPECT_EQ(ToNames(block.GetStrings()[0]), Names({"Signal", "Signal DE", "Signal FR"}));
    EXPECT_EQ(ToNames(block.GetStrings()[1]), Names({"Second table"}));
    // The reference is found only if both tables were passed; a walk that took signals to have one
    // table would read the second table's text as a reference.
    EXPECT_EQ(ToNames(block.GetDepends()), Names({"TRACK"}));
}

TEST(ObjectWalk, DataEndingEarlyKeepsWhatWasRead)
{
    // B(7) = 2 announces the two road references, and the tunnel follows them without a count, so
    // each cut below leaves something the walk still expects.
    const ObjectBuilder tracks = ObjectBuilder(C::Track, "TRACK").Description("Track").Byte(7, 2)
                                     .Ref(C::Road, "ROAD1").Ref(C::Road, "ROAD2").Ref(C::Tunnel, "TUNNEL");
    const Bytes data = tracks.Data();
    const size_t fixed = size_t(ObjectClassFixedSize(C::Track));
    // 1 language byte, 6 for "Track" with its zero and 1 that ends the table make 8 bytes, so the
    // first reference starts at fixed + 8.
    const size_t strings = fixed + 1 + 6 + 1;  // language, "Track", zero, end of table
    struct Case { const char* why; size_t size; Names strings; Names depends; };
    // The sizes sit on either side of each boundary. fixed + 3 keeps the language byte and two
    // letters, so the unfinished string "Tr" is still kept. A reference takes 16 bytes: strings +
    // 15 is one short and gives no name, while strings + 32 holds exactly two. Unlike a string, a
    // reference that is cut is dropped whole.
    const Case cases[] = {
        {"inside the fixed part", fixed - 1, {}, {}},
        {"at the end of the fixed part", fixed, {}, {}},
        {"inside a string", fixed + 3, {"Tr"}, {}},
        {"before the end of the table", strings - 1, {"Track"}, {}},
        {"inside the first reference", strings + 15, {"Track"}, {}},
        {"after two references", strings + 32, {"Track"}, {"ROAD1", "ROAD2"}},
        {"inside the last reference", data.size() - 1, {"Track"}, {"ROAD1", "ROAD2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const ObjDataBlock block = WalkData(C::Track, Bytes(data.begin(), data.begin() + long(c.size)));
        EXPECT_FALSE(block.IsComplete());
        // A block cut this early may have no string table at all, so the first one is not indexed
        // before checking; no table and an empty table both compare as no strings.
        const Names read = block.GetStrings().empty() ? Names() : ToNames(block.GetStrings()[0]);
        EXPECT_EQ(read, c.strings);
        EXPECT_EQ(ToNames(block.GetDepends()), c.depends);
    }
    // The uncut data completes, which shows that the cuts alone made the cases above incomplete.
    EXPECT_TRUE(WalkData(C::Track, data).IsComplete());
}

TEST(ObjectWalk, TablesThatRunOffTheEndStopTheWalk)
{
    struct Case { const char* why; ObjectBuilder object; };
    // Each row breaks off in another kind of table. In the last one B(30) is 0, so the 200 is the
    // length of the first animation sequence, with only two bytes behind it. In the vehicle row,
    // mode 2 has no track reference, so the 1 opens a cargo list at once.
    const Case cases[] = {
        {"FF-list without its end", ObjectBuilder(C::ExhaustFx, "SMOKE").Byte(30, 1).Variable({1, 2, 3, 4})},
        {"word list without its end", ObjectBuilder(C::Vehicle, "LOCO").Byte(2, 2).Variable({1, 5, 6, 7, 8, 9, 10})},
        {"region list without its 0xFF", ObjectBuilder(C::Region, "REGION").Ref(C::Building, "HOUSE")},
        {"animation sequence longer than the data", ObjectBuilder(C::Industry, "MINE").Variable({200, 1, 2})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const ObjDataBlock block = Walk(c.object);
        EXPECT_FALSE(block.IsComplete());
        // Adding a length such as 200 to the offset would land far outside the data, so the
        // reported end must be held within it.
        EXPECT_LE(block.GetWalkEnd(), c.object.Data().size());
    }
}

TEST(ObjectWalk, Readers)
{
    // With a fixed size of 0 and no string tables, the offsets below index these eight bytes
    // directly.
    const ObjDataBlock block(Bytes{0xFE, 0xFF, 0x7F, 0x80, 'h', 'i', 0, 'x'}, C::Interface, 0, 0);
    EXPECT_EQ(block.ReadUnsigned(0, 1), 0xFEu);
    // Fields are little-endian: 0xFE then 0xFF gives 0xFFFE, and as a signed two-byte field the
    // same bytes give -2.
    EXPECT_EQ(block.ReadUnsigned(0, 2), 0xFFFEu);
    EXPECT_EQ(block.ReadUnsigned(0, 4), 0x807FFFFEu);
    EXPECT_EQ(block.ReadSigned(0, 1), -2);
    EXPECT_EQ(block.ReadSigned(0, 2), -2);
    // Bytes 0xFF 0x7F at an odd offset: fields need no alignment, and the top bit is clear, so the
    // value stays positive.
    EXPECT_EQ(block.ReadSigned(1, 2), 0x7FFF);
    EXPECT_EQ(block.ReadSigned(0, 4), int32_t(0x807FFFFE));
    EXPECT_EQ(block.ReadUnsigned(6, 2), 'x' << 8);  // the last field that fits
    EXPECT_EQ(block.ReadUnsigned(6, 4), 0u);        // a field that runs past the end reads as 0
    // Offset plus width would wrap round to 1 here, so a bounds test written as that sum would let
    // the read through.
    EXPECT_EQ(block.ReadUnsigned(SIZE_MAX, 2), 0u);
    EXPECT_EQ(block.ReadCString(4), "hi");
    EXPECT_EQ(block.ReadCString(7), "x");  // ends at the end of the data
    EXPECT_EQ(block.ReadCString(8), "");
    // A count of zero or more in the last argument skips that many entries, here 3 x 2 = 6 bytes;
    // -1 and -2 instead look for a terminator of one or two 0xFF bytes.
    EXPECT_EQ(block.SkipTable(0, 2, 3), 6u);
    EXPECT_EQ(block.SkipTable(0, 1, -1), 2u);   // one entry, then the 0xFF
    EXPECT_GT(block.SkipTable(2, 1, -1), 6u);   // no 0xFF after offset 2: past the end

    const ObjDataBlock words(Bytes{1, 2, 0xFF, 0xFF}, C::Interface, 0, 0);
    EXPECT_EQ(words.SkipTable(0, 2, -2), 4u);   // one 2-byte entry and a 2-byte terminator
}

TEST(ObjectFile, ReadsHeaderNamesAndDescriptionInEveryEncoding)
{
    // The same object must read back alike whichever way its chunk is stored; the 500 equal pixel
    // bytes give the repeat-based encodings a long run to work on.
    for (CompressionType encoding : {CompressionType::Uncompressed, CompressionType::RunLength,
                                     CompressionType::RunLengthRepeat, CompressionType::Rotate}) {
        SCOPED_TRACE(int(encoding));
        TempDir dir;
        const ObjectBuilder object = ObjectBuilder(C::Vehicle, "BUS1")
                                         .Origin(ObjectOrigin::Custom).FlagBytes(0x7C, 0x82, 0x11)
                                         .Encoding(encoding).Description("Bus")
                                         .Uses({{C::Road, "ROAD1"}, {C::Sound, "SND1"}})
                                         .ImageTable(2, Bytes(500, 0));
        const ObjDataFile file(WriteObjectFile(dir.Path(), object));
        ASSERT_TRUE(file.IsOk()) << file.GetProblem();
        // The image table stands after the references, and the walk counts as complete without it
        // being part of the walk.
        EXPECT_TRUE(file.IsComplete());
        EXPECT_EQ(file.GetName(), "BUS1");
        EXPECT_EQ(file.GetObjectClass(), C::Vehicle);
        EXPECT_EQ(file.GetHeaderName(), "BUS1");
        EXPECT_EQ(file.GetDescription(), "Bus");
        EXPECT_EQ(ToNames(file.GetDepends()), Names({"ROAD1", "SND1"}));
        const Bytes header = object.Header();
        EXPECT_EQ(Bytes(file.GetHeader().begin(), file.GetHeader().end()), header);  // all 16 bytes as stored
        // A file read by itself knows the names it depends on, but has no links to or from other
        // objects.
        EXPECT_TRUE(file.GetUses().empty() && file.GetUsedByNames().empty());
    }
}

TEST(ObjectFile, HeaderNameLosesEverySpace)
{
    // Spaces inside the eight-byte field go as well, unlike in references, where "tRack 1" keeps
    // its inner blank.
    struct Case { const char* why; Bytes field; wxString headerName; };
    const Case cases[] = {
        {"A, space, B and five spaces", {'A', ' ', 'B', ' ', ' ', ' ', ' ', ' '}, "AB"},
        {"six letters and two spaces", {'W', 'A', 'T', 'E', 'R', '1', ' ', ' '}, "WATER1"},
        {"leading spaces", {' ', ' ', 'X', 'Y', ' ', ' ', ' ', ' '}, "XY"},
        {"zero bytes stay", {'A', 'B', 0, 'C', ' ', ' ', ' ', ' '}, wxString("AB") + wxUniChar(0) + "C"},
        {"lower case stays", {'o', 'g', 'c', 'o', 'a', 'l', ' ', ' '}, "ogcoal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TempDir dir;
        // NameField changes only the header; the file is still named after the builder's "X",
        // which keeps the two names apart.
        const ObjDataFile file(WriteObjectFile(dir.Path(), ObjectBuilder(C::Cargo, "X").NameField(c.field)));
        ASSERT_TRUE(file.IsOk());
        EXPECT_EQ(file.GetHeaderName(), c.headerName);
        EXPECT_EQ(file.GetName(), "X");  // the key comes from the file name
    }
}

TEST(ObjectFile, DescriptionRules)
{
    struct Case { const char* why; ObjectBuilder object; wxString description; };
    // The description is the first string stored in table 0, whatever its language number: "Coal"
    // with language 5 wins over "Kohle" with 1. Bytes outside ASCII are dropped before the end is
    // trimmed, so "Bus \x80" first becomes "Bus " and then "Bus".
    const Case cases[] = {
        {"the first of three languages",
         ObjectBuilder(C::Cargo, "C").String(0, "Coal", 5).String(0, "Kohle", 1).String(0, "Charbon", 2), "Coal"},
        {"accented letters go", ObjectBuilder(C::Cargo, "C").Description("Caf\xE9 \xC9toile"), "Caf toile"},
        {"trailing blanks go", ObjectBuilder(C::Cargo, "C").Description("Bus \t \r\n"), "Bus"},
        {"blanks left of a dropped byte go too", ObjectBuilder(C::Cargo, "C").Description("Bus \x80"), "Bus"},
        {"leading blanks stay", ObjectBuilder(C::Cargo, "C").Description("  Bus"), "  Bus"},
        {"an empty first table", ObjectBuilder(C::Cargo, "C").String(1, "Coal"), ""},
        {"other tables do not count", ObjectBuilder(C::Cargo, "C").String(0, "").String(1, "Coal"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TempDir dir;
        const ObjDataFile file(WriteObjectFile(dir.Path(), c.object));
        ASSERT_TRUE(file.IsOk());
        EXPECT_EQ(file.GetDescription(), c.description);
    }
}

TEST(ObjectFile, KeyIsTheUpperCasedBaseName)
{
    struct Case { const char* fileName; const char* name; };
    // Only the last extension is taken off, so "A.B.DAT" keeps its first dot, and the extension's
    // own case does not matter.
    const Case cases[] = {{"QX42.dat", "QX42"}, {"abc.DAT", "ABC"}, {"A.B.DAT", "A.B"}, {"og_coal.Dat", "OG_COAL"},
                          {"caf\xC3\xA9.dat", "CAF\xC3\xA9"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        TempDir dir;
        const wxString fileName = wxString::FromUTF8(c.fileName);
        const ObjDataFile file(WriteObjectFile(dir.Path(), ObjectBuilder(C::Cargo, "COAL").FileName(fileName)));
        ASSERT_TRUE(file.IsOk());
        EXPECT_EQ(file.GetName(), wxString::FromUTF8(c.name));  // é is no letter A to Z
        // Renaming the file changes the key but not the name stored in the header.
        EXPECT_EQ(file.GetHeaderName(), "COAL");
    }
}

TEST(ObjectFile, UnusableFilesSayWhy)
{
    // The sound file that several cases below damage in one place, so that the reason given can be
    // traced to that one change.
    const Bytes good = ObjectBuilder(C::Cargo, "COAL").Description("Coal").Build();
    Bytes badEncoding = good;
    // The chunk header follows the 16-byte object header and starts with the encoding byte.
    badEncoding[ObjectHeaderSize] = 9;
    Bytes longPayload = good;
    // The four bytes after the encoding hold the payload length, lowest byte first; 0xFF here
    // claims more bytes than this small file has.
    longPayload[ObjectHeaderSize + 1] = 0xFF;
    Bytes badRunLength = Bytes(good.begin(), good.begin() + ObjectHeaderSize);
    Append(badRunLength, MakeRawChunk(1, {0x05, 'a'}));  // a literal run of six with one byte
    const ObjectBuilder coal = ObjectBuilder(C::Cargo, "COAL").Description("Coal");
    const Bytes coalData = coal.Data();
    // 20 of the 31 bytes of the cargo class's fixed part. The checksum is worked out over these 20
    // bytes, so it matches and the size is what gets the file refused.
    const Bytes shortData(coalData.begin(), coalData.begin() + 20);
    Bytes shortFile = ObjectBuilder(coal).Checksum(ObjectChecksum(coal.Header().data(), shortData)).Header();
    Append(shortFile, MakeChunk(CompressionType::Uncompressed, shortData));
    // The payload now ends a byte early, and its last byte trails the chunk.
    Bytes shrunkLength = ObjectBuilder(coal).Encoding(CompressionType::Uncompressed).Build();
    --shrunkLength[ObjectHeaderSize + 1];

    // The reason is a part of the expected message, not the whole of it.
    struct Case { const char* why; Bytes bytes; const char* reason; };
    // The class is the low six bits of the first header byte: 0xE2 & 0x3F = 34, and 0xFF & 0x3F =
    // 63 for the header filled with 0xFF. Neither is an object class.
    const Case cases[] = {
        {"empty file", {}, "shorter than its 16-byte object header"},
        {"cut inside the header", Bytes(good.begin(), good.begin() + 10), "shorter than its 16-byte object header"},
        {"no chunk after the header", Bytes(good.begin(), good.begin() + 16), "ends before this chunk"},
        {"cut inside the chunk header", Bytes(good.begin(), good.begin() + 18), "inside its chunk header"},
        {"cut inside the payload", Bytes(good.begin(), good.end() - 1), "runs past the end of the file"},
        {"payload length past the end", longPayload, "runs past the end of the file"},
        {"invalid encoding", badEncoding, "Invalid compression-type 9 found!"},
        {"malformed run-length data", badRunLength, "runs past the end of the payload"},
        {"checksum that does not match", ObjectBuilder(C::Cargo, "COAL").Checksum(0x12345678).Build(),
         "its checksum 0x12345678 does not match its data (0x"},
        {"length one short", shrunkLength, "does not match its data"},
        {"data shorter than the fixed part", shortFile,
         "its data holds 20 bytes, fewer than the 31 of its class's fixed part"},
        {"class 34", ObjectBuilder(C::Cargo, "X").ClassByte(0xE2).Build(), "class 34"},
        {"empty header",
         [] { Bytes b = ObjectBuilder(C::Cargo, "X").Build(); std::fill_n(b.begin(), 16, 0xFF); return b; }(),
         "class 63"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TempDir dir;
        // Must be in place before the file is read, since reading happens in the constructor.
        LogCapture log;
        const ObjDataFile file(dir.Write("BAD.DAT", c.bytes));
        EXPECT_FALSE(file.IsOk());
        EXPECT_TRUE(Contains(file.GetProblem(), c.reason)) << file.GetProblem();
        EXPECT_TRUE(log.Errors().empty());  // the catalogue says it once, with the file name
    }
    LogCapture log;
    const ObjDataFile missing("/nonexistent/dir/NONE.DAT");
    EXPECT_FALSE(missing.IsOk());
    // The words in brackets are the system's own text for a missing file, so this check depends on
    // the platform and its language.
    EXPECT_TRUE(Contains(missing.GetProblem(), "it cannot be read (No such file or directory)"));
    EXPECT_TRUE(log.Errors().empty());
}

TEST(ObjectFile, DataEndingEarlyKeepsTheEntry)
{
    const ObjectBuilder tracks = ObjectBuilder(C::Track, "TRACK").Description("Track").Byte(7, 1)
                                     .Ref(C::Road, "ROAD1").Ref(C::Tunnel, "TUNNEL");
    const Bytes data = tracks.Data();
    // Takes 4 bytes off the tunnel's 16-byte reference at the end and leaves the fixed part, the
    // string and the road reference whole.
    const Bytes cut(data.begin(), data.end() - 4);
    // Sound as the game sees it (the checksum is over the data as it stands),
    // only shorter than the walk expects.
    Bytes file = ObjectBuilder(tracks).Checksum(ObjectChecksum(tracks.Header().data(), cut)).Header();
    Append(file, MakeChunk(CompressionType::RunLength, cut));
    TempDir dir;
    LogCapture log;
    const ObjDataFile object(dir.Write("TRACK.DAT", file));
    // Still usable, unlike data shorter than the fixed part: the object keeps its description and
    // the references read so far, and only IsComplete tells of the gap.
    ASSERT_TRUE(object.IsOk());
    EXPECT_FALSE(object.IsComplete());
    EXPECT_EQ(object.GetDescription(), "Track");
    EXPECT_EQ(ToNames(object.GetDepends()), Names({"ROAD1"}));  // the tunnel reference was cut off
    EXPECT_TRUE(log.Errors().empty() && log.Warnings().empty());
}

// The game offers a vehicle from its design year and takes it away in its
// obsolete year; the editor says both as the game's object selection does.
TEST(ObjectFile, VehicleYearsAsTheGameWordsThem)
{
    struct Case {
        const char* why;
        ObjectBuilder object;
        uint16_t designed, obsolete;
        const char* text;
    };
    // The years are two-byte fields at 0x114 and 0x116. An obsolete year of 0xFFFF is returned as
    // stored, but the text leaves that half out; two zero years give no text at all. For cargo,
    // whose fixed part is 31 bytes, offset 0x114 = 276 means nothing, so both years must be 0.
    const Case cases[] = {
        {"both years", ObjectBuilder(VehicleClass, "LOCO").Word(0x114, 1955).Word(0x116, 1990), 1955, 1990,
         "Designed 1955, Obsolete 1990"},
        {"never obsolete", ObjectBuilder(VehicleClass, "LOCO").Word(0x114, 1900).Word(0x116, 0xFFFF), 1900, 0xFFFF,
         "Designed 1900"},
        {"no years in the data", ObjectBuilder(VehicleClass, "LOCO"), 0, 0, ""},
        {"not a vehicle", ObjectBuilder(C::Cargo, "COAL"), 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TempDir dir;
        const ObjDataFile file(WriteObjectFile(dir.Path(), c.object));
        ASSERT_TRUE(file.IsOk()) << file.GetProblem();
        EXPECT_EQ(file.GetDesignYear(), c.designed);
        EXPECT_EQ(file.GetObsoleteYear(), c.obsolete);
        EXPECT_EQ(VehicleYearsText(file), c.text);
    }
    // A real object file checks the two offsets against data the builder did not make.
    const ObjDataFile real(RealPath("OG_HGE44.dat"));
    EXPECT_EQ(VehicleYearsText(real), "Designed 1929, Obsolete 1955");
    EXPECT_EQ(VehicleYearsText(real, "\n"), "Designed 1929\nObsolete 1955");  // a line each, as in the details
}
