#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "format/GameDataBlock.h"
#include "format/SaveGameFile.h"
#include "support/ChunkEncoders.h"

class TempDir;

// The chunks of a saved game that always stand in it.
enum class SaveChunkId { Header, Details, ObjectTable, GameState, Tiles };

// Where the parts of a built file lie, for cutting or corrupting it at a
// chosen place. Chunks are listed in file order, packed objects included.
struct SaveLayout {
    struct Chunk {
        ChunkRole role;
        size_t start;          // the first byte: a packed object's raw header, otherwise the chunk header
        size_t headerOffset;   // the 5-byte chunk header
        size_t payloadOffset;
        size_t payloadSize;
        size_t End() const { return payloadOffset + payloadSize; }
    };
    std::vector<Chunk> chunks;
    size_t checksumOffset = 0;
    size_t size = 0;

    const Chunk& Of(ChunkRole role, size_t nth = 0) const;
};

// Builds whole saved games. By default it gives one as the game writes it:
// file type 0, flags 0x08, no packed objects, the version the game loads, a
// full-size save-details chunk, 859 empty object slots, a full-size game state
// in the newer layout, a few tile elements, the game's encodings (3, 3, 3, 1,
// 2) and a correct checksum. Every part can be changed, also into a broken
// file, and Decoded() gives the bytes a reader should see.
class SaveBuilder {
public:
    static constexpr size_t HeaderSize = 32;
    static constexpr size_t DetailsSize = 50712;
    static constexpr size_t ObjectSlots = 859;
    static constexpr size_t SlotSize = 16;
    static constexpr size_t PreviewPixels = 250 * 200;
    static constexpr uint32_t GameVersion = 0x62262;
    static constexpr size_t DefaultTileElements = 512;

    SaveBuilder();

    // The header chunk.
    SaveBuilder& FileType(uint8_t type);
    SaveBuilder& Flags(uint8_t flags);
    // The count written in the header; by default the number of packed objects added.
    SaveBuilder& PackedCount(uint16_t count);
    SaveBuilder& Version(uint32_t version);

    // The save details: the 250 x 200 palette indices of the preview.
    SaveBuilder& Preview(const Bytes& indices);
    SaveBuilder& FillPreview(uint8_t index);
    SaveBuilder& PreviewPixel(unsigned x, unsigned y, uint8_t index);
    SaveBuilder& DetailsBytes(size_t offset, const Bytes& bytes);
    // The save details' fields: a name's bytes followed by a zero, at the
    // offset of its field (Header2Block::CompanyOffset...); the date in days
    // since 1 January 1800; the challenge's progress and flags.
    SaveBuilder& DetailsText(size_t offset, const std::string& text);
    SaveBuilder& DetailsDate(uint32_t days);
    SaveBuilder& Challenge(uint8_t progress, uint32_t flags = 0);

    // A packed object: 16 raw header bytes, then one chunk with its data.
    SaveBuilder& AddPackedObject(const Bytes& header, const Bytes& data,
                                 CompressionType encoding = CompressionType::RunLength);

    // The object table: a slot's 16 bytes, or an object header made of them.
    SaveBuilder& Slot(size_t slot, const Bytes& header);
    SaveBuilder& SlotObject(size_t slot, uint8_t classByte, const std::string& name);

