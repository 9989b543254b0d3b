#include "objects/PictureCanvas.h"

#include <algorithm>

#include "objects/ObjectClass.h"

namespace Picture {

namespace {

// Company colours: the primary shades 7-9 and 246-254 and the secondary
// shades 202-213, dark to light. The game sends them through maps kept in
// its own graphics file; each shade here goes to the same shade of a ramp of
// the palette instead.
constexpr int Shades = 12;
constexpr uint8_t PrimaryShades[Shades] = {7, 8, 9, 246, 247, 248, 249, 250, 251, 252, 253, 254};
constexpr uint8_t SecondaryFirst = 202;

// The palette's ramps of 12 shades, dark to light.
constexpr uint8_t GreyRamp = 10, YellowRamp = 46, MutedDarkRedRamp = 58, MutedSeaGreenRamp = 142;

std::array<uint8_t, Shades> RampOf(Colour colour)
{
    std::array<uint8_t, Shades> ramp{};
    for (int k = 0; k < Shades; ++k) {
        switch (colour) {
        case Colour::MutedDarkRed: ramp[size_t(k)] = uint8_t(MutedDarkRedRamp + k); break;
        case Colour::MutedSeaGreen: ramp[size_t(k)] = uint8_t(MutedSeaGreenRamp + k); break;
        case Colour::Yellow: ramp[size_t(k)] = uint8_t(YellowRamp + k); break;
        // Black and white: the dark and the light half of the grey ramp.
        case Colour::White: ramp[size_t(k)] = uint8_t(GreyRamp + Shades / 2 + k / 2); break;
        case Colour::Black: ramp[size_t(k)] = uint8_t(GreyRamp + k / 2); break;
        }
    }
    return ramp;
}

// The selection window's box, below everything drawn.
constexpr uint8_t BoxShade = GreyRamp + 5;

}  // namespace

PaletteColour TintOf(Colour colour)
{
    constexpr uint8_t GlassShade = 6;
    return PreviewPalette[RampOf(colour)[GlassShade]];
}

void SkipString(ByteReader& in)
{
    while (in.Ok() && in.U8() != 0) {
    }
}

size_t VariablePartStart(const std::vector<uint8_t>& data, int objectClass)
{
    ByteReader in = ReaderAt(data, size_t(ObjectClassFixedSize(objectClass)));
    for (int table = 0; table < ObjectClassStringTables(objectClass); ++table) {
        while (in.Ok() && in.U8() != ListEnd)  // a language byte, then its string
            SkipString(in);
    }
    return in.Ok() ? in.Offset() : data.size();
}


void Canvas::Recolour(Colour primary, const Colour* secondary)
{
    for (size_t i = 0; i < m_colours.size(); ++i)
        m_colours[i] = PreviewPalette[i];
    const std::array<uint8_t, Shades> ramp = RampOf(primary);
    for (int k = 0; k < Shades; ++k)
        m_colours[PrimaryShades[k]] = PreviewPalette[ramp[size_t(k)]];
    if (secondary) {
        const std::array<uint8_t, Shades> second = RampOf(*secondary);
        for (int k = 0; k < Shades; ++k)
            m_colours[SecondaryFirst + size_t(k)] = PreviewPalette[second[size_t(k)]];
    }
}


void Canvas::Water(size_t k, size_t map, int dx, int dy)
{
    if (!Usable(map))
        return;
    IndexedImage colours;
    m_table.Decode(map, colours);
    if (colours.width < int(ImageLayout::PaletteSize) || colours.height < 1) {
        Fail(wxString::Format("entry %zu, the water's colour map, is %d x %d pixels, not 256 wide", map,
                              colours.width, colours.height));
        return;
    }
    const PaletteColour water = PreviewPalette[colours.pixels[BoxShade]];
    Cover(k, dx, dy, [this, water](size_t at, uint8_t) { Put(at, water, Opaque); });
}


bool Canvas::Usable(size_t k)
{
    if (!Ok())
        return false;
    if (std::find(m_usable.begin(), m_usable.end(), k) != m_usable.end())
        return true;
    wxString problem = m_table.CheckEntry(k);
    if (problem.empty() && m_table.GetEntry(k).IsColourData())
        problem = wxString::Format("entry %zu, which the picture needs, holds palette colours", k);
    Fail(problem);
    if (Ok())
        m_usable.push_back(k);
    return Ok();
}


}  // namespace Picture
