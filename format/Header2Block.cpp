#include "format/Header2Block.h"

#include <algorithm>

namespace {

// The game's palette as RRGGBB, index by index.
constexpr uint32_t PaletteTable[256] = {
    0xFF00FF, 0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00,  // 0-7
    0x00FF00, 0x00FF00, 0x172323, 0x233333, 0x2F4343, 0x3F5353, 0x4B6363, 0x5B7373,  // 8-15
    0x6F8383, 0x839797, 0x9FAFAF, 0xB7C3C3, 0xD3DBDB, 0xEFF3F3, 0x332F00, 0x3F3B00,  // 16-23
    0x4F4B0B, 0x5B5B13, 0x6B6B1F, 0x777B2F, 0x878B3B, 0x979B4F, 0xA7AF5F, 0xBBBF73,  // 24-31
    0xCBCF8B, 0xDFE3A3, 0x432B07, 0x573B0B, 0x6F4B17, 0x7F571F, 0x8F6327, 0x9F7333,  // 32-39
    0xB38343, 0xBF9757, 0xCBAF6F, 0xDBC787, 0xE7DBA3, 0xF7EFC3, 0x471B00, 0x5F2B00,  // 40-47
    0x773F00, 0x8F5307, 0xA76F07, 0xBF8B0F, 0xD7A713, 0xF3CB1B, 0xFFE72F, 0xFFF35F,  // 48-55
    0xFFFB8F, 0xFFFFC3, 0x230000, 0x4F0000, 0x5F0707, 0x6F0F0F, 0x7F1B1B, 0x8F2727,  // 56-63
    0xA33B3B, 0xB34F4F, 0xC76767, 0xD77F7F, 0xEB9F9F, 0xFFBFBF, 0x1B3313, 0x233F17,  // 64-71
    0x2F4F1F, 0x3B5F27, 0x476F2B, 0x577F33, 0x638F3B, 0x739B43, 0x83AB4B, 0x93BB53,  // 72-79
    0xA3CB5F, 0xB7DB67, 0x1F371B, 0x2F4723, 0x3B532B, 0x4B6337, 0x5B6F43, 0x6F874F,  // 80-87
    0x879F5F, 0x9FB76F, 0xB7CF7F, 0xC3DB93, 0xCFE7A7, 0xDFF7BF, 0x0F3F00, 0x135300,  // 88-95
    0x176700, 0x1F7B00, 0x278F07, 0x379F17, 0x47AF27, 0x5BBF3F, 0x6FCF57, 0x8BDF73,  // 96-103
    0xA3EF8F, 0xC3FFB3, 0x4F2B13, 0x63371B, 0x77472B, 0x8B573B, 0xA76343, 0xBB7353,  // 104-111
    0xCF8363, 0xD79773, 0xE3AB83, 0xEFBF97, 0xF7CFAB, 0xFFE3C3, 0x0F1337, 0x272B57,  // 112-119
    0x333767, 0x3F4377, 0x53538B, 0x63639B, 0x7777AF, 0x8B8BBF, 0x9F9FCF, 0xB7B7DF,  // 120-127
    0xD3D3EF, 0xEFEFFF, 0x001B6F, 0x002797, 0x0733A7, 0x0F43BB, 0x1B53CB, 0x2B67DF,  // 128-135
    0x4387E3, 0x5BA3E7, 0x77BBEF, 0x8FD3F3, 0xAFE7FB, 0xD7F7FF, 0x0B2B0F, 0x0F3717,  // 136-143
    0x17471F, 0x23532B, 0x2F633B, 0x3B734B, 0x4F875F, 0x639B77, 0x7BAF8B, 0x93C7A7,  // 144-151
    0xAFDBC3, 0xCFF3DF, 0x3F005F, 0x4B0773, 0x530F7F, 0x5F1F8F, 0x6B2B9B, 0x7B3FAB,  // 152-159
    0x8753BB, 0x9B67C7, 0xAB7FD7, 0xBF9BE7, 0xD7C3F3, 0xF3EBFF, 0x3F0000, 0x570000,  // 160-167
    0x730000, 0x8F0000, 0xAB0000, 0xC70000, 0xE30700, 0xFF0700, 0xFF4F43, 0xFF7B73,  // 168-175
    0xFFABA3, 0xFFDBD7, 0x4F2700, 0x6F3300, 0x933F00, 0xB74700, 0xDB4F00, 0xFF5300,  // 176-183
    0xFF6F17, 0xFF8B33, 0xFFA34F, 0xFFB76B, 0xFFCB87, 0xFFDBA3, 0x00332F, 0x003F37,  // 184-191
    0x1A3F43, 0x2A5156, 0x3A6369, 0x4A767C, 0x5A888F, 0x6B9BA3, 0x84B4BA, 0x9DCDD1,  // 192-199
    0xB6E6E8, 0xCFFFFF, 0x3F001B, 0x670033, 0x7B0B3F, 0x8F174F, 0xA31F5F, 0xB7276F,  // 200-207
    0xDB3B8F, 0xEF5BAB, 0xF377BB, 0xF797CB, 0xFBB7DF, 0xFFD7EF, 0x271300, 0x371F07,  // 208-215
    0x472F0F, 0x5B3F1F, 0x6B5333, 0x7B674B, 0x8F7F6B, 0xA3937F, 0xBBAB93, 0xCFC3AB,  // 216-223
    0xE7DBC3, 0xFFF3DF, 0x374B4B, 0xFFB700, 0xFFDB00, 0xFFFF00, 0x402F00, 0x5B4200,  // 224-231
    0x765600, 0x916B00, 0xAD7E00, 0xC89200, 0xE3A700, 0xFFBB00, 0xFFC933, 0xFFD666,  // 232-239
    0x435B5B, 0x536B6B, 0x637B7B, 0xFFE499, 0xFFF2CC, 0x00FF00, 0x00FF00, 0x00FF00,  // 240-247
    0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00, 0x0000FF,  // 248-255
};

// A little-endian number of size bytes at offset; bytes past the end of the
// data count as zeros.
uint32_t LittleEndian(const std::vector<uint8_t>& data, size_t offset, size_t size)
{
    uint32_t value = 0;
    for (size_t i = 0; i < size && offset < data.size() && i < data.size() - offset; ++i)
        value |= uint32_t(data[offset + i]) << (8 * i);
    return value;
}

// Latin-1's control bytes (C0, DEL and C1) have nothing to show; in a name
// they would only break the line or show as boxes.
bool IsControlByte(uint8_t byte)
{
    return byte < 0x20 || (byte >= 0x7F && byte < 0xA0);
}

// A name of up to width bytes at offset, ending at its first zero byte or the
// end of the data.
wxString DetailsText(const std::vector<uint8_t>& data, size_t offset, size_t width)
{
    std::vector<uint8_t> shown;
    for (size_t i = 0; i < width && offset < data.size() && i < data.size() - offset; ++i) {
        const uint8_t byte = data[offset + i];
        if (byte == 0)
            break;
        if (!IsControlByte(byte))
            shown.push_back(byte);
    }
    return BytesToString(shown.data(), shown.size());
}

constexpr std::array<PaletteColour, 256> MakePalette()
{
    std::array<PaletteColour, 256> palette{};
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = {uint8_t(PaletteTable[i] >> 16), uint8_t(PaletteTable[i] >> 8), uint8_t(PaletteTable[i])};
    return palette;
}

}  // namespace

