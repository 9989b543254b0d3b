/*
 * Draws an object file's picture, or one entry of its image table when the option names one, and
 * writes it as a PNG file.
 */
#include <wx/cmdline.h>
#include <wx/file.h>
#include <wx/filename.h>

#include "objects/ObjectPicture.h"
#include "tools/Commands.h"
#include "tools/PngWriter.h"

int RunPictureCommand(const wxCmdLineParser& line)
{
    long entry = 0;
    const bool oneEntry = line.Found(OptionName::Image, &entry);
    // Negative numbers stop here, since the cast to size_t below would make them huge.
    if (entry < 0)
        return ExitUsage;
    const wxString path = line.GetParam(0);
    {
        // Lives only in this block, so the file is closed before ObjectImages gets the path.
        wxFile checked;
        if (!OpenInputFile(path, checked))
            return ExitRefused;
    }
    const ObjectImages object(path);
    const ObjectPicture picture = oneEntry ? DrawTableImage(object, size_t(entry)) : DrawObjectPicture(object);
    if (!picture.IsOk()) {
        PrintError(wxString::Format("Cannot draw %s: %s.", wxFileName(path).GetFullName(), picture.problem));
        return ExitRefused;
    }
    const std::vector<uint8_t> png = EncodePng(picture.image);
    return OutputExit(WriteOutputFile(path, line.GetParam(1), png.data(), png.size()));
}
