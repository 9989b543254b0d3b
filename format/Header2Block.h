#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "format/Block.h"
#include "objects/Palette.h"

// What the game's load window tells of a saved game beside its preview.
struct SaveDetails {
    static constexpr uint32_t ChallengeCompleted = 0x40;
    static constexpr uint32_t ChallengeFailed = 0x80;
    static constexpr uint32_t ChallengeBeatenByOpponent = 0x100;

    wxString company;
    wxString owner;
    uint32_t date = 0;  // days since 1 January 1800 (see GameDate)
    uint16_t performanceIndex = 0;
    wxString scenario;
    uint8_t challengeProgress = 0;  // per cent
    uint32_t challengeFlags = 0;

    // The challenge as the game words it: "Challenge completed", "Challenge
    // failed" or "Challenge progress: 42%"; empty when an opponent beat it,
    // where the game says nothing.
    wxString ChallengeText() const;
};

// Chunk 2 of a saved game: the save details with the preview picture. The
// editor only reads it and writes the chunk back as it was read.
class Header2Block : public Block {
public:
    // The save details' fields. Names are zero-terminated unless they fill
    // their field, in the game's single-byte text.
    static constexpr size_t CompanyOffset = 0x000;
    static constexpr size_t OwnerOffset = 0x100;
    static constexpr size_t NameSize = 256;
    static constexpr size_t DateOffset = 0x200;              // u32
    static constexpr size_t PerformanceIndexOffset = 0x204;  // u16
    static constexpr size_t ScenarioOffset = 0x206;
    static constexpr size_t ScenarioSize = 64;
    static constexpr size_t ChallengeProgressOffset = 0x246;  // u8
    static constexpr size_t ChallengeFlagsOffset = 0xC598;    // u32, after the preview
    static constexpr size_t PreviewOffset = 0x248;  // 584
    static constexpr unsigned PreviewWidth = 250;
    static constexpr unsigned PreviewHeight = 200;
    static constexpr size_t MinimumSize = PreviewOffset + size_t(PreviewWidth) * PreviewHeight;  // 50,584
    // The palette index that the game's drawing leaves out.
    static constexpr uint8_t TransparentIndex = 0;

    // Reads the chunk; one too short to hold the whole preview is invalid.
    explicit Header2Block(wxInputStream& in);
    ~Header2Block() override = default;

    // The fields before and after the preview. A field that lies past the end
    // of the data reads as zeros, as the game leaves it when it copies a short
    // chunk into place. Names are shown as Latin-1 without control bytes.
    SaveDetails GetDetails() const;

    // The 250 x 200 preview; PaletteImage(584, 250, 200).
    RgbImage GetPreviewImage() const;
    // Whether every pixel of the preview is the transparent index: the save
    // holds no picture, and its palette colour (magenta) would only show a block.
    bool IsPreviewEmpty() const;
    // A width x height picture from the palette indices at offset on, row by
    // row. Pixels that lie past the end of the data are black (000000), a
    // colour the palette gives no index of the preview, so a cut-off shows.
    RgbImage PaletteImage(size_t offset, unsigned width, unsigned height) const;
};
