#pragma once

#include <cstdint>
#include <vector>

struct RgbImage;

// The image as a PNG file: 8-bit RGB, no interlace, one compressed data chunk.
std::vector<uint8_t> EncodePng(const RgbImage& image);
