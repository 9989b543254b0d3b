#include <gtest/gtest.h>

#include "format/Header2Block.h"
#include "format/SaveGameFile.h"
#include "support/SaveBuilder.h"
#include "support/TestFiles.h"

namespace {

uint32_t PixelAt(const RgbImage& image, unsigned x, unsigned y)
{
    const size_t i = (size_t(y) * image.width + x) * 3;
    return uint32_t(image.rgb.at(i)) << 16 | uint32_t(image.rgb.at(i + 1)) << 8 | image.rgb.at(i + 2);
}

uint32_t Rgb(size_t index)
{
    const PaletteColour& c = PreviewPalette.at(index);
    return uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue;
}

RgbImage PreviewOf(const SaveBuilder& save)
{
    TempDir dir;
    SaveGameFile file(save.Write(dir));
    EXPECT_TRUE(file.IsOk()) << file.GetProblem();
    return file.IsOk() ? file.GetHeader2()->GetPreviewImage() : RgbImage();
}

}  // namespace

TEST(PreviewPalette, HoldsTheGameColours)
{
    struct Case { size_t index; uint32_t rgb; };
    const Case cases[] = {
        {0, 0xFF00FF}, {1, 0x00FF00}, {10, 0x172323}, {84, 0x3B532B}, {130, 0x001B6F}, {197, 0x6B9BA3},
        {226, 0x374B4B}, {243, 0xFFE499}, {245, 0x00FF00}, {255, 0x0000FF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rgb(c.index), c.rgb) << "index " << c.index;
}

TEST(PreviewImage, AllZeroIsMagentaAndAll255IsBlue)
{
    for (const auto& [index, rgb] : {std::pair<uint8_t, uint32_t>{0, 0xFF00FF}, {255, 0x0000FF}}) {
        SCOPED_TRACE(int(index));
        const RgbImage image = PreviewOf(SaveBuilder().FillPreview(index));
        ASSERT_EQ(image.width, 250u);
        ASSERT_EQ(image.height, 200u);
        ASSERT_EQ(image.rgb.size(), 250u * 200u * 3u);
        size_t other = 0;
        for (unsigned y = 0; y < 200; ++y)
            for (unsigned x = 0; x < 250; ++x)
                other += PixelAt(image, x, y) != rgb;
        EXPECT_EQ(other, 0u);
    }
}

TEST(PreviewImage, PixelsLieRowByRowFromByte584)
{
    // Bytes 584, 833, 834 and 50,583 of the chunk: top left, top right, second
    // row's first, bottom right.
    const RgbImage image = PreviewOf(SaveBuilder()
                                         .FillPreview(84)
                                         .PreviewPixel(0, 0, 10)
                                         .PreviewPixel(249, 0, 130)
                                         .PreviewPixel(0, 1, 226)
                                         .PreviewPixel(249, 199, 243)
                                         .DetailsBytes(583, {255})       // just before the picture
                                         .DetailsBytes(50584, {255}));  // just after it
    EXPECT_EQ(PixelAt(image, 0, 0), 0x172323u);
    EXPECT_EQ(PixelAt(image, 249, 0), 0x001B6Fu);
    EXPECT_EQ(PixelAt(image, 0, 1), 0x374B4Bu);
    EXPECT_EQ(PixelAt(image, 249, 199), 0xFFE499u);
    EXPECT_EQ(PixelAt(image, 1, 0), 0x3B532Bu);
    EXPECT_EQ(PixelAt(image, 248, 199), 0x3B532Bu);
}

TEST(PreviewImage, PixelsPastTheEndOfTheDataAreBlack)
{
    TempDir dir;
    SaveGameFile file(SaveBuilder().DetailsBytes(SaveBuilder::DetailsSize - 4, {10, 10, 10, 10}).Write(dir));
    ASSERT_TRUE(file.IsOk());
    const Header2Block& details = *file.GetHeader2();

    const RgbImage tail = details.PaletteImage(SaveBuilder::DetailsSize - 4, 3, 2);
    for (unsigned i = 0; i < 6; ++i)
        EXPECT_EQ(PixelAt(tail, i % 3, i / 3), i < 4 ? 0x172323u : 0x000000u) << i;

    const RgbImage beyond = details.PaletteImage(size_t(1) << 40, 2, 2);
    EXPECT_EQ(beyond.rgb, Bytes(12, 0));
}
