#include "objects/ObjectClass.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr uint8_t ClassMask = 0x3F;
constexpr uint8_t WrittenOrigin = 0x80;  // the game's own objects

wxUniChar UpperChar(wxUniChar c)
{
    return c >= 'a' && c <= 'z' ? wxUniChar(c.GetValue() - 'a' + 'A') : c;
}

}  // namespace

wxString ObjectClassName(int c)
{
    return IsObjectClass(c) ? wxString(ObjectClassTable::Rows[c].name) : wxString();
}

int HeaderClass(const uint8_t* header)
{
    return header[0] & ClassMask;
}

ObjectOrigin HeaderOrigin(const uint8_t* header)
{
    return ObjectOrigin(header[0] >> 6);
}

bool HeadersMatch(const uint8_t* slot, const uint8_t* installed)
{
    if (HeaderOrigin(slot) == ObjectOrigin::Custom && HeaderOrigin(installed) == ObjectOrigin::Custom)
        return std::memcmp(slot, installed, ObjectHeaderSize) == 0;
    return HeaderClass(slot) == HeaderClass(installed)
           && std::memcmp(slot + HeaderNameOffset, installed + HeaderNameOffset, HeaderNameSize) == 0;
}

namespace {

constexpr uint32_t ChecksumSeed = 0xF369A75B;
constexpr unsigned ChecksumRotation = 11;
constexpr size_t ChecksumLanes = 32;  // 32 steps rotate by a multiple of 32 bits: none

uint32_t RotateLeft(uint32_t v, unsigned bits)
{
    bits %= 32;
    return bits ? v << bits | v >> (32 - bits) : v;
}

}  // namespace

// Each step is c = rotl(c ^ v, 11). Rotation spreads over XOR, so of n bytes
// byte i ends up rotated by 11 * (n - i) bits, which repeats every 32 bytes:
// the data folds into 32 lanes by plain XOR (a loop the compiler vectorises),
// and each lane is rotated once. Real objects reach hundreds of KB.
uint32_t ObjectDataChecksum(const uint8_t* header, const uint8_t* data, size_t size)
{
    uint32_t c = ChecksumSeed;
    auto step = [&c](uint8_t v) { c = RotateLeft(c ^ v, ChecksumRotation); };
    step(header[0]);
    for (size_t i = HeaderNameOffset; i < HeaderNameOffset + HeaderNameSize; ++i)
        step(header[i]);

    uint8_t lanes[ChecksumLanes] = {};
    size_t i = 0;
    for (; i + ChecksumLanes <= size; i += ChecksumLanes)
        for (size_t lane = 0; lane < ChecksumLanes; ++lane)
            lanes[lane] ^= data[i + lane];
    for (size_t lane = 0; i < size; ++i, ++lane)
        lanes[lane] ^= data[i];

    c = RotateLeft(c, unsigned(ChecksumRotation * (size % ChecksumLanes)));
    for (size_t lane = 0; lane < ChecksumLanes; ++lane) {
        const size_t distance = (size - lane) % ChecksumLanes;  // n - i for every i of the lane
        c ^= RotateLeft(lanes[lane], unsigned(ChecksumRotation * distance));
    }
    return c;
}

void WriteObjectHeader(uint8_t* dest, int objectClass, const wxString& headerName)
{
    std::memset(dest, 0, ObjectHeaderSize);
    dest[0] = uint8_t(objectClass | WrittenOrigin);
    std::memset(dest + HeaderNameOffset, ' ', HeaderNameSize);
    const size_t length = std::min(headerName.length(), HeaderNameSize);
    for (size_t i = 0; i < length; ++i)
        dest[HeaderNameOffset + i] = uint8_t(headerName[i].GetValue());
}

void WriteEmptyHeader(uint8_t* dest)
{
    std::memset(dest, 0xFF, ObjectHeaderSize);
}

wxString UpperCase(const wxString& text)
{
    wxString upper;
    upper.reserve(text.length());
    for (wxUniChar c : text)
        upper += UpperChar(c);
    return upper;
}

bool EqualsNoCase(const wxString& a, const wxString& b)
{
    if (a.length() != b.length())
        return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        if (UpperChar(*i) != UpperChar(*j))
            return false;
    }
    return true;
}
