#pragma once

#include <cstdint>
#include <vector>

struct RgbImage;
struct RgbaImage;

// The image as a PNG file: 8-bit RGB, no interlace, one compressed data chunk.
std::vector<uint8_t> EncodePng(const RgbImage& image);
// The same with an alpha channel: 8-bit RGBA.
std::vector<uint8_t> EncodePng(const RgbaImage& image);
