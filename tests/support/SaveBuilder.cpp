/*
 * Assembles saved games in memory from a plan for each chunk: decoded data, encoding and optional
 * distortions. The constructor fills the plans with a valid default game, the setters overwrite
 * parts of the decoded data or note a distortion, and Build encodes everything in file order and
 * appends the checksum, leaving the plans untouched so that it can be called again. Setters take
 * effect at once, so order matters where one replaces or resizes what another wrote: Layout
 * discards the whole game state, and DecodedSize cuts off what lies beyond the new size.
 */
#include "support/SaveBuilder.h"

#include <algorithm>
#include <stdexcept>

#include "format/Header2Block.h"
#include "support/TestFiles.h"

namespace {

// Offsets of the header fields that tests set.
constexpr size_t TypeOffset = 0;
constexpr size_t FlagsOffset = 1;
constexpr size_t PackedCountOffset = 2;
constexpr size_t VersionOffset = 4;
constexpr size_t SecondVersionOffset = 8;
constexpr uint32_t SecondVersion = 0x622F9;  // what real saves hold; the game does not check it

// Little-endian: 0x1234 is stored as 34 12. The use of at makes a chunk that was cut too short
// throw instead of being written past its end.
void PutU16(Bytes& to, size_t offset, uint16_t value)
{
    to.at(offset) = uint8_t(value);
    to.at(offset + 1) = uint8_t(value >> 8);
}

void PutU32(Bytes& to, size_t offset, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        to.at(offset + i) = uint8_t(value >> (8 * i));
}

void Overwrite(Bytes& to, size_t offset, const Bytes& bytes)
{
    // Checked before copying, so a refused write changes nothing. The chunk is not grown here;
    // DecodedSize does that.
    if (offset + bytes.size() > to.size())
        throw std::out_of_range("SaveBuilder: bytes reach past the end of the chunk");
    std::copy(bytes.begin(), bytes.end(), to.begin() + long(offset));
}

// Something like the game's data: runs of zeros between stretches of varied
// bytes, so that every encoding has literals and runs to code.
// Where the world's users of objects lie in the game state.
constexpr size_t MapFlagsOffset = 0x10;
constexpr size_t EntityCount = 20000, EntitySize = 0x80, EntityObjectOffset = 0x40;
constexpr size_t IndustryCount = 128, IndustrySize = 0x453, IndustryObjectOffset = 0x10;
constexpr size_t CompanyObjectOffset = 0x18;

// The same size and seed give the same bytes. Each 288 bytes hold 96 varied ones, then 192 quiet
// ones that are zero except at multiples of 64: bytes 0 to 95 vary, and 128, 192 and 256 are 1.
Bytes GameLikeBytes(size_t size, uint32_t seed)
{
    Bytes out(size);
    uint32_t state = seed;
    for (size_t i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        const bool busy = (i / 96) % 3 == 0;
        out[i] = busy ? uint8_t(state >> 24) : uint8_t(i % 64 == 0 ? 1 : 0);
    }
    return out;
}

}  // namespace

const SaveLayout::Chunk& SaveLayout::Of(ChunkRole role, size_t nth) const
{
    for (const Chunk& chunk : chunks)
        if (chunk.role == role && nth-- == 0)
            return chunk;
    throw std::out_of_range("SaveLayout: no such chunk");
}

// The chunks get their sizes first, since the setters called afterwards write only into bytes that
// exist.
SaveBuilder::SaveBuilder()
{
    Chunk(SaveChunkId::Header) = {Bytes(HeaderSize, 0), CompressionType::Rotate, {}, {}, 0};
    Chunk(SaveChunkId::Details) = {Bytes(DetailsSize, 0), CompressionType::Rotate, {}, {}, 0};
    Chunk(SaveChunkId::ObjectTable) = {Bytes(ObjectSlots * SlotSize, 0xFF), CompressionType::Rotate, {}, {}, 0};
    Chunk(SaveChunkId::GameState).encoding = CompressionType::RunLength;
    Chunk(SaveChunkId::Tiles).encoding = CompressionType::RunLengthRepeat;

    FileType(0).Flags(SaveGameFile::SaveDetailsFlag).Version(GameVersion);
    SetHeader(SecondVersionOffset, {uint8_t(SecondVersion), uint8_t(SecondVersion >> 8),
                                    uint8_t(SecondVersion >> 16), 0});
    Overwrite(Chunk(SaveChunkId::Details).data, 0, {'K', 'e', 's', 't', 'r', 'i', 'n', ' ', 'L', 't', 'd'});
    // The index is the row plus the column modulo 3, so the values 84 to 86 form diagonal stripes.
    for (size_t i = 0; i < PreviewPixels; ++i)  // grass and earth, as a real preview mostly is
        Chunk(SaveChunkId::Details).data[Header2Block::PreviewOffset + i] = uint8_t(84 + (i / 250 + i % 250) % 3);
    Layout(GameState::Newer);
    TileElements(DefaultTileElements);
}

