#pragma once

// What the drawing of every class's picture shares: the 112 x 112 canvas,
// the colours the selection window recolours objects with, and readers of an
// object's fixed part. Only the picture code includes this.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "format/ByteReader.h"
#include "objects/ImageTable.h"
#include "objects/ObjectPicture.h"
#include "objects/Palette.h"

namespace Picture {

// The selection window draws each class around the middle of its box.
constexpr int Anchor = int(ObjectPictureSize) / 2;
constexpr uint8_t Opaque = 0xFF, HalfOpaque = 0x80;
constexpr uint8_t ListEnd = 0xFF;  // ends string tables and lists of parts

enum class Colour { MutedDarkRed, MutedSeaGreen, Yellow, White, Black };

// Glass is drawn as a tint over what lies below it.
PaletteColour TintOf(Colour colour);

// Past the next zero byte; a failed reader when there is none.
void SkipString(ByteReader& in);
// Fields of the fixed part; one that runs past the end of the data reads as 0.
inline uint32_t B(const std::vector<uint8_t>& data, size_t offset) { return ReaderAt(data, offset).U8(); }
inline uint32_t W(const std::vector<uint8_t>& data, size_t offset) { return ReaderAt(data, offset).U16LE(); }
inline uint32_t D(const std::vector<uint8_t>& data, size_t offset) { return ReaderAt(data, offset).U32LE(); }

// Where the class's variable part starts: past the fixed part and the string tables.
// The end of the data when they run past it.
size_t VariablePartStart(const std::vector<uint8_t>& data, int objectClass);

// The 112 x 112 canvas and the ways the selection window draws onto it.
// The first failure stands; later steps then do nothing.
class Canvas {
public:
    explicit Canvas(const ImageTable& table) : m_table(table)
    {
        m_image.width = m_image.height = ObjectPictureSize;
        m_image.rgba.assign(size_t(ObjectPictureSize) * ObjectPictureSize * 4, 0);
        Recolour(Colour::MutedDarkRed);
    }

    bool Ok() const { return m_problem.empty(); }
    void Fail(const wxString& problem)
    {
        if (m_problem.empty())
            m_problem = problem;
    }

    // The primary colour goes to colour's ramp; the secondary stays the
    // palette's pink unless a colour is given for it too.
    void Recolour(Colour primary) { Recolour(primary, nullptr); }
    void Recolour(Colour primary, const Colour* secondary);

    void Fill(PaletteColour colour)
    {
        for (size_t i = 0; i < m_image.rgba.size(); i += 4)
            Put(i, colour, Opaque);
    }

    // Entry k with its drawing point at (dx, dy) from the anchor. Index 0 is
    // never drawn: the window draws every object through a colour map.
    void Draw(size_t k, int dx, int dy)
    {
        Cover(k, dx, dy, [this](size_t at, uint8_t index) { Put(at, m_colours[index], Opaque); });
    }

    // Entry k as a pane of glass: half of tint over what lies below.
    void Glass(size_t k, int dx, int dy, PaletteColour tint)
    {
        Cover(k, dx, dy, [this, tint](size_t at, uint8_t) { Blend(at, tint); });
    }

    // Water: entry k as a mask through which the water's colour map shows
    // the window's box below in water colours. The box's colour depends on
    // the interface; a mid grey stands for it.
    void Water(size_t k, size_t map, int dx, int dy);

    ObjectPicture Finish()
    {
        if (!Ok())
            return {RgbaImage(), m_problem};
        return {std::move(m_image), wxString()};
    }

    const ImageTable& Table() const { return m_table; }

    // Checks entry k for drawing, once however often it is drawn; false (and
    // the picture fails) when it cannot be drawn.
    bool Usable(size_t k);

private:
    template <typename Plot>
    void Cover(size_t k, int dx, int dy, Plot&& plot)
    {
        if (!Usable(k))
            return;
        const ImageEntry& entry = m_table.GetEntry(k);
        const int left = Anchor + dx + entry.xOffset, top = Anchor + dy + entry.yOffset;
        const int side = int(ObjectPictureSize);
        // Only the rows inside the box are walked.
        const auto visit = [&](int x, int y, const uint8_t* indices, int count) {
            const int row = top + y;
            const int first = std::max(0, -(left + x)), end = std::min(count, side - (left + x));
            for (int i = first; i < end; ++i) {
                if (indices[i] != 0)
                    plot((size_t(row) * ObjectPictureSize + size_t(left + x + i)) * 4, indices[i]);
            }
        };
        m_table.ForEachStretch(entry, visit, -top, side - top);
    }

    void Put(size_t at, PaletteColour colour, uint8_t alpha)
    {
        m_image.rgba[at] = colour.red;
        m_image.rgba[at + 1] = colour.green;
        m_image.rgba[at + 2] = colour.blue;
        m_image.rgba[at + 3] = alpha;
    }

    void Blend(size_t at, PaletteColour tint)
    {
        uint8_t* p = &m_image.rgba[at];
        if (p[3] == 0) {
            Put(at, tint, HalfOpaque);
            return;
        }
        p[0] = uint8_t((p[0] + tint.red) / 2);
        p[1] = uint8_t((p[1] + tint.green) / 2);
        p[2] = uint8_t((p[2] + tint.blue) / 2);
    }

    const ImageTable& m_table;
    RgbaImage m_image;
    std::array<PaletteColour, 256> m_colours{};
    std::vector<size_t> m_usable;  // entries checked; a picture draws a few
    wxString m_problem;
};

// A vehicle as the selection window shows it.
void DrawVehicle(Canvas& canvas, const std::vector<uint8_t>& data);

}  // namespace Picture
