#include "objects/ObjectPicture.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <wx/file.h>
#include <wx/wfstream.h>

#include "format/ByteReader.h"
#include "format/FileOps.h"
#include "objects/ObjDataBlock.h"
#include "objects/ObjDataFile.h"
#include "objects/ObjectClass.h"
#include "objects/Palette.h"

namespace {

namespace C = ObjectClasses;

// The selection window draws each class around the middle of its box.
constexpr int Anchor = int(ObjectPictureSize) / 2;
constexpr uint8_t Opaque = 0xFF, HalfOpaque = 0x80;
constexpr uint8_t ListEnd = 0xFF;  // ends string tables and lists of parts

// Company colours: the primary shades 7-9 and 246-254 and the secondary
// shades 202-213, dark to light. The game sends them through maps kept in
// its own graphics file; each shade here goes to the same shade of a ramp of
// the palette instead.
constexpr int Shades = 12;
constexpr uint8_t PrimaryShades[Shades] = {7, 8, 9, 246, 247, 248, 249, 250, 251, 252, 253, 254};
constexpr uint8_t SecondaryFirst = 202;

enum class Colour { MutedDarkRed, MutedSeaGreen, Yellow, White, Black };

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

// Glass is drawn as a tint over what lies below it.
constexpr uint8_t GlassShade = 6;
PaletteColour TintOf(Colour colour)
{
    return PreviewPalette[RampOf(colour)[GlassShade]];
}

// Past the next zero byte; a failed reader when there is none.
void SkipString(ByteReader& in)
{
    while (in.Ok() && in.U8() != 0) {
    }
}
// Fields of the fixed part; one that runs past the end of the data reads as 0.
uint32_t B(const std::vector<uint8_t>& data, size_t offset) { return ReaderAt(data, offset).U8(); }
uint32_t W(const std::vector<uint8_t>& data, size_t offset) { return ReaderAt(data, offset).U16LE(); }
uint32_t D(const std::vector<uint8_t>& data, size_t offset) { return ReaderAt(data, offset).U32LE(); }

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
    void Recolour(Colour primary, const Colour* secondary)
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
    void Water(size_t k, size_t map, int dx, int dy)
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

    ObjectPicture Finish()
    {
        if (!Ok())
            return {RgbaImage(), m_problem};
        return {std::move(m_image), wxString()};
    }

    const ImageTable& Table() const { return m_table; }

