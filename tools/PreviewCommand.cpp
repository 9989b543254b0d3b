/*
 * Writes a saved game's preview as a PNG file: an RGB picture when there is one, or a fully
 * transparent RGBA picture of the same kind of file when it is empty. The empty case also prints a
 * note, yet counts as success.
 */
#include <wx/cmdline.h>
#include <wx/filename.h>

#include "format/Header2Block.h"
#include "format/SaveGameFile.h"
#include "objects/ObjectCatalogue.h"
#include "objects/ObjectPicture.h"
#include "tools/Commands.h"
#include "tools/PngWriter.h"

int RunPreviewCommand(const wxCmdLineParser& line)
{
    const wxString path = line.GetParam(0);
    ObjectCatalogue none;  // the preview needs no objects
    const std::unique_ptr<SaveGameFile> file = OpenSave(path, wxString(), none);
    if (!file)
        return ExitRefused;
    const Header2Block& header = *file->GetHeader2();
    if (!header.IsPreviewEmpty()) {
        const std::vector<uint8_t> png = EncodePng(header.GetPreviewImage());
        return OutputExit(WriteOutputFile(path, line.GetParam(1), png.data(), png.size()));
    }
    // Every pixel is the transparent colour: a picture of nothing, not a magenta block.
    RgbaImage nothing;
    nothing.width = Header2Block::PreviewWidth;
    nothing.height = Header2Block::PreviewHeight;
    // Four bytes a pixel, alpha included, so zeros make each pixel transparent.
    nothing.rgba.assign(size_t(nothing.width) * nothing.height * 4, 0);
    const std::vector<uint8_t> png = EncodePng(nothing);
    // Checked before the note is printed, as the note speaks of the output file as written.
    if (!WriteOutputFile(path, line.GetParam(1), png.data(), png.size()))
        return ExitRefused;
    PrintError(wxString::Format("%s holds no preview picture (every pixel is the transparent colour); %s is "
                                "transparent throughout.",
                                wxFileName(path).GetFullName(), wxFileName(line.GetParam(1)).GetFullName()));
    return ExitOk;
}