void SaveBuilder::SetHeader(size_t offset, const Bytes& bytes)
{
    Overwrite(Chunk(SaveChunkId::Header).data, offset, bytes);
}

SaveBuilder& SaveBuilder::FileType(uint8_t type)
{
    Chunk(SaveChunkId::Header).data.at(TypeOffset) = type;
    return *this;
}

SaveBuilder& SaveBuilder::Flags(uint8_t flags)
{
    Chunk(SaveChunkId::Header).data.at(FlagsOffset) = flags;
    return *this;
}

SaveBuilder& SaveBuilder::PackedCount(uint16_t count)
{
    // Remembering the count keeps later calls of AddPackedObject from overwriting it: after
    // PackedCount(5), adding two objects still leaves 5 in the header.
    m_packedCount = count;
    PutU16(Chunk(SaveChunkId::Header).data, PackedCountOffset, count);
    return *this;
}

SaveBuilder& SaveBuilder::Version(uint32_t version)
{
    PutU32(Chunk(SaveChunkId::Header).data, VersionOffset, version);
    return *this;
}

SaveBuilder& SaveBuilder::Preview(const Bytes& indices)
{
    if (indices.size() != PreviewPixels)
        throw std::invalid_argument("SaveBuilder: a preview has 250 x 200 pixels");
    return DetailsBytes(Header2Block::PreviewOffset, indices);
}

SaveBuilder& SaveBuilder::FillPreview(uint8_t index)
{
    return Preview(Bytes(PreviewPixels, index));
}

SaveBuilder& SaveBuilder::PreviewPixel(unsigned x, unsigned y, uint8_t index)
{
    // Pixels lie row by row, so x 3, y 2 is byte 503 of the preview.
    return DetailsBytes(Header2Block::PreviewOffset + size_t(y) * 250 + x, {index});
}

SaveBuilder& SaveBuilder::DetailsBytes(size_t offset, const Bytes& bytes)
{
    Overwrite(Chunk(SaveChunkId::Details).data, offset, bytes);
    return *this;
}

SaveBuilder& SaveBuilder::DetailsText(size_t offset, const std::string& text)
{
    // Only the text and its zero are written; bytes of a longer earlier text stay behind the zero.
    Bytes bytes(text.begin(), text.end());
    bytes.push_back(0);
    return DetailsBytes(offset, bytes);
}

SaveBuilder& SaveBuilder::DetailsDate(uint32_t days)
{
    PutU32(Chunk(SaveChunkId::Details).data, Header2Block::DateOffset, days);
    return *this;
}

SaveBuilder& SaveBuilder::Challenge(uint8_t progress, uint32_t flags)
{
    DetailsBytes(Header2Block::ChallengeProgressOffset, {progress});
    PutU32(Chunk(SaveChunkId::Details).data, Header2Block::ChallengeFlagsOffset, flags);
    return *this;
}

SaveBuilder& SaveBuilder::AddPackedObject(const Bytes& header, const Bytes& data, CompressionType encoding)
{
    if (header.size() != SaveChunk::PackedHeaderSize)
        throw std::invalid_argument("SaveBuilder: a packed object's header has 16 bytes");
    m_packed.push_back({header, {data, encoding, {}, {}, 0}});
    // A count set by hand wins over the number of objects, and a header cut too short to hold the
    // field is left alone, so that objects can still be added to such a file.
    if (!m_packedCount && Chunk(SaveChunkId::Header).data.size() >= PackedCountOffset + 2)
        PutU16(Chunk(SaveChunkId::Header).data, PackedCountOffset, uint16_t(m_packed.size()));
    return *this;
}