    // The game state: its layout sets the length and the fix flags at 0x434;
    // no company has a vehicle flag until GameStateBytes sets one.
    SaveBuilder& Layout(const GameStateLayout& layout);
    SaveBuilder& GameStateBytes(size_t offset, const Bytes& bytes);
    // Clears the vehicle flags of all 15 companies, as in a game whose
    // companies flag only vehicles that stand in the object table.
    SaveBuilder& NoVehicleFlags();
    // A company of the current layout: its name, stored as user string
    // userString and referred to from the record, and its 28 vehicle flag
    // bytes (flag k is bit k % 8 of byte k / 8), from the first on.
    SaveBuilder& CompanyName(size_t company, size_t userString, const std::string& name);
    SaveBuilder& CompanyFlags(size_t company, const Bytes& flags);
    // Where a company's flag bytes lie in the game state of a layout.
    static size_t CompanyFlagsOffset(const GameStateLayout& layout, size_t company);
    // What in the world uses objects. By default the map is not loaded, no
    // entity, industry or company is in use. Entity index: base type (0 a
    // vehicle), subtype (4 and 5 are bodies), the object id of a body.
    SaveBuilder& EmptyWorld();
    SaveBuilder& MapLoaded(bool loaded);
    SaveBuilder& Entity(size_t index, uint8_t baseType, uint8_t subtype, uint16_t object);
    SaveBuilder& Industry(size_t index, uint8_t object);
    // The competitor object of a company; CompanyName puts the company in play.
    SaveBuilder& CompanyObject(size_t company, uint8_t object);
    // The tile chunk: count elements of 8 bytes.
    SaveBuilder& TileElements(size_t count);
    SaveBuilder& TileBytes(const Bytes& bytes);

    // Any of the five chunks.
    SaveBuilder& Encoding(SaveChunkId chunk, CompressionType encoding);
    SaveBuilder& AllEncodings(CompressionType encoding);
    // The chunk header's type byte as written, for example an invalid one.
    SaveBuilder& RawEncodingByte(SaveChunkId chunk, uint8_t type);
    // Cuts the decoded chunk to size, or extends it with zeros.
    SaveBuilder& DecodedSize(SaveChunkId chunk, size_t size);
    // Writes payload as the chunk's payload instead of the encoded data, for
    // example a malformed one; the header's type byte stays.
    SaveBuilder& Payload(SaveChunkId chunk, const Bytes& payload);
    // Adds extra to the payload length in the chunk header.
    SaveBuilder& OverstateLength(SaveChunkId chunk, uint32_t extra);

    // The end of the file.
    SaveBuilder& Checksum(uint32_t stored);  // instead of the correct one
    SaveBuilder& WrongChecksum();
    SaveBuilder& NoChecksum();
    SaveBuilder& Trailing(const Bytes& bytes);

    Bytes Build(SaveLayout* layout = nullptr) const;
    // Builds and writes the file into dir; returns its path.
    wxString Write(const TempDir& dir, const wxString& name = "GAME.SV5") const;

    // The decoded bytes of a chunk as a reader should see them.
    const Bytes& Decoded(SaveChunkId chunk) const { return Chunk(chunk).data; }
    const Bytes& PackedData(size_t index) const { return m_packed.at(index).chunk.data; }
    const Bytes& PackedHeader(size_t index) const { return m_packed.at(index).header; }
    size_t PackedObjects() const { return m_packed.size(); }

private:
    struct ChunkPlan {
        Bytes data;
        CompressionType encoding = CompressionType::Uncompressed;
        std::optional<uint8_t> rawType;
        std::optional<Bytes> payload;
        uint32_t extraLength = 0;
    };
    struct PackedPlan {
        Bytes header;
        ChunkPlan chunk;
    };

    ChunkPlan& Chunk(SaveChunkId chunk) { return m_chunks[size_t(chunk)]; }
    const ChunkPlan& Chunk(SaveChunkId chunk) const { return m_chunks[size_t(chunk)]; }
    void SetHeader(size_t offset, const Bytes& bytes);
    // The game state's layout as its fix flags tell it.
    const GameStateLayout& CurrentLayout() const;

    std::array<ChunkPlan, 5> m_chunks;
    std::vector<PackedPlan> m_packed;
    std::optional<uint16_t> m_packedCount;
    std::optional<uint32_t> m_storedChecksum;
    bool m_wrongChecksum = false;
    bool m_checksum = true;
    Bytes m_trailing;
};

// A 16-byte object header: the class byte, three zero bytes, the name padded
// with spaces to 8 bytes, then the checksum.
Bytes ObjectHeaderBytes(uint8_t classByte, const std::string& name, uint32_t checksum = 0);
// The first size bytes of bytes.
Bytes Truncated(const Bytes& bytes, size_t size);
