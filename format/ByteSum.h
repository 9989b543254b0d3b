#pragma once

#include <cstddef>
#include <cstdint>

// The sum of the bytes, each unsigned, modulo 2^32: the game's file checksum.
// Every byte of a save passes through it on reading and on saving, so it
// adds eight bytes at a time.
uint32_t ByteSum(const uint8_t* data, size_t size);
