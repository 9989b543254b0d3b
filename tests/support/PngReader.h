#pragma once

#include <cstdint>
#include <string>

#include "support/ChunkEncoders.h"

// A PNG as kestrin-tool writes it: 8-bit RGB (colour type 2) or RGBA (6),
// no interlace, each row behind filter byte 0.
struct PngPicture {
    unsigned width = 0, height = 0;
    uint8_t colourType = 0;
    Bytes pixels;  // 3 or 4 bytes a pixel, row by row
};

// Reads png, checking the signature and every chunk's CRC; problem says what
// did not fit that form (empty when all did).
PngPicture ReadPng(const Bytes& png, std::string& problem);
