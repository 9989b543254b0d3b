// Damaged files derived systematically from sound ones: cut at every chunk
// boundary and inside every header and payload, a chunk header byte flipped,
// every invalid encoding, lengths past the end and huge, malformed payloads,
// chunks too short for what is read from them, files of another kind. A
// saved game is refused with one error, an object file is left out of the
// catalogue with one line; the file stays as it was; and reading takes no
// more memory than reading the sound file does, plus the damaged file's size.
// Damaged image tables (each record field out of range, rows and runs past
// the end, cut tables) give no picture, and drawing takes no more memory than
// the picture of the sound object; a damaged entry is refused before any
// of its pixels is allocated.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include <wx/filename.h>
#include <wx/mstream.h>

#include "format/Block.h"
#include "format/ByteReader.h"
#include "format/GameDataBlock.h"
#include "format/Header2Block.h"
#include "format/ObjDataListBlock.h"
#include "format/SaveGameFile.h"
#include "objects/ObjectCatalogue.h"
#include "objects/ObjectPicture.h"
#include "support/ImageTableBuilder.h"
#include "support/ObjectBuilder.h"
#include "support/SaveBuilder.h"
#include "heapmeter/HeapMeter.h"
#include "support/TestFiles.h"


namespace {

namespace C = ObjectClasses;

// What the buffers of a file stream and the messages may take besides.
constexpr size_t HeapSlack = 64 * 1024;

// The heap a read takes at its peak, above what was in use before.
size_t PeakDuring(const std::function<void()>& read)
{
    const size_t before = HeapInUse();
    ResetHeapPeak();
    read();
    return HeapPeak() - before;
}

// Where a chunk stands: a packed object or an object file has 16 raw bytes
// before its chunk header.
struct ChunkAt {
    std::string label;  // as the messages name it
    size_t start, headerOffset, payloadOffset, payloadSize;
    size_t End() const { return payloadOffset + payloadSize; }
};

struct Damage {
    std::string what;
    Bytes bytes;
    std::string inMessage;  // what the message must say; empty: only that there is one
};

Bytes WithByte(Bytes bytes, size_t offset, uint8_t value)
{
    bytes.at(offset) = value;
    return bytes;
}

Bytes WithLength(Bytes bytes, const ChunkAt& chunk, uint32_t length)
{
    for (size_t i = 0; i < 4; ++i)
        bytes.at(chunk.headerOffset + 1 + i) = uint8_t(length >> (8 * i));
    return bytes;
}

// The file with the chunk's header and payload replaced.
Bytes WithChunk(const Bytes& bytes, const ChunkAt& chunk, uint8_t type, const Bytes& payload)
{
    Bytes out(bytes.begin(), bytes.begin() + long(chunk.headerOffset));
    Append(out, MakeRawChunk(type, payload));
    out.insert(out.end(), bytes.begin() + long(chunk.End()), bytes.end());
    return out;
}

std::string At(const ChunkAt& chunk, const char* what, size_t n = 0)
{
    return chunk.label + ": " + what + (n ? " " + std::to_string(n) : std::string());
}

// Cuts at the start of every chunk, at every byte of its raw header and its
// chunk header, and at the first, the middle and the last byte of its payload.
void AddCuts(std::vector<Damage>& out, const Bytes& bytes, const std::vector<ChunkAt>& chunks)
{
    for (const ChunkAt& chunk : chunks) {
        for (size_t at = chunk.start; at < chunk.payloadOffset; ++at)
            out.push_back({At(chunk, "cut in its headers at byte", at), Truncated(bytes, at), ""});
        if (chunk.payloadSize == 0)
            continue;
        for (size_t at : {chunk.payloadOffset + 1, chunk.payloadOffset + chunk.payloadSize / 2, chunk.End() - 1})
            out.push_back({At(chunk, "cut in its payload at byte", at), Truncated(bytes, at), chunk.label});
    }
}

// Each byte of each chunk header with every bit flipped.
void AddHeaderFlips(std::vector<Damage>& out, const Bytes& bytes, const std::vector<ChunkAt>& chunks)
{
    for (const ChunkAt& chunk : chunks)
        for (size_t i = 0; i < ChunkHeaderSize; ++i) {
            const size_t at = chunk.headerOffset + i;
            out.push_back({At(chunk, "header byte flipped:", i), WithByte(bytes, at, uint8_t(~bytes[at])),
                           i == 0 ? "Invalid compression-type" : ""});
        }
}

// Every invalid encoding byte on the first chunk, and the first, a middle and
// the last of them on every other one.
void AddInvalidEncodings(std::vector<Damage>& out, const Bytes& bytes, const std::vector<ChunkAt>& chunks)
{
    for (size_t c = 0; c < chunks.size(); ++c) {
        for (unsigned type = MaxCompressionType + 1; type <= 0xFF; ++type) {
            if (c > 0 && type != 4 && type != 0x80 && type != 0xFF)
                continue;
            out.push_back({At(chunks[c], "encoding", type), WithByte(bytes, chunks[c].headerOffset, uint8_t(type)),
                           chunks[c].label + ": Invalid compression-type " + std::to_string(type) + " found!"});
        }
    }
}

// Payload lengths just past the end of the file, far past it, and huge.
void AddLengths(std::vector<Damage>& out, const Bytes& bytes, const std::vector<ChunkAt>& chunks)
{
    for (const ChunkAt& chunk : chunks) {
        const uint32_t remaining = uint32_t(bytes.size() - chunk.payloadOffset);
        for (uint32_t length : {remaining + 1, remaining + 100000, 0x7FFFFFFFu, 0xFFFFFFFFu})
            out.push_back({At(chunk, "payload length", length), WithLength(bytes, chunk, length),
                           chunk.label + ": its payload of " + std::to_string(length) + " bytes runs past the end"});
    }
}

// Every way a payload can be malformed, in place of each chunk's payload.
void AddMalformedPayloads(std::vector<Damage>& out, const Bytes& bytes, const std::vector<ChunkAt>& chunks)
{
    struct Bad { uint8_t type; Bytes payload; const char* reason; };
    const Bad bad[] = {
        {1, {0x05, 1, 2}, "a literal run at payload byte 0 runs past the end of the payload"},
        {1, {0x00, 7, 0x80}, "a repeated run at payload byte 2 has no byte to repeat"},
        {2, {0x04, 0xFF, 1, 0x00, 0x00, 0x00}, "a back-reference at byte 2 reaches before the start of the output"},
        {2, {0x02, 0xFF, 1, 0xFF}, "an escape byte ends the repeat-coded data"},
        {2, {0x05, 1, 2}, "a literal run at payload byte 0 runs past the end of the payload"},
    };
    for (const ChunkAt& chunk : chunks)
        for (const Bad& b : bad)
            out.push_back({At(chunk, b.reason), WithChunk(bytes, chunk, b.type, b.payload),
                           chunk.label + ": " + b.reason});
}

std::vector<Damage> ChunkDamage(const Bytes& bytes, const std::vector<ChunkAt>& chunks)
{
    std::vector<Damage> out;
    AddCuts(out, bytes, chunks);
    AddHeaderFlips(out, bytes, chunks);
    AddInvalidEncodings(out, bytes, chunks);
    AddLengths(out, bytes, chunks);
    AddMalformedPayloads(out, bytes, chunks);
    return out;
}

// A full-size save that encodes small, in the game's encodings, with a packed
// object: a game state of zeros but for the layout's fix flags.
SaveBuilder SoundSave()
{
    SaveBuilder save;
    save.DecodedSize(SaveChunkId::GameState, 0).DecodedSize(SaveChunkId::GameState, GameState::Newer.size);
    save.GameStateBytes(GameState::FixFlagsOffset, {0x03, 0x00}).FillPreview(84).TileElements(64);
    save.AddPackedObject(ObjectHeaderBytes(0x17, "MYTRAIN"), Bytes(300, 1));
    return save;
}

std::vector<ChunkAt> ChunksOf(const SaveLayout& layout)
{
    std::vector<ChunkAt> chunks;
    for (size_t i = 0; i < layout.chunks.size(); ++i) {
        const SaveLayout::Chunk& c = layout.chunks[i];
        const std::string role = c.role == ChunkRole::PackedObject ? std::string("packed object 1 of 1")
                                                                   : std::string(ChunkRoleName(c.role).utf8_str());
        chunks.push_back({"chunk " + std::to_string(i + 1) + " (" + role + ")", c.start, c.headerOffset,
                          c.payloadOffset, c.payloadSize});
    }
    return chunks;
}

std::vector<Damage> SaveDamage(const Bytes& sound, const SaveLayout& layout)
{
    const std::vector<ChunkAt> chunks = ChunksOf(layout);
    std::vector<Damage> out = ChunkDamage(sound, chunks);
    auto shorter = [&](SaveChunkId id, const ChunkAt& chunk, size_t size) {
        out.push_back({At(chunk, "decoded to", size), SoundSave().DecodedSize(id, size).Build(),
                       chunk.label + ": it holds " + std::to_string(size) + " bytes"});
    };
    struct Short { SaveChunkId id; size_t chunk; size_t needed; };
    for (const Short& s : {Short{SaveChunkId::Header, 0, SaveGameFile::HeaderFieldsSize},
                           Short{SaveChunkId::Details, 1, Header2Block::MinimumSize},
                           Short{SaveChunkId::ObjectTable, 3, ObjDataListBlock::MinimumSize},
                           Short{SaveChunkId::GameState, 4, GameState::FixFlagsOffset + 2},
                           Short{SaveChunkId::GameState, 4, GameState::Newer.size}})
        for (size_t size : {size_t(0), s.needed - 1})
            shorter(s.id, chunks[s.chunk], size);
    out.push_back({"file type 1", SoundSave().FileType(1).Build(), "GAME.SV5: This filetype is not yet supported!"});
    for (int type : {2, 3, 4, 0xFF})
        out.push_back({"file type " + std::to_string(type), SoundSave().FileType(uint8_t(type)).Build(),
                       "it is not a saved game (its header says file type " + std::to_string(type)});
    for (int flags : {0x00, 0x01, 0x02, 0x04, 0x07, 0xF7})
        out.push_back({"flags " + std::to_string(flags), SoundSave().Flags(uint8_t(flags)).Build(),
                       "it is not a saved game (its header flags"});
    out.push_back({"one packed object fewer than counted", SoundSave().PackedCount(2).Build(), ""});
    out.push_back({"a packed object not counted", SoundSave().PackedCount(0).Build(), ""});
    return out;
}

}  // namespace