SaveBuilder& SaveBuilder::Slot(size_t slot, const Bytes& header)
{
    if (header.size() != SlotSize)
        throw std::invalid_argument("SaveBuilder: a slot has 16 bytes");
    // A slot past the end of the table throws, such as slot 859 in a table of the default size.
    Overwrite(Chunk(SaveChunkId::ObjectTable).data, slot * SlotSize, header);
    return *this;
}

SaveBuilder& SaveBuilder::SlotObject(size_t slot, uint8_t classByte, const std::string& name)
{
    return Slot(slot, ObjectHeaderBytes(classByte, name));
}

// Starts the game state over, so calls that put companies, entities or industries into it belong
// after this one.
SaveBuilder& SaveBuilder::Layout(const GameStateLayout& layout)
{
    Bytes& data = Chunk(SaveChunkId::GameState).data;
    data = GameLikeBytes(layout.size, 0x4B455354);
    // The flags must be in place before the next line: NoVehicleFlags and EmptyWorld find their
    // offsets through CurrentLayout, which reads them back from the data.
    PutU16(data, GameState::FixFlagsOffset, layout.size == GameState::Newer.size ? 0x0003 : 0x0000);
    return NoVehicleFlags().EmptyWorld();
}

// A world as a new game has it before the map exists: no vehicles, no
// industries, no company in play.
SaveBuilder& SaveBuilder::EmptyWorld()
{
    const GameStateLayout& layout = CurrentLayout();
    Bytes& data = Chunk(SaveChunkId::GameState).data;
    data.at(MapFlagsOffset) &= uint8_t(~1u);
    for (size_t i = 0; i < EntityCount; ++i)
        data.at(layout.entitiesOffset + i * EntitySize) = 0xFF;
    for (size_t i = 0; i < IndustryCount; ++i)
        PutU16(data, layout.industriesOffset + i * IndustrySize, 0xFFFF);
    for (size_t i = 0; i < GameState::CompanyCount; ++i) {
        PutU16(data, GameState::CompaniesOffset + i * layout.companyStride, 0);
        data.at(GameState::CompaniesOffset + i * layout.companyStride + CompanyObjectOffset) = 0;
    }
    return *this;
}

SaveBuilder& SaveBuilder::MapLoaded(bool loaded)
{
    Bytes& data = Chunk(SaveChunkId::GameState).data;
    // Only bit 0 changes; the other flag bits keep what the data held.
    data.at(MapFlagsOffset) = uint8_t(loaded ? data.at(MapFlagsOffset) | 1u : data.at(MapFlagsOffset) & ~1u);
    return *this;
}

SaveBuilder& SaveBuilder::Entity(size_t index, uint8_t baseType, uint8_t subtype, uint16_t object)
{
    // Writing the base type replaces the 0xFF that marks an unused entity. Entity 3 begins 0x180
    // bytes into the array and has its object id at 0x1C0, low byte first.
    const size_t at = CurrentLayout().entitiesOffset + index * EntitySize;
    GameStateBytes(at, {baseType, subtype});
    return GameStateBytes(at + EntityObjectOffset, {uint8_t(object), uint8_t(object >> 8)});
}

SaveBuilder& SaveBuilder::Industry(size_t index, uint8_t object)
{
    const size_t at = CurrentLayout().industriesOffset + index * IndustrySize;
    // Any first word other than the 0xFFFF of EmptyWorld puts the industry in use; zero serves
    // here.
    GameStateBytes(at, {0, 0});
    return GameStateBytes(at + IndustryObjectOffset, {object});
}

SaveBuilder& SaveBuilder::CompanyObject(size_t company, uint8_t object)
{
    return GameStateBytes(GameState::CompaniesOffset + company * CurrentLayout().companyStride + CompanyObjectOffset,
                          {object});
}

SaveBuilder& SaveBuilder::GameStateBytes(size_t offset, const Bytes& bytes)
{
    Overwrite(Chunk(SaveChunkId::GameState).data, offset, bytes);
    return *this;
}

