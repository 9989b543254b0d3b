// Writes the seed corpora of the fuzz targets: fuzz-seeds DIR makes DIR/chunk,
// DIR/objectfile, DIR/savegame, DIR/imagetable, DIR/selectionlist and
// DIR/cataloguecache, one for each target.
#include <cstdio>
#include <string>
#include <vector>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "format/GameDataBlock.h"
#include "format/Block.h"
#include "objects/CatalogueCache.h"
#include "objects/ObjectCatalogue.h"
#include "support/ChunkEncoders.h"
#include "support/DemoGame.h"
#include "support/ImageTableBuilder.h"
#include "support/ObjectBuilder.h"
#include "support/RealSizeWorld.h"
#include "support/SaveBuilder.h"
#include "support/TestFiles.h"

namespace {

namespace C = ObjectClasses;

// Makes the directory along with its parents, so callers need no set-up. The full flag also
// accepts a directory that is already there, which is the case from the second seed on. A seed of
// the same name is replaced.
void WriteSeed(const wxString& dir, const wxString& name, const Bytes& bytes)
{
    wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    FILE* f = std::fopen((dir + "/" + name).utf8_str(), "wb");
    if (!f)
        return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Gives n bytes in stretches of 97: 40 of text, then 57 zeros, so an encoder meets both mixed
// bytes and long runs. The text is 48 characters without its terminator, so it shifts from stretch
// to stretch: byte 97 is text[1], not text[0]. For n = 600 that makes six whole stretches and 18
// more bytes of text.
Bytes Sample(size_t n)
{
    Bytes out;
    static const char text[] = "coal train to the steel works; coal train back. ";
    for (size_t i = 0; out.size() < n; ++i)
        out.push_back(i % 97 < 40 ? uint8_t(text[i % (sizeof text - 1)]) : uint8_t(0));
    return out;
}

void ChunkSeeds(const wxString& dir)
{
    // The same 600 bytes go through the four encodings, so these seeds differ only in how they are
    // packed.
    for (int type = 0; type < 4; ++type)
        WriteSeed(dir, wxString::Format("type%d", type), MakeChunk(CompressionType(type), Sample(600)));
    WriteSeed(dir, "empty", MakeChunk(CompressionType::RunLength, {}));
}

// Objects of every class, each with references where its class has them, in
// every encoding; a few with every step of their class's walk; the real files.
void ObjectSeeds(const wxString& dir)
{
    const std::vector<Dependency> two = {{C::Track, "TRACK1"}, {C::Road, "ROAD1"}};
    for (int c = 0; c < ObjectClassCount; ++c) {
        ObjectBuilder object(c, "SEED" + std::to_string(c));
        // The encodings take turns by class number: classes 0 to 3 get types 0 to 3, and class 4
        // starts again at 0.
        object.Encoding(CompressionType(c % 4)).Description("Seed object " + std::to_string(c));
        // Starts at table 1, so a class with a single string table adds nothing here. In table 1
        // both strings carry the number 1; in later tables the two numbers differ.
        for (int table = 1; table < ObjectClassStringTables(c); ++table)
            object.String(table, "text", uint8_t(table)).String(table, "texte", 1);
        switch (c) {
        case C::ExhaustFx: case C::Signal: case C::Bridge: case C::TrainStation: case C::Track: case C::RoadStation:
        case C::Road: case C::Vehicle: case C::Building: case C::Industry: case C::Region:
            object.Uses(two);
            break;
        // Ground gets a single reference, to a cliff face, in place of the track and road pair
        // used above.
        case C::Ground:
            object.Uses({{C::CliffFace, "CLIFF"}});
            break;
        default:
            break;
        }
        object.ImageTable(2, Bytes(40, 7));
        WriteSeed(dir, wxString::Format("class%02d", c), object.Build());
    }
    const Bytes cargoLists = {1, 10, 20, 30, 40, 50, 60, 0xFF, 0xFF, 2, 0xFF, 0xFF};
    // Ten references to objects of five classes, two of them to other vehicles. The cargo lists
    // stand between EXTRA and SMOKE1, and the order of the calls matters as much as their values.
    WriteSeed(dir, "vehicle-every-step",
              ObjectBuilder(C::Vehicle, "LOCO").Byte(2, 0).Byte(6, 1).Byte(271, 1).Byte(274, 1).Byte(15, 2)
                  .Word(224, 0x40).Byte(281, 1).Byte(346, 0x82).Ref(C::Track, "TRACK").Ref(C::TrackMod, "EXTRA")
                  .Variable(cargoLists).Ref(C::ExhaustFx, "SMOKE1").Ref(C::ExhaustFx, "SMOKE2")
                  .Ref(C::Vehicle, "MATE1").Ref(C::Vehicle, "MATE2").Ref(C::TrackMod, "RACK")
                  .Ref(C::Sound, "START").Ref(C::Sound, "SND1").Ref(C::Sound, "SND2").Build());
    // An empty reference stands between COAL and STEEL, so the walk has to get past a gap to reach
    // the last name.
    WriteSeed(dir, "industry-every-step",
              ObjectBuilder(C::Industry, "MINE").Byte(30, 1).Byte(31, 2).Byte(189, 3).Variable({0xFF, 0xFF, 0xFF})
                  .Variable({3, 0xFF, 0xFF, 0xFF, 0, 1, 0xFF, 0}).Variable({1, 2, 3, 4, 0xFF})
                  .Variable({5, 0xFF, 0xFF}).Variable({0xFF, 0xFF, 0xFF}).Ref(C::Cargo, "COAL").Variable(EmptyRef())
                  .Ref(C::Cargo, "STEEL").Build());
    // Filled and empty references alternate: GOODS, empty, COAL, empty.
    WriteSeed(dir, "building-every-step",
              ObjectBuilder(C::Building, "HOUSE").Byte(6, 2).Byte(7, 2)
                  .Variable({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 7, 8, 0xFF, 0xFF}).Ref(C::Cargo, "GOODS")
                  .Variable(EmptyRef()).Ref(C::Cargo, "COAL").Variable(EmptyRef()).Build());
    WriteSeed(dir, "exhaust-every-step",
              ObjectBuilder(C::ExhaustFx, "SMOKE").Byte(30, 2).Variable({1, 2, 3, 4, 0xFF, 0xFF}).Ref(C::Sound, "SND1")
                  .Ref(C::Sound, "SND2").Build());
    WriteSeed(dir, "region-every-step",
              ObjectBuilder(C::Region, "REGION").Byte(8, 1).Ref(C::Cargo, "COAL").Ref(C::Building, "HOUSE1")
                  .Variable({0xFF}).Build());
    // Besides its cliff face this one refers to DIRT, an object of its own class, which the ground
    // seed from the loop does not.
    WriteSeed(dir, "ground-with-replacement",
              ObjectBuilder(C::Ground, "GRASS").Byte(5, 0x03).Ref(C::CliffFace, "CLIFF").Ref(C::Ground, "DIRT")
                  .Build());
    WriteSeed(dir, "road-station-with-cargo",
              ObjectBuilder(C::RoadStation, "STOP").Byte(32, 1).Byte(11, 0x04).Ref(C::Road, "ROAD1")
                  .Ref(C::Cargo, "PASS").Build());

    // Real files go in unchanged, with header and encoding as they are. With no such files at hand
    // the loop adds nothing.
    for (const wxString& name : RealObjectFiles())
        WriteSeed(dir, name, ReadAll(RealPath(name)));
}

// A full-size save that encodes small: a game state of zeros but for what
// the editor reads, a one-colour preview, and the packing encodings.
SaveBuilder CompactSave()
{
    SaveBuilder save;
    // Going through size 0 empties the chunk first, so that the growth to full size starts from
    // nothing.
    save.DecodedSize(SaveChunkId::GameState, 0).DecodedSize(SaveChunkId::GameState, GameState::Newer.size);
    save.GameStateBytes(GameState::FixFlagsOffset, {0x03, 0x00}).FillPreview(84).TileElements(64);
    // The long runs of zeros in the table and the game state are what these encodings shrink,
    // which keeps the seed small although it decodes to full size.
    save.Encoding(SaveChunkId::Details, CompressionType::RunLength)
        .Encoding(SaveChunkId::ObjectTable, CompressionType::RunLengthRepeat)
        .Encoding(SaveChunkId::GameState, CompressionType::RunLengthRepeat);
    return save;
}

// Objects that the save fuzz target's catalogue holds, one it does not, one
// under a class byte of no class; two named companies with vehicle flags.
SaveBuilder& WithObjectsAndCompanies(SaveBuilder& save, const GameStateLayout& layout)
{
    // 0x97 is 0x80 | 0x17, the form in which the fuzz target's catalogue builds its vehicle
    // headers; 0xD7 has the same low six bits with 0x40 added. The low six bits of 0x3F give 63,
    // which is no class.
    save.SlotObject(389, 0x97, "LOCO1").SlotObject(390, 0x97, "BUS1").SlotObject(391, 0xD7, "OGTRAM")
        .SlotObject(392, 0x97, "GHOST").SlotObject(337, 0x91, "TRACKST").SlotObject(170, 0x85, "WATER1")
        .SlotObject(204, 0x88, "COAL").SlotObject(500, 0x3F, "ODD");
    const char* names[] = {"Kestrin Rail", "Coal & Co"};
    for (size_t c = 0; c < 2; ++c) {
        // The stride and the place of the strings come from the layout, so the caller must pass
        // the one whose size the game state chunk was given.
        const size_t record = GameState::CompaniesOffset + c * layout.companyStride;
        // Ids count down from the last user string: company 0 takes the very last and company 1
        // the one before it, so the end of the string table is reached as well. The id is stored
        // low byte first.
        const uint16_t id = uint16_t(GameState::FirstUserStringId + GameState::UserStringCount - 1 - c);
        save.GameStateBytes(record, {uint8_t(id), uint8_t(id >> 8)});
        // 0x05 sets bits 0 and 2 for the first company, 0x22 bits 1 and 5 for the second, so their
        // vehicles differ.
        save.GameStateBytes(record + GameState::VehicleFlagsOffset, {c == 0 ? uint8_t(0x05) : uint8_t(0x22)});
        const std::string name = names[c];
        // The name is written without a terminator; the zeros that CompactSave leaves in the game
        // state end it.
        save.GameStateBytes(layout.userStringsOffset + (id - GameState::FirstUserStringId) * GameState::UserStringSize,
                            Bytes(name.begin(), name.end()));
    }
    return save;
}

void SaveSeeds(const wxString& dir)
{
    WriteSeed(dir, "plain", CompactSave().Build());

    // Needs a named builder: WithObjectsAndCompanies takes and returns a reference, to which a
    // temporary cannot be bound.
    SaveBuilder objects = CompactSave();
    WriteSeed(dir, "objects-and-companies", WithObjectsAndCompanies(objects, GameState::Newer).Build());

    SaveBuilder older = CompactSave();
    // Sizes the game state anew for the older layout. This has to come before the companies are
    // written, as their offsets are those of that layout.
    older.DecodedSize(SaveChunkId::GameState, 0).DecodedSize(SaveChunkId::GameState, GameState::Older.size);
    WriteSeed(dir, "older-layout", WithObjectsAndCompanies(older, GameState::Older).Build());

    SaveBuilder packed = CompactSave();
    // The first object leaves its encoding to the builder's default and the second asks for none,
    // so a packed object is seen both ways.
    packed.AddPackedObject(ObjectHeaderBytes(0x17, "MYTRAIN"), Bytes(100, 1))
        .AddPackedObject(ObjectHeaderBytes(0x08, "MYCARGO"), Bytes(40, 2), CompressionType::Uncompressed);
    WriteSeed(dir, "packed-objects", packed.Build());

    WriteSeed(dir, "wrong-checksum-and-more", CompactSave().WrongChecksum().Trailing({1, 2, 3}).Build());
    WriteSeed(dir, "no-checksum", CompactSave().NoChecksum().Build());
    // Asks again for the encodings of two chunks, while the game state stays with the one
    // CompactSave chose.
    WriteSeed(dir, "game-encodings", CompactSave()
                                         .Encoding(SaveChunkId::Details, CompressionType::Rotate)
                                         .Encoding(SaveChunkId::ObjectTable, CompressionType::Rotate)
                                         .Build());
}

// As large as a real save: the demo's, on a map of a real game's size. The
// compact saves above decode to full size too, and are quicker to run.
bool RealSizeSaveSeed(const wxString& dir)
{
    const TempDir demo;
    wxString problem = WriteDemoGame(demo.Path());
    // The world is grown only if the demo was written. An empty result covers both failures, and
    // the text in problem tells them apart: it is still empty if only the growing failed.
    const Bytes save = problem.empty() ? WithRealSizeWorld(demo.Path() + "/Saves/DEMO.SV5") : Bytes();
    if (save.empty()) {
        if (problem.empty())
            problem = "it does not read back";
        std::fprintf(stderr, "fuzz-seeds: the demo's saved game cannot be made: %s\n",
                     static_cast<const char*>(problem.utf8_str()));
        return false;
    }
    WriteSeed(dir, "demo-real-size", save);
    return true;
}

// The image table fuzz target takes a class byte and decoded object data: the
// real files' data, and built tables of every kind of entry in the classes
// whose pictures draw them.
void ImageTableSeeds(const wxString& dir)
{
    // Puts the class number in front of the decoded data, with no object header and no chunk
    // around it. The target takes that byte modulo the number of classes, so a valid class comes
    // through unchanged.
    auto seed = [&dir](const wxString& name, const ObjectBuilder& object) {
        Bytes bytes = {uint8_t(object.GetObjectClass())};
        Append(bytes, object.Data());
        WriteSeed(dir, name, bytes);
    };
    // The first image is 3 by 2 and so lists six pixels. The run-length one has three rows, the
    // middle one without a single run.
    const Bytes everyKind = ImageTableBuilder()
                                .Plain(3, 2, {1, 2, 3, 0, 5, 6}, -1, -2)
                                .RunLength(6, {{{1, {9, 9}}, {4, {8}}}, {}, {{0, {0, 4}}}}, -3, -3)
                                .Duplicate(5, 6)
                                .Plain(2, 1, {0, 246}, 0, 0, 0x00)
                                .Colours(10, {{1, 2, 3}, {4, 5, 6}})
                                .Build();
    seed("tunnel-every-kind", ObjectBuilder(C::Tunnel, "TUNNEL").Tail(everyKind));
    ImageTableBuilder many;
    // 110 entries, so that some lie past 100, yet all are within the 160 the target decodes. The
    // last two arguments run from -2 to 2 and from -1 to 1, so negative, zero and positive values
    // all occur: k = 4 gives 2 and 0.
    for (int k = 0; k < 110; ++k)
        many.Plain(2, 2, {uint8_t(k), 7, 246, 0}, k % 5 - 2, k % 3 - 1);
    seed("track-mod", ObjectBuilder(C::TrackMod, "CATENARY").Byte(4, 1).Tail(many.Build()));
    seed("street-lights", ObjectBuilder(C::StreetLight, "LIGHTS").Tail(many.Build()));
    seed("building", ObjectBuilder(C::Building, "HOUSE").Byte(6, 2).Byte(7, 1)
                         .Variable({5, 7, 0, 0, 0, 0, 1, 0, 0xFF}).Variable(EmptyRef()).Variable(EmptyRef())
                         .Variable(EmptyRef()).Variable(EmptyRef()).Tail(many.Build()));
    ObjectBuilder vehicle(C::Vehicle, "TRAIN");
    vehicle.Byte(2, 3).Byte(4, 2).Variable({0, 0});
    const uint8_t cars[2][6] = {{10, 10, 0, 0, 0, 0}, {8, 8, 0, 0, 0x81, 0}};
    const uint8_t bodies[2][8] = {{8, 0, 1, 1, 1, 1, 40, 0x01}, {16, 0, 1, 1, 1, 1, 24, 0x03}};
    // One flat loop fills both tables. The car rows are six bytes and lie back to back: i = 7
    // writes cars[1][1] to 0x2B. The body rows are eight bytes, hence the check on i, and start 30
    // bytes apart, at 0x3C and 0x5A.
    for (size_t i = 0; i < 12; ++i) {
        vehicle.Byte(0x24 + i, cars[i / 6][i % 6]);
        if (i < 8)
            vehicle.Byte(0x3C + i, bodies[0][i]).Byte(0x3C + 30 + i, bodies[1][i]);
    }
    vehicle.Byte(0xB4, 1).Byte(0xB5, 0x01);
    ImageTableBuilder vehicleImages;
    // The first pixel is k, so the 48 images all differ; the second row is empty.
    for (int k = 0; k < 48; ++k)
        vehicleImages.RunLength(4, {{{0, {uint8_t(k), 246}}, {3, {203}}}, {}}, -2, -1);
    seed("vehicle", vehicle.Tail(vehicleImages.Build()));

    for (const wxString& name : RealObjectFiles()) {
        const Bytes file = ReadAll(RealPath(name));
        // The stream starts behind the object header, where the chunk begins, and reads from
        // file's own memory, so file must outlive it.
        wxMemoryInputStream in(file.data() + ObjectHeaderSize, file.size() - ObjectHeaderSize);
        const Block chunk(in);
        Bytes bytes = {uint8_t(HeaderClass(file.data()))};
        Append(bytes, chunk.GetData());
        WriteSeed(dir, name, bytes);
    }
}

// A list of objects of the three kinds of class, with the escapes, comments
// and line ends a list may have, and one with lines that name no object.
void SelectionListSeeds(const wxString& dir)
{
    // The last line has a class in lower case, only two columns, a bare line feed and an escape
    // followed by B, itself a hex digit: \x5C must end after two digits.
    const std::string good = "\xEF\xBB\xBF# kestrin-selection 1\r\n# class\theader name\tfile name\tdescription\r\n"
                             "Sounds\tSND1\tSND1\tWhistle\r\nCurrencies\tCURRDOLL\tCURRDOLL\tDollars\r\n"
                             "Vehicles\tOGHGE44\tOG_HGE44\t4/4 Caiman\r\nvehicles\tA\\x5CB\\x1B\xC3\xA9\n";
    WriteSeed(dir, "good", Bytes(good.begin(), good.end()));
    // The heading is sound, so the list is not refused whole. The four lines then fail in
    // different ways: no name, an unknown class, a name of eleven characters and an unknown
    // escape.
    const std::string bad = "# kestrin-selection 1\nVehicles\nTrams\tX\nVehicles\tTOOLONGNAME\nVehicles\tA\\q\n";
    WriteSeed(dir, "bad", Bytes(bad.begin(), bad.end()));
}

// The caches start-up would keep for the demo game, for the real objects
// alone, and for an empty directory.
void CatalogueCacheSeeds(const wxString& dir)
{
    const TempDir demo, real, empty;
    WriteDemoGame(demo.Path());
    WriteRealObjData(real, RealObjectFiles());
    // The directory exists but holds nothing, which gives a cache without records.
    wxMkdir(empty.File("ObjData"));
    const struct {
        const char* name;
        wxString gameDir;
    } games[] = {{"demo", demo.Path()}, {"real", real.Path()}, {"empty", empty.Path()}};
    wxLogNull quiet;  // the demo's objects that are left out on purpose
    for (const auto& game : games) {
        // A fresh cache for each game, so that no records carry over from the one before. The
        // catalogue must be read first, since the file is written from its entries.
        CatalogueCache cache;
        const ObjectCatalogue catalogue = ReadListedCatalogue(ReadObjDataListing(game.gameDir), &cache);
        const std::vector<uint8_t> bytes = cache.Serialize(catalogue);
        WriteSeed(dir, game.name, Bytes(bytes.begin(), bytes.end()));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    wxInitializer wx;
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz-seeds DIR\n");
        return 1;
    }
    const wxString root = wxString::FromUTF8(argv[1]);
    ChunkSeeds(root + "/chunk");
    ObjectSeeds(root + "/objectfile");
    SaveSeeds(root + "/savegame");
    ImageTableSeeds(root + "/imagetable");
    SelectionListSeeds(root + "/selectionlist");
    CatalogueCacheSeeds(root + "/cataloguecache");
    // Comes last, so if the demo cannot be made the other corpora are already written; the exit
    // status is then 1.
    return RealSizeSaveSeed(root + "/savegame") ? 0 : 1;
}