TEST(MalformedSweep, DamagedSavesAreRefusedWithOneErrorAndLeftAsTheyWere)
{
    SaveLayout layout;
    const Bytes sound = SoundSave().Build(&layout);
    TempDir dir;
    const wxString path = dir.Write("GAME.SV5", sound);
    size_t soundPeak = 0;
    {
        LogCapture log;
        soundPeak = PeakDuring([&] { ASSERT_TRUE(SaveGameFile(path, EmptyCatalogue()).IsOk()); });
    }

    const std::vector<Damage> damage = SaveDamage(sound, layout);
    for (const Damage& d : damage) {
        SCOPED_TRACE(d.what);
        dir.Write("GAME.SV5", d.bytes);
        LogCapture log;
        bool ok = true;
        const size_t peak = PeakDuring([&] { ok = SaveGameFile(path, EmptyCatalogue()).IsOk(); });
        EXPECT_LE(peak, soundPeak + d.bytes.size() + HeapSlack);
        ASSERT_TRUE(ReadAll(path) == d.bytes);
        ASSERT_FALSE(ok);
        ASSERT_EQ(log.Errors().size(), 1u);
        const wxString& error = log.Errors()[0];
        // A scenario gets the words the editor has for it.
        EXPECT_TRUE(error.StartsWith("Cannot open GAME.SV5: ") || error == "GAME.SV5: This filetype is not yet supported!")
            << error;
        EXPECT_TRUE(Contains(error, wxString::FromUTF8(d.inMessage))) << error;
    }
    EXPECT_GT(damage.size(), 400u);
}

