#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// A picture in plain RGB, three bytes a pixel, row by row from the top. The
// core has no wxImage; the editor turns this into one.
struct RgbImage {
    unsigned width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

struct PaletteColour {
    uint8_t red, green, blue;
};

// The colour of every palette index of the game's pictures: the objects'
// and the saved game's preview.
extern const std::array<PaletteColour, 256> PreviewPalette;
