#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Resizes a byte buffer. A buffer of several MiB first asks the system for
// huge pages: on the virtual machines this runs on, faulting in a chunk's
// buffer 4 KiB at a time costs more than reading the file into it.
void ResizeBuffer(std::vector<uint8_t>& buffer, size_t size);