namespace {

// The object as a file of one chunk behind its 16-byte header.
std::vector<ChunkAt> ChunksOfObject(const Bytes& bytes)
{
    const size_t payload = ObjectHeaderSize + ChunkHeaderSize;
    return {{"", 0, ObjectHeaderSize, payload, bytes.size() - payload}};
}

// The object's chunk with data cut to size, under a checksum that matches it.
Bytes WithDataCut(const Bytes& bytes, const Bytes& data, size_t size)
{
    const Bytes cut(data.begin(), data.begin() + long(size));
    Bytes file(bytes.begin(), bytes.begin() + long(ObjectHeaderSize));
    const uint32_t checksum = ObjectDataChecksum(file.data(), cut.data(), cut.size());
    for (size_t i = 0; i < 4; ++i)
        file[HeaderChecksumOffset + i] = uint8_t(checksum >> (8 * i));
    Append(file, MakeChunk(CompressionType::Uncompressed, cut));
    return file;
}

std::vector<Damage> ObjectDamage(const Bytes& sound, const Bytes& data, int objectClass)
{
    std::vector<Damage> out;
    for (Damage& d : ChunkDamage(sound, ChunksOfObject(sound))) {
        // The messages have no chunk label: the catalogue names the file.
        if (d.inMessage.rfind(": ", 0) == 0)
            d.inMessage.erase(0, 2);
        out.push_back(std::move(d));
    }
    // The header's class byte, name and checksum are part of the checksum;
    // its three flag bytes are not, and the game takes any value there.
    for (size_t i = 0; i < ObjectHeaderSize; ++i) {
        if (i >= 1 && i < HeaderNameOffset)
            continue;
        out.push_back({"object header byte flipped: " + std::to_string(i), WithByte(sound, i, uint8_t(~sound[i])),
                       ""});
    }
    for (int classByte : {34, 40, 63, 0x80 | 34, 0xFF})
        out.push_back({"class byte " + std::to_string(classByte), WithByte(sound, 0, uint8_t(classByte)),
                       "which is no object class"});
    const size_t fixed = size_t(ObjectClassFixedSize(objectClass));
    for (size_t size : {size_t(0), fixed / 2, fixed - 1})
        out.push_back({"data of " + std::to_string(size) + " bytes", WithDataCut(sound, data, size),
                       "its data holds " + std::to_string(size) + " bytes, fewer than the"});
    return out;
}

struct SoundObject {
    std::string name;
    Bytes bytes;
    Bytes data;  // decoded
    int objectClass;
};

std::vector<SoundObject> SoundObjects()
{
    std::vector<SoundObject> objects;
    const ObjectBuilder built[] = {
        ObjectBuilder(C::Cargo, "COAL").Description("Coal").Encoding(CompressionType::Uncompressed),
        ObjectBuilder(C::Track, "TRACK").Description("Track").Uses({{C::Road, "ROAD1"}, {C::Tunnel, "TUNNEL"}})
            .Encoding(CompressionType::RunLength).ImageTable(1, Bytes(100, 3)),
        ObjectBuilder(C::Vehicle, "LOCO").Description("Loco").Uses({{C::Track, "TRACK"}})
            .Encoding(CompressionType::RunLengthRepeat).ImageTable(2, Bytes(64, 9)),
        ObjectBuilder(C::Region, "REGION").Description("Region").Uses({{C::Cargo, "COAL"}})
            .Encoding(CompressionType::Rotate),
    };
    for (const ObjectBuilder& object : built)
        objects.push_back({std::string(object.GetFileName().utf8_str()), object.Build(), object.Data(),
                           object.GetObjectClass()});
    for (const char* file : {"OG_COAL.dat", "OG_BUSSTOP.dat", "OG_TUNNEL1.dat", "OG_TRAM2.dat"}) {
        const Bytes bytes = ReadAll(RealPath(file));
        wxMemoryInputStream in(bytes.data() + ObjectHeaderSize, bytes.size() - ObjectHeaderSize);
        const Block chunk(in);
        objects.push_back({file, bytes, chunk.GetData(), HeaderClass(bytes.data())});
    }
    return objects;
}

}  // namespace

