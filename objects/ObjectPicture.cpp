#include "objects/ObjectPicture.h"

#include <algorithm>

#include <wx/file.h>
#include <wx/wfstream.h>

#include "format/FileOps.h"
#include "objects/ObjDataBlock.h"
#include "objects/ObjDataFile.h"
#include "objects/ObjectClass.h"
#include "objects/PictureCanvas.h"

namespace {

namespace C = ObjectClasses;
using namespace Picture;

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
        DrawVehicle(canvas, data);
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
        p[3] = Picture::Opaque;
    }
    return picture;
}