SaveBuilder& SaveBuilder::NoVehicleFlags()
{
    for (size_t i = 0; i < GameState::CompanyCount; ++i)
        CompanyFlags(i, Bytes(GameState::VehicleFlagsSize, 0));
    return *this;
}

SaveBuilder& SaveBuilder::CompanyName(size_t company, size_t userString, const std::string& name)
{
    const GameStateLayout& layout = CurrentLayout();
    Bytes text(name.begin(), name.end());
    text.push_back(0);
    // The record holds a string id, not the text: user string 2 is referred to as
    // FirstUserStringId + 2. The id goes into the word that EmptyWorld clears, which is what puts
    // the company in play. The name and its zero have to fit UserStringSize, or they run on into
    // the next string.
    const size_t reference = GameState::FirstUserStringId + userString;
    GameStateBytes(layout.userStringsOffset + userString * GameState::UserStringSize, text);
    return GameStateBytes(GameState::CompaniesOffset + company * layout.companyStride,
                          {uint8_t(reference), uint8_t(reference >> 8)});
}

SaveBuilder& SaveBuilder::CompanyFlags(size_t company, const Bytes& flags)
{
    // Fewer bytes than the full set change only the first flags. Flag 10, for example, is bit 2 of
    // byte 1.
    return GameStateBytes(CompanyFlagsOffset(CurrentLayout(), company), flags);
}

size_t SaveBuilder::CompanyFlagsOffset(const GameStateLayout& layout, size_t company)
{
    return GameState::CompaniesOffset + company * layout.companyStride + GameState::VehicleFlagsOffset;
}

const GameStateLayout& SaveBuilder::CurrentLayout() const
{
    const Bytes& data = Chunk(SaveChunkId::GameState).data;
    // Read from the data at each call rather than remembered, so changing the flags through
    // GameStateBytes also moves the offsets that later setters use. Only the low byte is looked
    // at.
    return GameState::LayoutFor(uint16_t(data.at(GameState::FixFlagsOffset)));
}

SaveBuilder& SaveBuilder::TileElements(size_t count)
{
    Bytes tiles(count * 8);
    for (size_t i = 0; i < tiles.size(); ++i) {
        // Element 4, for example, becomes 80 03 06 09 04 0F 12 15 in hexadecimal: every fifth
        // element has 0x80 in byte 0, byte 4 cycles through 0 to 6, and the others are three times
        // their position.
        const size_t element = i / 8, field = i % 8;
        // Surface elements repeat with small changes, as a map's tiles do.
        tiles[i] = uint8_t(field == 0 ? (element % 5 == 4 ? 0x80 : 0) : field == 4 ? element % 7 : field * 3);
    }
    return TileBytes(tiles);
}

SaveBuilder& SaveBuilder::TileBytes(const Bytes& bytes)
{
    Chunk(SaveChunkId::Tiles).data = bytes;
    return *this;
}

SaveBuilder& SaveBuilder::Encoding(SaveChunkId chunk, CompressionType encoding)
{
    Chunk(chunk).encoding = encoding;
    return *this;
}

SaveBuilder& SaveBuilder::AllEncodings(CompressionType encoding)
{
    for (ChunkPlan& chunk : m_chunks)
        chunk.encoding = encoding;
    // Reaches only the packed objects added so far; later ones bring their own encoding.
    for (PackedPlan& packed : m_packed)
        packed.chunk.encoding = encoding;
    return *this;
}

SaveBuilder& SaveBuilder::RawEncodingByte(SaveChunkId chunk, uint8_t type)
{
    // Only the type byte in the file changes. The payload is still coded with the chunk's
    // encoding, so the two can be made to disagree.
    Chunk(chunk).rawType = type;
    return *this;
}

SaveBuilder& SaveBuilder::DecodedSize(SaveChunkId chunk, size_t size)
{
    Chunk(chunk).data.resize(size, 0);
    return *this;
}

SaveBuilder& SaveBuilder::Payload(SaveChunkId chunk, const Bytes& payload)
{
    Chunk(chunk).payload = payload;
    return *this;
}

SaveBuilder& SaveBuilder::OverstateLength(SaveChunkId chunk, uint32_t extra)
{
    Chunk(chunk).extraLength = extra;
    return *this;
}

