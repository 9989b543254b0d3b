#include "format/Header2Block.h"

#include <algorithm>

namespace {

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

}  // namespace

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
