#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// A cursor over a byte buffer that cannot overrun: a failed read changes
// nothing and fails every later read, so a parser reads a structure, then
// checks Ok() once.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : m_begin(data), m_pos(data), m_end(data + size) {}

    uint8_t U8()
    {
        uint8_t b[1] = {};
        Take(b, 1);
        return b[0];
    }
    uint16_t U16LE()
    {
        uint8_t b[2] = {};
        Take(b, 2);
        return uint16_t(b[0] | b[1] << 8);
    }
    uint32_t U32LE()
    {
        uint8_t b[4] = {};
        Take(b, 4);
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }
    // A view into the buffer, never a copy; null when fewer than n bytes remain.
    const uint8_t* Bytes(size_t n)
    {
        const uint8_t* p = m_pos;
        return Take(nullptr, n) ? p : nullptr;
    }
    bool Skip(size_t n) { return Take(nullptr, n); }
    // Moves to offset from the start of the buffer, back or forth; past the
    // end it fails the reader (a failed reader stays failed).
    bool Seek(size_t offset)
    {
        if (!m_ok || offset > size_t(m_end - m_begin)) {
            m_ok = false;
            return false;
        }
        m_pos = m_begin + offset;
        return true;
    }
    // The byte at the cursor without moving; 0 and a failed reader at the end.
    uint8_t Peek()
    {
        if (!m_ok || m_pos == m_end) {
            m_ok = false;
            return 0;
        }
        return *m_pos;
    }

    // Where the cursor stands, from the start of the buffer, for messages.
    size_t Offset() const { return size_t(m_pos - m_begin); }
    size_t Remaining() const { return size_t(m_end - m_pos); }
    bool Ok() const { return m_ok; }

private:
    bool Take(uint8_t* out, size_t n)
    {
        if (!m_ok || n > Remaining()) {  // no pos + n overflow
            m_ok = false;
            return false;
        }
        if (out && n)
            std::memcpy(out, m_pos, n);
        m_pos += n;
        return true;
    }

    const uint8_t* m_begin;
    const uint8_t* m_pos;
    const uint8_t* m_end;
    bool m_ok = true;  // sticky: once false, stays false
};

// A reader over data from offset on, for fields at named offsets: failed, so
// that every read gives 0, when offset lies past the end.
inline ByteReader ReaderAt(const std::vector<uint8_t>& data, size_t offset)
{
    ByteReader in(data.data(), data.size());
    in.Seek(offset);
    return in;
}

inline uint16_t GetU16LE(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t GetU32LE(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void PutU16LE(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void PutU32LE(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