TEST(MalformedSweep, DamagedObjectFilesAreLeftOutWithOneLineAndLeftAsTheyWere)
{
    size_t variants = 0;
    for (const SoundObject& object : SoundObjects()) {
        SCOPED_TRACE(object.name);
        TempDir game;
        ASSERT_TRUE(wxFileName::Mkdir(game.File("ObjData")));
        const wxString name = wxString::FromUTF8(object.name);
        const wxString path = game.Write("ObjData/" + name, object.bytes);
        size_t soundPeak = 0;
        {
            LogCapture log;
            soundPeak = PeakDuring([&] { ASSERT_EQ(ReadCatalogueOf(game.Path()).GetCount(), 1u); });
            ASSERT_TRUE(log.Warnings().empty());
        }
        for (const Damage& d : ObjectDamage(object.bytes, object.data, object.objectClass)) {
            SCOPED_TRACE(d.what);
            ++variants;
            game.Write("ObjData/" + name, d.bytes);
            LogCapture log;
            size_t kept = 1, leftOut = 0;
            const size_t peak = PeakDuring([&] {
                const ObjectCatalogue catalogue = ReadCatalogueOf(game.Path());
                kept = catalogue.GetCount();
                leftOut = catalogue.GetLeftOut().size();
            });
            EXPECT_LE(peak, soundPeak + d.bytes.size() + HeapSlack);
            ASSERT_TRUE(ReadAll(path) == d.bytes);
            EXPECT_EQ(kept, 0u);
            EXPECT_EQ(leftOut, 1u);
            EXPECT_TRUE(log.Errors().empty());
            ASSERT_EQ(log.Warnings().size(), 1u);
            const wxString& line = log.Warnings()[0];
            EXPECT_TRUE(line.StartsWith(name + " is left out of the object list: ")) << line;
            EXPECT_TRUE(Contains(line, wxString::FromUTF8(d.inMessage))) << line;
        }
    }
    EXPECT_GT(variants, 1000u);
}

