/*
 * Assembles a vehicle object from fixed bytes and an image table of random sprites. The variant
 * seeds the one generator that supplies sizes and pixels in turn, so adding or moving a draw
 * changes the images after it. The rotation count sets both the body bytes and the number of body
 * images, which keeps the two in step.
 */
#include "support/GeneratedVehicle.h"

#include <cstdlib>
#include <random>

#include "support/ImageTableBuilder.h"

namespace {

namespace C = ObjectClasses;

// A vehicle sprite as the game's vehicles have them: a plain image without
// transparency flag whose margins are index 0, the body between them in
// short runs of colours, company colour among them.
Bytes Sprite(std::mt19937& random, int width, int height)
{
    std::uniform_int_distribution<int> colour(10, 254), run(1, 4);
    Bytes pixels(size_t(width) * size_t(height), 0);
    for (int y = 0; y < height; ++y) {
        // The body is widest in the middle row: at 40 x 20 the margin is 10 in row 0 and 0 in row
        // 10.
        const int margin = std::abs(height / 2 - y) * width / (2 * height);
        for (int x = margin; x < width - margin;) {
            const int c = colour(random);
            // Draws above 240 are folded into 246 to 254, so 250 gives 253, and 241 to 245 never
            // occur.
            const uint8_t index = uint8_t(c > 240 ? 246 + c % 9 : c);
            for (int n = run(random); n > 0 && x < width - margin; --n, ++x)
                pixels[size_t(y) * size_t(width) + size_t(x)] = index;
        }
    }
    return pixels;
}

}  // namespace

ObjectBuilder GeneratedVehicle(size_t variant, const std::string& name)
{
    std::mt19937 random{unsigned(variant)};
    const uint8_t rotations = variant % 2 ? 64 : 32;
    ObjectBuilder vehicle(C::Vehicle, name);
    vehicle.Origin(ObjectOrigin::Community).Description("Generated vehicle " + name);
    vehicle.Byte(2, 3).Byte(4, 1).Variable({0, 0});
    const uint8_t car[6] = {20, 20, 0, 0, 0, 0};
    const uint8_t body[8] = {rotations, uint8_t(rotations / 2), 1, 1, 1, 1, 50, 0x19};
    for (size_t i = 0; i < 8; ++i) {
        if (i < 6)
            vehicle.Byte(0x24 + i, car[i]);
        vehicle.Byte(0x3C + i, body[i]);
    }
    vehicle.Byte(0xB4, 1).Byte(0xB5, 0x0F);
    ImageTableBuilder table;
    std::uniform_int_distribution<int> bodyWidth(28, 56), bodyHeight(18, 34);
    // 32 + 2 * (8 + 32) = 112, or 64 + 2 * (8 + 64) = 208; the loop adds 80 bogie images after
    // them.
    const int bodyImages = rotations + 2 * (8 + rotations);
    for (int k = 0; k < bodyImages + 80; ++k) {
        const bool bogie = k >= bodyImages;
        const int width = bogie ? 18 : bodyWidth(random), height = bogie ? 10 : bodyHeight(random);
        // Centred on the origin with four rows at or below it: a height of 30 gives y = -26.
        table.Plain(width, height, Sprite(random, width, height), -width / 2, -height + 4, 0x00);
    }
    return vehicle.Tail(table.Build());
}
