/*
 * Grows a saved game by replacing its tile chunk with a generated map of 384 x 384 tiles.
 * WithRealSizeWorld reads the save and feeds its chunks to a SaveBuilder one by one; only the tile
 * data passes through RealSizeTiles, which takes the save's own elements as samples and lays them
 * out again over hills. No outside randomness enters, so the same save gives the same bytes each
 * time.
 */
#include "support/RealSizeWorld.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "format/Block.h"
#include "format/SaveGameFile.h"
#include "support/ObjectBuilder.h"
#include "support/SaveBuilder.h"

namespace {

constexpr size_t MapSide = 384;
constexpr size_t ElementSize = 8;
constexpr size_t ExtraEvery = 6;  // one tile in so many has an element besides its ground
// In the elements' bytes: b1 marks the last element of a tile and ghosts,
// which the game removes when it saves; b2 0xFF an empty entry.
constexpr uint8_t LastOnTile = 0x80;
constexpr uint8_t Ghost = 0x10;
constexpr uint8_t NoElement = 0xFF;

using Element = std::array<uint8_t, ElementSize>;

int ElementType(const Element& element)
{
    return (element[0] & 0x3C) >> 2;
}

// The waves add up to at most 28 either way, so the height stays within 12 to 68 and fits the
// byte.
uint8_t HillHeight(size_t x, size_t y)
{
    return uint8_t(40 + 14 * std::sin(double(x) / 29) + 10 * std::cos(double(y) / 37)
                   + 4 * std::sin(double(x + y) / 7));
}

Bytes RealSizeTiles(const Bytes& tiles)
{
    Element ground = {0x00, 0x00, 0x10, 0x10, 0x00, 0x00, 0x00, 0x00};
    bool groundFound = false;
    std::vector<Element> others;
    for (size_t at = 0; at + ElementSize <= tiles.size(); at += ElementSize) {
        Element element;
        std::copy_n(tiles.begin() + long(at), ElementSize, element.begin());
        if (element[2] == NoElement)
            continue;
        // Both flags belong to the element's old place; the loop below sets the last-element mark
        // afresh, and a kept one would end a tile too early.
        element[1] &= uint8_t(~(LastOnTile | Ghost));
        if (ElementType(element) != 0)
            others.push_back(element);
        else if (!groundFound)
            ground = element, groundFound = true;
    }

    Bytes out;
    // Exact when there are other elements: 384 is a multiple of 6, so each row has 64 extras,
    // 172032 elements in all.
    out.reserve(MapSide * MapSide * ElementSize * (ExtraEvery + 1) / ExtraEvery);
    uint32_t random = 0x4B455354;
    size_t next = 0;
    for (size_t y = 0; y < MapSide; ++y)
        for (size_t x = 0; x < MapSide; ++x) {
            random = random * 1664525u + 1013904223u;
            const bool extra = !others.empty() && (x + 2 * y) % ExtraEvery == 0;
            Element surface = ground;
            surface[1] |= extra ? 0 : LastOnTile;
            surface[2] = surface[3] = HillHeight(x, y);
            // The slope and byte 7 take separate high bits of random, as the low bits of such a
            // generator repeat after short periods.
            surface[4] = uint8_t((ground[4] & 0xE0) | ((random >> 27) & 0x1F));  // the slope; snow bits kept
            surface[7] = uint8_t(random >> 16);
            out.insert(out.end(), surface.begin(), surface.end());
            if (extra) {
                Element element = others[next++ % others.size()];
                element[1] |= LastOnTile;
                // Lifts the element to the ground and keeps its top no lower than its base: 10 to
                // 20 on ground 50 becomes 50 to 50, while 60 to 70 stays.
                element[2] = std::max(element[2], surface[2]);
                element[3] = std::max(element[3], element[2]);
                out.insert(out.end(), element.begin(), element.end());
            }
        }
    return out;
}

}  // namespace

Bytes WithRealSizeWorld(const wxString& path)
{
    const SaveGameFile save(path, EmptyCatalogue());
    if (!save.IsOk())
        return {};
    SaveBuilder grown;
    grown.Flags(save.GetFlags()).Version(save.GetVersion());
    for (const SaveChunk& chunk : save.GetChunks()) {
        const Bytes& data = chunk.block->GetData();
        switch (chunk.role) {
        case ChunkRole::Header:
            break;  // its fields are set above
        case ChunkRole::SaveDetails:
            // The size comes first because the builder refuses bytes past the end of a chunk; the
            // copy then replaces all of the builder's default content.
            grown.DecodedSize(SaveChunkId::Details, data.size()).DetailsBytes(0, data);
            break;
        case ChunkRole::PackedObject:
            grown.AddPackedObject(Bytes(chunk.packedHeader.begin(), chunk.packedHeader.end()), data,
                                  CompressionType(chunk.block->GetCompression()));
            break;
        case ChunkRole::ObjectTable:
            grown.DecodedSize(SaveChunkId::ObjectTable, data.size());
            for (size_t slot = 0; slot < data.size() / SaveBuilder::SlotSize; ++slot)
                grown.Slot(slot, Bytes(data.begin() + long(slot * SaveBuilder::SlotSize),
                                       data.begin() + long((slot + 1) * SaveBuilder::SlotSize)));
            break;
        case ChunkRole::GameState:
            grown.DecodedSize(SaveChunkId::GameState, data.size()).GameStateBytes(0, data);
            break;
        case ChunkRole::Tiles:
            grown.TileBytes(RealSizeTiles(data));
            break;
        }
    }
    return grown.Build();
}