namespace {

struct DamagedTable {
    std::string what;
    Bytes data;
    bool tableRefused;  // otherwise entry is refused
    size_t entry;
};

Bytes WithU32(Bytes data, size_t at, uint32_t value, size_t width)
{
    for (size_t i = 0; i < width; ++i)
        data.at(at + i) = uint8_t(value >> (8 * i));
    return data;
}

// Entries whose records are damaged field by field: the first, the last and
// those the picture draws.
std::vector<size_t> EntriesToDamage(const ImageTable& table, int objectClass)
{
    std::vector<size_t> entries = {0, table.GetCount() - 1};
    if (objectClass == C::Tunnel && table.GetCount() > 1)
        entries.push_back(1);
    if (objectClass == C::Vehicle)
        entries.push_back(6);
    return entries;
}

// Every field of a record out of range; every row offset and run of a
// run-length entry past the end or beyond its width; cut tables.
std::vector<DamagedTable> TableDamage(const ObjectImages& sound)
{
    using namespace ImageLayout;
    const ImageTable& table = sound.GetTable();
    const Bytes& data = sound.GetData();
    const size_t records = table.GetStart() + HeaderSize;
    const size_t pixels = records + RecordSize * table.GetCount();
    const uint32_t pixelSize = uint32_t(table.GetPixelDataSize());
    std::vector<DamagedTable> out;
    for (size_t k : EntriesToDamage(table, sound.GetObjectClass())) {
        const size_t record = records + RecordSize * k;
        const std::string entry = "entry " + std::to_string(k) + " ";
        for (uint32_t offset : {pixelSize + 1, 0xFFFFFFFFu, 0x80000000u})
            out.push_back({entry + "offset " + std::to_string(offset), WithU32(data, record + RecordOffset, offset, 4),
                           false, k});
        for (size_t field : {RecordWidth, RecordHeight})
            for (uint32_t side : {0xFFFFu, 0x8000u, 4097u, 0x7FFFu})
                out.push_back({entry + "side " + std::to_string(field) + " " + std::to_string(side),
                               WithU32(data, record + field, side, 2), false, k});
        if (!table.GetEntry(k).IsRunLength())
            out.push_back({entry + "plain at the end", WithU32(data, record + RecordOffset, pixelSize, 4), false, k});
        if (k == 0)
            out.push_back({entry + "duplicate", WithU32(data, record + RecordFlags, ImageFlags::Duplicate, 2), false, k});
        if (!table.GetEntry(k).IsRunLength())
            continue;
        const size_t image = pixels + table.GetEntry(k).offset;
        const size_t rowEnd = pixelSize - table.GetEntry(k).offset;
        for (int y : {0, table.GetEntry(k).height - 1}) {
            const size_t row = image + 2 * size_t(y);
            const std::string where = entry + "row " + std::to_string(y) + " ";
            out.push_back({where + "offset past the end", WithU32(data, row, uint32_t(rowEnd), 2), false, k});
            out.push_back({where + "offset at the last byte", WithU32(data, row, uint32_t(rowEnd - 1), 2), false, k});
            const size_t run = image + GetU16LE(&data[row]);
            out.push_back({where + "run beyond the width", WithU32(data, run + 1, 0xFF, 1), false, k});
            out.push_back({where + "run of 127", WithU32(data, run, 0x7F | (data[run] & 0x80), 1), false, k});
        }
    }
    const size_t cuts[] = {table.GetStart(), table.GetStart() + 4, records - 1, records + RecordSize / 2,
                           pixels - 1, pixels, pixels + pixelSize / 2, data.size() - 1};
    for (size_t cut : cuts)
        out.push_back({"cut at " + std::to_string(cut), Truncated(data, cut), true, 0});
    Bytes longer = data;
    longer.push_back(0);
    out.push_back({"one byte more", longer, true, 0});
    for (uint32_t count : {uint32_t(table.GetCount() + 1), uint32_t(table.GetCount() - 1), 0x10000000u, 0xFFFFFFFFu})
        out.push_back({"count " + std::to_string(count), WithU32(data, table.GetStart(), count, 4), true, 0});
    for (uint32_t size : {pixelSize + 1, pixelSize - 1, 0xFFFFFFFFu})
        out.push_back({"pixel size " + std::to_string(size), WithU32(data, table.GetStart() + 4, size, 4), true, 0});
    return out;
}

std::vector<ObjectImages> SoundTables()
{
    std::vector<ObjectImages> sound;
    for (const char* file : {"OG_TUNNEL1.dat", "OG_BUSSTOP.dat", "OG_TRAM2.dat"})
        sound.emplace_back(RealPath(file));
    const ImageTableBuilder table = ImageTableBuilder()
                                        .RunLength(4, {{{0, {5, 6}}, {3, {7}}}, {}})
                                        .Plain(2, 2, {1, 2, 3, 4})
                                        .Duplicate(1, 1)
                                        .Colours(20, {{1, 2, 3}});
    sound.emplace_back(C::Tunnel, ObjectBuilder(C::Tunnel, "TUNNEL").Tail(table.Build()).Data());
    return sound;
}

}  // namespace