const std::array<PaletteColour, 256> PreviewPalette = MakePalette();

Header2Block::Header2Block(wxInputStream& in) : Block(in)
{
    if (IsOk() && m_data.size() < MinimumSize)
        m_problem = wxString::Format("it holds %zu bytes, fewer than the %zu that reach the end of the preview",
                                     m_data.size(), MinimumSize);
}

wxString SaveDetails::ChallengeText() const
{
    if (challengeFlags & ChallengeCompleted)
        return "Challenge completed";
    if (challengeFlags & ChallengeFailed)
        return "Challenge failed";
    if (challengeFlags & ChallengeBeatenByOpponent)
        return wxString();
    return wxString::Format("Challenge progress: %u%%", unsigned(challengeProgress));
}

SaveDetails Header2Block::GetDetails() const
{
    SaveDetails details;
    details.company = DetailsText(m_data, CompanyOffset, NameSize);
    details.owner = DetailsText(m_data, OwnerOffset, NameSize);
    details.date = LittleEndian(m_data, DateOffset, 4);
    details.performanceIndex = uint16_t(LittleEndian(m_data, PerformanceIndexOffset, 2));
    details.scenario = DetailsText(m_data, ScenarioOffset, ScenarioSize);
    details.challengeProgress = uint8_t(LittleEndian(m_data, ChallengeProgressOffset, 1));
    details.challengeFlags = LittleEndian(m_data, ChallengeFlagsOffset, 4);
    return details;
}

RgbImage Header2Block::GetPreviewImage() const
{
    return PaletteImage(PreviewOffset, PreviewWidth, PreviewHeight);
}

bool Header2Block::IsPreviewEmpty() const
{
    const size_t end = std::min(m_data.size(), MinimumSize);
    if (end <= PreviewOffset)
        return false;
    return std::all_of(m_data.begin() + long(PreviewOffset), m_data.begin() + long(end),
                       [](uint8_t index) { return index == TransparentIndex; });
}

RgbImage Header2Block::PaletteImage(size_t offset, unsigned width, unsigned height) const
{
    RgbImage image;
    image.width = width;
    image.height = height;
    const size_t pixels = size_t(width) * height;
    image.rgb.assign(pixels * 3, 0);  // black where the data ends
    const size_t available = offset < m_data.size() ? std::min(pixels, m_data.size() - offset) : 0;
    uint8_t* out = image.rgb.data();
    for (size_t i = 0; i < available; ++i) {
        const PaletteColour& colour = PreviewPalette[m_data[offset + i]];
        *out++ = colour.red;
        *out++ = colour.green;
        *out++ = colour.blue;
    }
    return image;
}
