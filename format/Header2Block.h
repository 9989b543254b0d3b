#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "format/Block.h"

// A picture in plain RGB, three bytes a pixel, row by row from the top. The
// core has no wxImage; the editor turns this into one.
struct RgbImage {
    unsigned width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

struct PaletteColour {
    uint8_t red, green, blue;
};

// The colour of every palette index in the saved game's preview.
extern const std::array<PaletteColour, 256> PreviewPalette;

// Chunk 2 of a saved game: the save details with the preview picture. The
// editor reads the picture only and writes the chunk back as it was read.
class Header2Block : public Block {
public:
    static constexpr size_t PreviewOffset = 0x248;  // 584
    static constexpr unsigned PreviewWidth = 250;
    static constexpr unsigned PreviewHeight = 200;
    static constexpr size_t MinimumSize = PreviewOffset + size_t(PreviewWidth) * PreviewHeight;  // 50,584

    // Reads the chunk; one too short to hold the whole preview is invalid.
    explicit Header2Block(wxInputStream& in);
    ~Header2Block() override = default;

    // The 250 x 200 preview; PaletteImage(584, 250, 200).
    RgbImage GetPreviewImage() const;
    // A width x height picture from the palette indices at offset on, row by
    // row. Pixels that lie past the end of the data are black (000000), a
    // colour the palette gives no index of the preview, so a cut-off shows.
    RgbImage PaletteImage(size_t offset, unsigned width, unsigned height) const;
};