    // Checks entry k for drawing, once however often it is drawn; false (and
    // the picture fails) when it cannot be drawn.
    bool Usable(size_t k)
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


// Where the class's variable part starts: past the fixed part and the string tables.
// The end of the data when they run past it.
size_t VariablePartStart(const std::vector<uint8_t>& data, int objectClass)
{
    ByteReader in = ReaderAt(data, size_t(ObjectClassFixedSize(objectClass)));
    for (int table = 0; table < ObjectClassStringTables(objectClass); ++table) {
        while (in.Ok() && in.U8() != ListEnd)  // a language byte, then its string
            SkipString(in);
    }
    return in.Ok() ? in.Offset() : data.size();
}

// The vehicle at a still three-quarter view: bogies, then the bodies of its
// car components, placed along the train by their bogie positions and the
// bodies' half lengths.
namespace Vehicle {
constexpr size_t CarCount = 0x04, Cars = 0x24, CarSize = 6, Bodies = 0x3C, BodySize = 30, Bogies = 0xB4,
                 BogieSize = 18;
constexpr int MaxCars = 4, BodyCount = 4, BogieCount = 2;
namespace Car {
constexpr size_t FrontBogiePosition = 0, BackBogiePosition = 1, FrontBogie = 2, BackBogie = 3, Body = 4;
}
namespace Body {
constexpr size_t FlatRotations = 0, SlopedRotations = 1, AnimationFrames = 2, CargoFrames = 4, RollFrames = 5,
                 HalfLength = 6, Flags = 7;
constexpr uint8_t HasImages = 0x01, Symmetric = 0x02, GentleSlopes = 0x08, SteepSlopes = 0x10, BrakeLights = 0x20;
}  // namespace Body
namespace Bogie {
constexpr size_t RollStates = 0, Flags = 1;
constexpr uint8_t HasImages = 0x01, Symmetric = 0x02, GentleSlopes = 0x04, SteepSlopes = 0x08;
constexpr size_t FlatImages = 32, SlopedImages = 64;
}  // namespace Bogie
constexpr uint32_t NoBody = 0xFF, Reversed = 0x80;
constexpr size_t TransitionFrames = 8;

// Yaw in 64 steps a turn; 12 shows the side and the front.
constexpr int Yaw = 12, YawSteps = 64;
constexpr double Pi = 3.14159265358979323846;  // M_PI is not standard C++
constexpr int SymmetricYaw = 0x1F, ReversedYaw = 0x20;
constexpr int DrawDy = 19;
// Lengths are in quarters of the map's units.
constexpr double LengthScale = 4;

// The images of a body or a bogie in the object's image table.
struct ImageSet {
    bool present = false;
    size_t base = 0;    // first flat image
    size_t frames = 1;  // images per rotation
    unsigned rotations = 0;
    bool symmetric = false;
    int halfLength = 0;
};

// Image numbers as the game gives them out: every body with images, then
// every bogie with images, each with its flat, then its sloped ones.
void CountImages(const std::vector<uint8_t>& data, ImageSet (&bodies)[BodyCount], ImageSet (&bogies)[BogieCount])
{
    size_t next = 0;
    for (int i = 0; i < BodyCount; ++i) {
        const size_t at = Bodies + BodySize * size_t(i);
        const uint32_t flags = B(data, at + Body::Flags);
        ImageSet& body = bodies[i];
        body.halfLength = int(B(data, at + Body::HalfLength));
        if (!(flags & Body::HasImages))
            continue;
        body.present = true;
        body.symmetric = (flags & Body::Symmetric) != 0;
        const unsigned halve = body.symmetric ? 1 : 0;
        body.frames = size_t(B(data, at + Body::AnimationFrames)) * B(data, at + Body::CargoFrames)
                          * B(data, at + Body::RollFrames) + ((flags & Body::BrakeLights) ? 1 : 0);
        body.rotations = B(data, at + Body::FlatRotations);
        body.base = next;
        next += (body.frames * body.rotations) >> halve;
        const size_t sloped = body.frames * (TransitionFrames + 2 * B(data, at + Body::SlopedRotations));
        if (flags & Body::GentleSlopes)
            next += (sloped >> halve) * ((flags & Body::SteepSlopes) ? 2 : 1);
    }
    for (int i = 0; i < BogieCount; ++i) {
        const size_t at = Bogies + BogieSize * size_t(i);
        const uint32_t flags = B(data, at + Bogie::Flags);
        if (!(flags & Bogie::HasImages))
            continue;
        ImageSet& bogie = bogies[i];
        bogie.present = true;
        bogie.symmetric = (flags & Bogie::Symmetric) != 0;
        bogie.frames = B(data, at + Bogie::RollStates);
        bogie.base = next;
        size_t images = bogie.frames * Bogie::FlatImages;
        if (flags & Bogie::GentleSlopes)
            images += bogie.frames * Bogie::SlopedImages;
        if (flags & Bogie::SteepSlopes)
            images += bogie.frames * Bogie::SlopedImages;
        next += images >> (bogie.symmetric ? 1 : 0);
    }
}

// The body's image at a yaw of 64 steps a turn; its 8 to 128 rotations
// divide a turn of 128 steps.
wxString BodyImage(const ImageSet& body, int yaw, bool reversed, size_t& image)
{
    int shift = -1;
    for (unsigned rotations = 8, s = 4; rotations <= 128; rotations *= 2, --s)
        if (body.rotations == rotations)
            shift = int(s);
    if (shift < 0)
        return wxString::Format("a vehicle body has %u flat rotations, which the game does not draw", body.rotations);
    if (reversed)
        yaw ^= ReversedYaw;
    if (body.symmetric)
        yaw &= SymmetricYaw;
    image = body.base + size_t((yaw * 2) >> shift) * body.frames;
    return wxString();
}

size_t BogieImage(const ImageSet& bogie, int yaw)
{
    const int step = bogie.symmetric ? (yaw / 2) & 0xF : yaw / 2;
    return bogie.base + size_t(step) * bogie.frames;
}

// Where a point distance along the train from its middle, in the direction
// of yaw, lands on the screen. Yaw 0 points along the map's negative x axis,
// yaw 16 along its positive y axis.
void Along(int yaw, int distance, int& dx, int& dy)
{
    const double angle = 2 * Pi * yaw / YawSteps;
    const double x = -std::cos(angle) * distance / LengthScale, y = std::sin(angle) * distance / LengthScale;
    dx = int(std::lround(y - x));
    dy = int(std::lround((x + y) / 2));
}

struct Item {
    size_t image;
    int dx, dy;
};

void Draw(Canvas& canvas, const std::vector<uint8_t>& data)
{
    ImageSet bodies[BodyCount], bogies[BogieCount];
    CountImages(data, bodies, bogies);
    const int cars = std::min(MaxCars, int(B(data, CarCount)));
    auto bodyOf = [&](int car) -> const ImageSet* {
        const uint32_t index = B(data, Cars + CarSize * size_t(car) + Car::Body);
        return index == NoBody || (index & ~Reversed) >= BodyCount ? nullptr : &bodies[index & ~Reversed];
    };
    int total = 0;
    for (int car = 0; car < cars; ++car)
        total += bodyOf(car) ? 2 * bodyOf(car)->halfLength : 0;

    std::vector<Item> bogieItems, bodyItems;
    int front = total / 2;
    for (int car = 0; car < cars; ++car) {
        const size_t at = Cars + CarSize * size_t(car);
        const ImageSet* body = bodyOf(car);
        const int length = body ? 2 * body->halfLength : 0;
        const int positions[2] = {front - int(B(data, at + Car::FrontBogiePosition)),
                                  front - length + int(B(data, at + Car::BackBogiePosition))};
        const size_t bogieFields[2] = {Car::FrontBogie, Car::BackBogie};
        for (int end = 0; end < 2; ++end) {
            const uint32_t index = B(data, at + bogieFields[end]);
            if (index >= BogieCount || !bogies[index].present)
                continue;
            Item item{BogieImage(bogies[index], Yaw), 0, 0};
            Along(Yaw, positions[end], item.dx, item.dy);
            bogieItems.push_back(item);
        }
        if (body && body->present) {
            Item item{0, 0, 0};
            const wxString problem = BodyImage(*body, Yaw, (B(data, at + Car::Body) & Reversed) != 0, item.image);
            if (!problem.empty()) {
                canvas.Fail(problem);
                return;
            }
            Along(Yaw, front - body->halfLength, item.dx, item.dy);
            bodyItems.push_back(item);
        }
        front -= length;
    }
    // Seen from this side, the cars further back stand nearer the viewer.
    if (Yaw >= 8 && Yaw < 40)
        std::reverse(bodyItems.begin(), bodyItems.end());
    for (const Item& item : bogieItems)
        canvas.Draw(item.image, item.dx, item.dy + DrawDy);
    for (const Item& item : bodyItems)
        canvas.Draw(item.image, item.dx, item.dy + DrawDy);
}

}  // namespace Vehicle

// Buildings and industries stack the parts of their first variation. Part
// numbers are bytes; a longer list repeats parts no building stacks.
constexpr int PartsDy = 40;
constexpr size_t ImagesPerPart = 4;
constexpr size_t MaxStackedParts = 255;

// The variation's list of parts ends with 0xFF or with the data.
void DrawParts(Canvas& canvas, const std::vector<uint8_t>& data, size_t heights, unsigned parts,
               ByteReader variation, size_t base)
{
    int dy = PartsDy;
    for (size_t stacked = 0;; ++stacked) {
        const unsigned part = variation.U8();
        if (!variation.Ok() || part == ListEnd)
            return;
        if (stacked == MaxStackedParts) {
            canvas.Fail(wxString::Format("its first variation stacks more than %zu parts", MaxStackedParts));
            return;
        }
        if (part >= parts) {
            canvas.Fail(wxString::Format("its first variation names part %u of %u", part, parts));
            return;
        }
        canvas.Draw(base + ImagesPerPart * part + 1, 0, dy);
        dy -= int(B(data, heights + part));
    }
}

namespace Buildings { constexpr size_t PartCount = 6; }
namespace Industries {
constexpr size_t PartCount = 0x1E, VariationCount = 0x1F, Flags = 0xE4;
constexpr uint32_t HasShadows = 1u << 21;
constexpr int AnimationSequences = 4;
}  // namespace Industries

void DrawBuilding(Canvas& canvas, const std::vector<uint8_t>& data)
{
    const size_t heights = VariablePartStart(data, C::Building);
    const unsigned parts = B(data, Buildings::PartCount);
    const ByteReader variation = ReaderAt(data, heights + 3 * size_t(parts));  // past heights and animations
    DrawParts(canvas, data, heights, parts, variation, 0);
}

void DrawIndustry(Canvas& canvas, const std::vector<uint8_t>& data)
{
    using namespace Industries;
    const size_t heights = VariablePartStart(data, C::Industry);
    const unsigned parts = B(data, PartCount);
    ByteReader in = ReaderAt(data, heights + 3 * size_t(parts));  // past heights and animations
    for (int i = 0; i < AnimationSequences; ++i)
        in.Skip(in.U8());
    while (in.Ok() && in.Peek() != ListEnd)  // pairs
        in.Skip(2);
    in.Skip(1);
    const size_t base = (D(data, Flags) & HasShadows) ? ImagesPerPart * B(data, VariationCount) : 0;
    DrawParts(canvas, data, heights, parts, in, base);
}

namespace Trees {
constexpr size_t Rotations = 6, GrowthStages = 7, Seasons = 0x3C, Season = 0x3D;
constexpr unsigned GrowthImage[] = {1, 0, 1, 2, 2, 3, 4, 5, 6, 0, 0};  // by the number of stages
constexpr int Dy = 48;
}  // namespace Trees

void DrawTree(Canvas& canvas, const std::vector<uint8_t>& data)
{
    using namespace Trees;
    const unsigned rotations = B(data, Rotations), stages = B(data, GrowthStages);
    const unsigned seasons = B(data, Seasons), season = B(data, Season);
    if (stages >= std::size(GrowthImage) || season >= 8) {
        canvas.Fail(wxString::Format("it has %u growth stages and season %u, which the game does not draw", stages,
                                     season));
        return;
    }
    unsigned before = 0;  // seasons with images before this one
    for (unsigned v = 0; v < season; ++v)
        before += (seasons >> v) & 1;
    const size_t image =
        size_t(GrowthImage[stages]) * rotations + ((rotations - 1) & 2) + size_t(before) * rotations * stages;
    canvas.Draw(image, 0, Dy);
}

void DrawStreetLights(Canvas& canvas)
{
    int x = -20, y = -1;
    for (size_t i = 0; i < 3; ++i, x += 20, y += 10) {
        canvas.Draw(4 * i + 2, x - 14, y);
        canvas.Draw(4 * i, x, y - 7);
    }
}

// Fixed-part fields that choose what the pictures show, named after the game's.
namespace Land {
constexpr size_t GrowthStages = 3, Angles = 4;
constexpr int FullImages = 57, GrowthImages = 25;  // per angle and stage
}  // namespace Land
namespace Walls {
constexpr size_t Flags = 7, Height = 8;
constexpr uint32_t HasGlass = 0x02, HasSecondImage = 0x10, HasSecondaryColour = 0x40;
constexpr size_t GlassImage = 6, SecondImage = 1;
}  // namespace Walls
namespace LevelCrossings { constexpr size_t ClosingFrames = 9; }
namespace TrackMods { constexpr size_t IsOverhead = 4; }
namespace Roads { constexpr size_t Layout = 0x24; constexpr uint32_t WithPavements = 1; }
namespace TrainStations { constexpr size_t Flags = 0x0C; }
namespace RoadStations { constexpr size_t Flags = 0x0B; }
namespace Stations { constexpr uint32_t RedGlass = 0x01; }
namespace HillShapes { constexpr size_t HillHeightMaps = 2, MountainHeightMaps = 3; }
namespace Scaffolding { constexpr size_t RoofHeight = 0x0A; }

void DrawLand(Canvas& canvas, const std::vector<uint8_t>& data)
{
    using namespace Land;
    const int stages = int(B(data, GrowthStages)), angles = int(B(data, Angles));
    const int image = angles * stages * FullImages + (stages - 1) * angles * GrowthImages;
    if (image < 0)
        canvas.Fail("it has no growth stages");
    else
        canvas.Draw(size_t(image), 0, 0);
}

void DrawWall(Canvas& canvas, const std::vector<uint8_t>& data)
{
    using namespace Walls;
    const uint32_t flags = B(data, Flags);
    const Colour yellow = Colour::Yellow;
    canvas.Recolour(Colour::MutedDarkRed, (flags & HasSecondaryColour) ? &yellow : nullptr);
    const int dy = 16 + 2 * int(B(data, Height));
    canvas.Draw(0, 14, dy);
    if (flags & HasGlass)
        canvas.Glass(GlassImage, 14, dy, TintOf(Colour::MutedDarkRed));
    else if (flags & HasSecondImage)
        canvas.Draw(SecondImage, 14, dy);
}

void DrawStation(Canvas& canvas, const std::vector<uint8_t>& data, size_t flags)
{
    canvas.Draw(0, -34, -34);
    canvas.Glass(1, -34, -34, TintOf((B(data, flags) & Stations::RedGlass) ? Colour::MutedDarkRed : Colour::White));
}

// What the selection window draws for each class; the primary colour is
// muted dark red unless the class asks for another.
void Compose(Canvas& canvas, const std::vector<uint8_t>& data, int objectClass)
{
    switch (objectClass) {
    case C::Interface: canvas.Recolour(Colour::MutedSeaGreen); canvas.Draw(0, -32, -32); break;
    case C::Currency:
        // The currency's sign, centred as a line of text would be.
        if (canvas.Usable(3))
            canvas.Draw(3, -canvas.Table().GetEntry(3).width / 2, -9);
        break;
    case C::CliffFace: canvas.Draw(0, -30, 0); canvas.Draw(16, -30, 0); break;
    case C::Water: canvas.Water(35, 41, 0, 0); canvas.Draw(30, 0, 0); break;
    case C::Ground: DrawLand(canvas, data); break;
    case C::Fence: DrawWall(canvas, data); break;
    case C::Signal: canvas.Draw(8, 0, 15); break;
    case C::Crossing:
        for (size_t i = 0, k = (B(data, LevelCrossings::ClosingFrames) + 1) * 8; i < 4; ++i)
            canvas.Draw(k + i, 0, 0);
        break;
    case C::StreetLight: DrawStreetLights(canvas); break;
    case C::Tunnel: canvas.Draw(0, -16, 15); canvas.Draw(1, -16, 15); break;
    case C::Bridge: canvas.Draw(0, -21, -9); break;
    case C::TrainStation: DrawStation(canvas, data, TrainStations::Flags); break;
    case C::TrackMod:
        canvas.Draw(8, 0, 0);
        if (B(data, TrackMods::IsOverhead) != 0) {
            canvas.Draw(105, 0, 0);
            canvas.Draw(104, 0, 0);
        }
        break;
    case C::Track: canvas.Draw(18, 0, 0); canvas.Draw(20, 0, 0); canvas.Draw(22, 0, 0); break;
    case C::RoadStation: DrawStation(canvas, data, RoadStations::Flags); break;
    case C::RoadMod:
        for (size_t k : {44u, 45u, 8u, 41u, 40u})
            canvas.Draw(k, 0, 0);
        break;
    case C::Road:
        canvas.Draw(34, 0, 0);
        if (B(data, Roads::Layout) == Roads::WithPavements) {
            canvas.Draw(36, 0, 0);
            canvas.Draw(38, 0, 0);
        }
        break;
    case C::Airport: case C::Dock: canvas.Draw(0, -34, -34); break;
    case C::Vehicle: {
        const Colour white = Colour::White;
        canvas.Recolour(Colour::MutedSeaGreen, &white);
        Vehicle::Draw(canvas, data);
        break;
    }
    case C::Tree: DrawTree(canvas, data); break;
    case C::Snow: canvas.Draw(95, 0, 0); break;
    case C::HillShapes:
        canvas.Draw(B(data, HillShapes::HillHeightMaps) + B(data, HillShapes::MountainHeightMaps), 0, 0);
        break;
    case C::Building: canvas.Recolour(Colour::Black); DrawBuilding(canvas, data); break;
    case C::Scaffolding:
        canvas.Recolour(Colour::Yellow);
        canvas.Draw(24, 0, 23);
        canvas.Draw(25, 0, 23);
        canvas.Draw(27, 0, 23 - int(W(data, Scaffolding::RoofHeight)));
        break;
    case C::Industry: DrawIndustry(canvas, data); break;
    case C::Region: canvas.Draw(0, 0, 0); break;
    case C::Competitor:
        canvas.Recolour(Colour::MutedSeaGreen);
        canvas.Fill(TintOf(Colour::MutedSeaGreen));
        canvas.Draw(1, -32, -32);
        break;
    default: break;
    }
}

}  // namespace

