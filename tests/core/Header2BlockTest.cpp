/*
 * Checks what is read from a save's details chunk: the preview picture with its palette, and the
 * company, owner, date, scenario and challenge fields. Most tests set bytes through SaveBuilder,
 * write the save to a temporary directory, open it with SaveGameFile and look at its Header2Block.
 * Two helpers, PreviewOf and DetailsOf, do this and hand back values that no longer need the file.
 * Further tests cover data that ends too early, where reading must stay within the chunk and fill
 * in zeros.
 */
#include <gtest/gtest.h>

#include <string>

#include <wx/mstream.h>

#include "format/Header2Block.h"
#include "format/SaveGameFile.h"
#include "support/ObjectBuilder.h"
#include "support/SaveBuilder.h"
#include "support/TestFiles.h"

namespace {

uint32_t PixelAt(const RgbImage& image, unsigned x, unsigned y)
{
    // Pixels lie row by row with three bytes each, so (249, 199) in a picture 250 wide starts at
    // (199 * 250 + 249) * 3 = 149997. The at() calls throw if the picture is shorter than its
    // width and height promise.
    const size_t i = (size_t(y) * image.width + x) * 3;
    return uint32_t(image.rgb.at(i)) << 16 | uint32_t(image.rgb.at(i + 1)) << 8 | image.rgb.at(i + 2);
}

uint32_t Rgb(size_t index)
{
    // Packed as 0xRRGGBB like PixelAt, so palette entries, pixels and the constants in the tests
    // compare directly.
    const PaletteColour& c = PreviewPalette.at(index);
    return uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue;
}

RgbImage PreviewOf(const SaveBuilder& save)
{
    TempDir dir;
    SaveGameFile file(save.Write(dir), EmptyCatalogue());
    EXPECT_TRUE(file.IsOk()) << file.GetProblem();
    // An ASSERT can't be used in a function that returns a value. A save that fails to open
    // therefore gives an empty picture, and the header is not touched.
    return file.IsOk() ? file.GetHeader2()->GetPreviewImage() : RgbImage();
}

}  // namespace

TEST(PreviewPalette, HoldsTheGameColours)
{
    struct Case { size_t index; uint32_t rgb; };
    // Indexes 1 and 245 share the colour 0x00FF00, so a colour doesn't always lead back to one
    // index.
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
        // The sizes are asserted first because the loop below reads each pixel of a 250 by 200
        // picture.
        ASSERT_EQ(image.width, 250u);
        ASSERT_EQ(image.height, 200u);
        ASSERT_EQ(image.rgb.size(), 250u * 200u * 3u);
        // Wrong pixels are counted, so a failure prints one number and not up to 50,000 messages.
        size_t other = 0;
        for (unsigned y = 0; y < 200; ++y)
            for (unsigned x = 0; x < 250; ++x)
                other += PixelAt(image, x, y) != rgb;
        EXPECT_EQ(other, 0u);
    }
}

// Pixel (x, y) is byte 584 + 250y + x of the chunk. The bytes on either side of the picture are
// set to 255, blue, so a start that is off by one would show in a corner.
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
    // The neighbours of two set pixels must still have the fill colour of index 84, which shows
    // that each write changed a single pixel.
    EXPECT_EQ(PixelAt(image, 1, 0), 0x3B532Bu);
    EXPECT_EQ(PixelAt(image, 248, 199), 0x3B532Bu);
}

