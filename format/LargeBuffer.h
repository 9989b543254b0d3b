#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Byte buffers of whole chunks. One of several MiB first asks the system for
// huge pages: on the virtual machines this runs on, faulting a buffer in 4 KiB
// at a time costs more than reading the file into it.

// Makes room for capacity bytes without touching them.
void ReserveBuffer(std::vector<uint8_t>& buffer, size_t capacity);
// Resizes, growing the room as a vector does (to at least twice) when needed.
void ResizeBuffer(std::vector<uint8_t>& buffer, size_t size);