ObjectImages::ObjectImages(const wxString& path)
{
    wxFile file;
    if (!OpenRegularFile(path, file, m_problem))
        return;
    wxFileInputStream in(file);
    ObjDataFile::Header header{};
    m_problem = ReadObjectHeader(in, header, m_class);
    if (!m_problem.empty())
        return;
    const int fixedSize = ObjectClassFixedSize(m_class);
    m_block = std::make_unique<ObjDataBlock>(in, m_class, fixedSize, ObjectClassStringTables(m_class));
    m_problem = CheckObjectData(*m_block, header, fixedSize);
    if (!m_problem.empty())
        return;
    m_read = true;
    FindTable();
}

ObjectImages::ObjectImages(int objectClass, std::vector<uint8_t> data) : m_class(objectClass)
{
    if (!IsObjectClass(m_class)) {
        m_problem = wxString::Format("class %d is no object class", m_class);
        return;
    }
    m_block = std::make_unique<ObjDataBlock>(std::move(data), m_class, ObjectClassFixedSize(m_class),
                                             ObjectClassStringTables(m_class));
    m_read = true;
    FindTable();
}

ObjectImages::~ObjectImages() = default;
ObjectImages::ObjectImages(ObjectImages&&) noexcept = default;
ObjectImages& ObjectImages::operator=(ObjectImages&&) noexcept = default;