TEST(MalformedSweep, DamagedImageTablesGiveNoPictureAndStayWithinTheirData)
{
    size_t variants = 0;
    for (const ObjectImages& sound : SoundTables()) {
        ASSERT_TRUE(sound.IsOk()) << sound.GetProblem();
        const int objectClass = sound.GetObjectClass();
        size_t soundPeak = 0;
        soundPeak = PeakDuring([&] { ASSERT_TRUE(DrawObjectPicture(ObjectImages(objectClass, sound.GetData())).IsOk()); });
        for (const DamagedTable& d : TableDamage(sound)) {
            SCOPED_TRACE(std::to_string(objectClass) + ": " + d.what);
            ++variants;
            ObjectPicture picture;
            const size_t peak = PeakDuring([&] { picture = DrawObjectPicture(ObjectImages(objectClass, d.data)); });
            EXPECT_LE(peak, soundPeak + d.data.size() + HeapSlack);
            const ObjectImages damaged(objectClass, d.data);
            if (d.tableRefused) {
                EXPECT_FALSE(damaged.IsOk());
                EXPECT_FALSE(picture.IsOk());
                EXPECT_TRUE(picture.image.rgba.empty());
                continue;
            }
            ASSERT_TRUE(damaged.IsOk()) << damaged.GetProblem();
            const wxString problem = damaged.GetTable().CheckEntry(d.entry);
            EXPECT_FALSE(problem.empty());
            ObjectPicture one;
            const size_t entryPeak = PeakDuring([&] { one = DrawTableImage(damaged, d.entry); });
            EXPECT_LE(entryPeak, HeapSlack);
            EXPECT_EQ(one.problem, problem);
            EXPECT_TRUE(one.image.rgba.empty());
        }
    }
    EXPECT_GT(variants, 200u);
}