SaveBuilder& SaveBuilder::Checksum(uint32_t stored)
{
    // This and WrongChecksum replace each other, so the later call counts. NoChecksum outweighs
    // both in either order, as nothing turns the checksum on again.
    m_storedChecksum = stored;
    m_wrongChecksum = false;
    return *this;
}

SaveBuilder& SaveBuilder::WrongChecksum()
{
    // Build prefers a stored value to the wrong one, so an earlier one has to go.
    m_storedChecksum.reset();
    m_wrongChecksum = true;
    return *this;
}

SaveBuilder& SaveBuilder::NoChecksum()
{
    m_checksum = false;
    return *this;
}

SaveBuilder& SaveBuilder::Trailing(const Bytes& bytes)
{
    m_trailing = bytes;
    return *this;
}

Bytes SaveBuilder::Build(SaveLayout* layout) const
{
    SaveLayout where;
    Bytes out;
    auto add = [&](ChunkRole role, const ChunkPlan& plan, const Bytes* packedHeader) {
        // start and headerOffset are equal except for a packed object, whose 16 raw bytes come
        // first: one starting at 1000 has its chunk header at 1016.
        SaveLayout::Chunk chunk{role, out.size(), out.size(), 0, 0};
        if (packedHeader) {
            Append(out, *packedHeader);
            chunk.headerOffset = out.size();
        }
        const Bytes payload = plan.payload ? *plan.payload : EncodePayload(plan.encoding, plan.data);
        Bytes bytes = MakeRawChunk(plan.rawType.value_or(uint8_t(plan.encoding)), payload);
        // Replaces the length behind the type byte. With a payload of 100 bytes and 7 extra the
        // header says 107, while payloadSize in the layout stays 100.
        PutU32(bytes, 1, uint32_t(payload.size() + plan.extraLength));
        Append(out, bytes);
        chunk.payloadOffset = chunk.headerOffset + ChunkHeaderSize;
        chunk.payloadSize = payload.size();
        where.chunks.push_back(chunk);
    };

    add(ChunkRole::Header, Chunk(SaveChunkId::Header), nullptr);
    add(ChunkRole::SaveDetails, Chunk(SaveChunkId::Details), nullptr);
    for (const PackedPlan& packed : m_packed)
        add(ChunkRole::PackedObject, packed.chunk, &packed.header);
    add(ChunkRole::ObjectTable, Chunk(SaveChunkId::ObjectTable), nullptr);
    add(ChunkRole::GameState, Chunk(SaveChunkId::GameState), nullptr);
    add(ChunkRole::Tiles, Chunk(SaveChunkId::Tiles), nullptr);

    where.checksumOffset = out.size();
    if (m_checksum) {
        // Summed over the bytes as written, distortions included, so a file broken elsewhere still
        // has a matching checksum. The XOR with a nonzero constant gives a different value
        // whatever the sum is.
        const uint32_t right = ByteSum(out);
        const uint32_t sum = m_storedChecksum.value_or(m_wrongChecksum ? right ^ 0x5A5A5A5Au : right);
        Append(out, {uint8_t(sum), uint8_t(sum >> 8), uint8_t(sum >> 16), uint8_t(sum >> 24)});
    }
    // Trailing bytes come after the checksum and are not part of the sum.
    Append(out, m_trailing);
    where.size = out.size();
    if (layout)
        *layout = where;
    return out;
}

wxString SaveBuilder::Write(const TempDir& dir, const wxString& name) const
{
    return dir.Write(name, Build());
}

Bytes ObjectHeaderBytes(uint8_t classByte, const std::string& name, uint32_t checksum)
{
    Bytes header(16, 0);
    header[0] = classByte;
    // A name longer than 8 characters is cut, and a shorter one padded: ABC is followed by five
    // spaces.
    for (size_t i = 0; i < 8; ++i)
        header[4 + i] = i < name.size() ? uint8_t(name[i]) : uint8_t(' ');
    PutU32(header, 12, checksum);
    return header;
}

Bytes Truncated(const Bytes& bytes, size_t size)
{
    // A size beyond the end gives a copy of all the bytes.
    return Bytes(bytes.begin(), bytes.begin() + long(std::min(size, bytes.size())));
}
