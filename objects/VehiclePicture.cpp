#include <algorithm>
#include <cmath>

#include "objects/PictureCanvas.h"

namespace Picture {

namespace {

// The vehicle at a still three-quarter view: bogies, then the bodies of its
// car components, placed along the train by their bogie positions and the
// bodies' half lengths.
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

}  // namespace

void DrawVehicle(Canvas& canvas, const std::vector<uint8_t>& data)
{
    ImageSet bodies[BodyCount], bogies[BogieCount];
    CountImages(data, bodies, bogies);
    const int cars = std::min(MaxCars, int(B(data, CarCount)));
    auto bodyOf = [&](int car) -> const ImageSet* {
        const uint32_t index = B(data, Cars + CarSize * size_t(car) + Car::Body);
        return index == NoBody || (index & ~Reversed) >= BodyCount ? nullptr : &bodies[index & ~Reversed];
    };
    int total = 0;
    for (int car = 0; car < cars; ++car) {
        if (const ImageSet* body = bodyOf(car))
            total += 2 * body->halfLength;
    }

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

}  // namespace Picture

