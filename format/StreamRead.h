#pragma once

#include <cstddef>
#include <cstdint>

class wxInputStream;

// Reads until size bytes have arrived or the stream ends, and returns how many
// arrived: fewer than size only at the end of the stream.
size_t ReadUpTo(wxInputStream& in, uint8_t* dest, size_t size);