const std::vector<uint8_t>& ObjectImages::GetData() const
{
    static const std::vector<uint8_t> none;
    return m_block ? m_block->GetData() : none;
}

void ObjectImages::FindTable()
{
    if (!ClassHasImageTable(m_class)) {
        m_problem = wxString::Format("its class, %s, keeps no images", ObjectClassName(m_class));
        return;
    }
    const size_t start = FindImageTableStart(*m_block, m_class, m_problem);
    if (!m_problem.empty())
        return;
    m_table = ImageTable(m_block->GetData().data(), m_block->GetSize(), start);
    m_problem = m_table.GetProblem();
}

bool ClassHasPicture(int objectClass)
{
    // Sounds, exhaust, town names, cargo, climates and scenario texts: the
    // selection window draws nothing for them.
    static const int None[] = {C::Sound, C::ExhaustFx, C::TownNames, C::Cargo, C::Climate, C::Text};
    return IsObjectClass(objectClass) && std::find(std::begin(None), std::end(None), objectClass) == std::end(None);
}

namespace {

wxString NoPicture(int objectClass)
{
    return wxString::Format("its class, %s, has no picture", ObjectClassName(objectClass));
}

}  // namespace

ObjectPicture DrawObjectPicture(const ObjectImages& object)
{
    if (!object.IsRead())
        return {RgbaImage(), object.GetProblem()};
    if (!ClassHasPicture(object.GetObjectClass()))
        return {RgbaImage(), NoPicture(object.GetObjectClass())};
    if (!object.IsOk())
        return {RgbaImage(), object.GetProblem()};
    Canvas canvas(object.GetTable());
    Compose(canvas, object.GetData(), object.GetObjectClass());
    return canvas.Finish();
}