TEST(PreviewImage, IsEmptyOnlyWhenEveryPixelIsTheTransparentIndex)
{
    struct Case {
        const char* why;
        SaveBuilder save;
        bool empty;
    };
    // A single drawn pixel at either end is enough to make the preview count as not empty, while
    // bytes just outside the picture must not matter. The last case takes the picture SaveBuilder
    // writes by default.
    const Case cases[] = {
        {"all transparent", SaveBuilder().FillPreview(0), true},
        {"all transparent, bytes around it not",
         SaveBuilder().FillPreview(0).DetailsBytes(583, {9}).DetailsBytes(50584, {9}), true},
        {"one pixel drawn, the last", SaveBuilder().FillPreview(0).PreviewPixel(249, 199, 1), false},
        {"one pixel drawn, the first", SaveBuilder().FillPreview(0).PreviewPixel(0, 0, 84), false},
        {"a real picture", SaveBuilder(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TempDir dir;
        SaveGameFile file(c.save.Write(dir), EmptyCatalogue());
        ASSERT_TRUE(file.IsOk());
        EXPECT_EQ(file.GetHeader2()->IsPreviewEmpty(), c.empty);
    }
}

TEST(PreviewImage, PixelsPastTheEndOfTheDataAreBlack)
{
    TempDir dir;
    // The last four bytes of the chunk are set to index 10, so a picture that starts there runs
    // out of data after four pixels.
    SaveGameFile file(SaveBuilder().DetailsBytes(SaveBuilder::DetailsSize - 4, {10, 10, 10, 10}).Write(dir), EmptyCatalogue());
    ASSERT_TRUE(file.IsOk());
    const Header2Block& details = *file.GetHeader2();

    const RgbImage tail = details.PaletteImage(SaveBuilder::DetailsSize - 4, 3, 2);
    // Six pixels are asked for: 0 to 3 come from the data, while 4 and 5, at (1, 1) and (2, 1),
    // lie past its end. They are black, not the magenta of index 0, so missing data differs from a
    // stored zero.
    for (unsigned i = 0; i < 6; ++i)
        EXPECT_EQ(PixelAt(tail, i % 3, i / 3), i < 4 ? 0x172323u : 0x000000u) << i;

    // The start lies far beyond the data; the picture still has its full size, 2 * 2 * 3 = 12
    // bytes, all zero.
    const RgbImage beyond = details.PaletteImage(size_t(1) << 40, 2, 2);
    EXPECT_EQ(beyond.rgb, Bytes(12, 0));
}

using namespace std::string_literals;

namespace {

SaveDetails DetailsOf(const SaveBuilder& save)
{
    TempDir dir;
    SaveGameFile file(save.Write(dir), EmptyCatalogue());
    EXPECT_TRUE(file.IsOk()) << file.GetProblem();
    // As in PreviewOf, a save that doesn't open yields default details, and the caller's checks
    // then fail.
    return file.IsOk() ? file.GetHeader2()->GetDetails() : SaveDetails();
}

// Takes a std::string so that zeros inside the text survive: "Ada\0"s is four bytes, while the
// plain literal would end at its zero.
Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

Bytes Joined(Bytes first, const Bytes& second)
{
    // The first argument is a copy, so appending leaves the caller's bytes alone.
    Append(first, second);
    return first;
}

}  // namespace

TEST(SaveDetails, ReadsEveryFieldWhereTheGameKeepsIt)
{
    // The company name has an x after its zero, which must not be shown. Numbers are
    // little-endian: 0x9E, 0xBC is 0xBC9E, or 48286, and 0x34, 0x12 is 0x1234.
    const SaveDetails details = DetailsOf(SaveBuilder()
                                              .DetailsBytes(Header2Block::CompanyOffset, Text("Ridgeway Rail\0x"s))
                                              .DetailsBytes(Header2Block::OwnerOffset, Text("Ada\0"s))
                                              .DetailsBytes(Header2Block::DateOffset, {0x9E, 0xBC, 0, 0})  // 48,286
                                              .DetailsBytes(Header2Block::PerformanceIndexOffset, {0x34, 0x12})
                                              .DetailsBytes(Header2Block::ScenarioOffset, Text("Great Britain"))
                                              .DetailsBytes(Header2Block::ChallengeProgressOffset, {42})
                                              .DetailsBytes(Header2Block::ChallengeFlagsOffset, {0, 1, 0, 0}));
    EXPECT_EQ(details.company, "Ridgeway Rail");
    EXPECT_EQ(details.owner, "Ada");
    EXPECT_EQ(details.date, 48286u);
    EXPECT_EQ(details.performanceIndex, 0x1234u);
    EXPECT_EQ(details.scenario, "Great Britain");
    EXPECT_EQ(details.challengeProgress, 42u);
    EXPECT_EQ(details.challengeFlags, SaveDetails::ChallengeBeatenByOpponent);
}

TEST(SaveDetails, NamesEndAtTheirFieldAndShowTheGamesTextAsLatin1WithoutControlBytes)
{
    // Both names fill their fields and leave no room for a closing zero, so only the field size
    // can end them. The X after the scenario and the owner's name after the company show whether
    // reading ran on.
    const std::string full(Header2Block::NameSize, 'A');
    const std::string scenario(Header2Block::ScenarioSize, 'S');
    struct Case { const char* why; Bytes company; wxString shown; };
    // Bytes such as 0x0A, 0x7F and 0x90 are dropped and the letters close up, so the fourth case
    // reads "Red"; 0xA9 and above in the third case become the characters of the same number.
    const Case cases[] = {
        {"empty", {0}, ""},
        {"256 bytes without a zero end at the owner's field", Joined(Text(full), Text("Owner")), wxString(full)},
        {"high bytes are Latin-1", {'C', 0xF4, 't', 'e', ' ', 0xA9, ' ', 0xC6, 0xFF, 0}, L"C\u00F4te \u00A9 \u00C6\u00FF"},
        {"control bytes are left out", {0x01, 'R', 0x0A, 'e', 0x7F, 'd', 0x90, 0x9F, 0x1F, 0}, "Red"},
        {"an ampersand stays", Text("Smith & Sons\0"s), "Smith & Sons"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const SaveDetails details = DetailsOf(SaveBuilder()
                                                  .DetailsBytes(Header2Block::CompanyOffset, c.company)
                                                  .DetailsBytes(Header2Block::ScenarioOffset, Joined(Text(scenario), {'X'})));
        EXPECT_EQ(details.company, c.shown);
        EXPECT_EQ(details.scenario, wxString(scenario));
    }
}

TEST(SaveDetails, FieldsPastTheEndOfAShortChunkReadAsZeros)
{
    // The shortest chunk the reader takes ends with the preview, just before the flags.
    const SaveDetails details = DetailsOf(SaveBuilder()
                                              .DetailsBytes(Header2Block::ChallengeFlagsOffset, {0x40})
                                              .DecodedSize(SaveChunkId::Details, Header2Block::MinimumSize));
    // The flags were set to 0x40 before the chunk was cut, but they now lie past its end. Zero
    // flags and zero progress then give the wording of a challenge under way.
    EXPECT_EQ(details.challengeFlags, 0u);
    EXPECT_EQ(details.ChallengeText(), "Challenge progress: 0%");

    // A chunk too short for the preview is refused, but reading it stays within it.
    const Bytes chunk = MakeChunk(CompressionType::Uncompressed, {'K', 'e', 's', 0x20, 0, 0x40});
    wxMemoryInputStream in(chunk.data(), chunk.size());
    const Header2Block cut(in);
    // A refused block can still be asked for its details: the six bytes give "Kes ", which ends at
    // the zero, and the fields beyond them read as empty or 0.
    EXPECT_FALSE(cut.IsOk());
    const SaveDetails cutDetails = cut.GetDetails();
    EXPECT_EQ(cutDetails.company, "Kes ");
    EXPECT_EQ(cutDetails.owner, "");
    EXPECT_EQ(cutDetails.date, 0u);
    EXPECT_EQ(cutDetails.scenario, "");
    EXPECT_EQ(cutDetails.challengeFlags, 0u);
}

TEST(SaveDetails, ChallengeIsWordedAsTheGameWordsIt)
{
    struct Case { const char* why; uint32_t flags; uint8_t progress; const char* text; };
    // The flags decide before the progress does: a failed challenge at 42 shows no percentage.
    // Being beaten by an opponent gives an empty text, and flags other than these three leave the
    // percentage in place.
    const Case cases[] = {
        {"under way", 0, 42, "Challenge progress: 42%"},
        {"not begun", 0, 0, "Challenge progress: 0%"},
        {"completed", SaveDetails::ChallengeCompleted, 100, "Challenge completed"},
        {"failed", SaveDetails::ChallengeFailed, 42, "Challenge failed"},
        {"beaten by an opponent", SaveDetails::ChallengeBeatenByOpponent, 42, ""},
        {"other flags leave the progress", 0x3F | 0x200, 7, "Challenge progress: 7%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The wording depends on these two fields alone, so no save has to be written.
        SaveDetails details;
        details.challengeFlags = c.flags;
        details.challengeProgress = c.progress;
        EXPECT_EQ(details.ChallengeText(), c.text);
    }
}