ObjectPicture DrawObjectPicture(const ObjDataFile& file)
{
    if (!ClassHasPicture(file.GetObjectClass()))
        return {RgbaImage(), NoPicture(file.GetObjectClass())};
    if (file.IsPacked())
        return DrawObjectPicture(ObjectImages(file.GetObjectClass(), *file.GetPackedData()));
    return DrawObjectPicture(ObjectImages(file.GetPath()));
}

ObjectPicture DrawTableImage(const ObjectImages& object, size_t k)
{
    if (!object.IsOk())
        return {RgbaImage(), object.GetProblem()};
    IndexedImage image;
    wxString problem = object.GetTable().Decode(k, image);
    if (problem.empty() && (image.width == 0 || image.height == 0))
        problem = wxString::Format("entry %zu is not a picture: it is %d x %d pixels", k, image.width, image.height);
    if (!problem.empty())
        return {RgbaImage(), problem};
    ObjectPicture picture;
    picture.image.width = unsigned(image.width);
    picture.image.height = unsigned(image.height);
    picture.image.rgba.assign(image.pixels.size() * 4, 0);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        if (!image.drawn[i])
            continue;
        const PaletteColour& colour = PreviewPalette[image.pixels[i]];
        uint8_t* p = &picture.image.rgba[4 * i];
        p[0] = colour.red;
        p[1] = colour.green;
        p[2] = colour.blue;
        p[3] = Opaque;
    }
    return picture;
}
