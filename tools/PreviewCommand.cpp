#include <wx/cmdline.h>

#include "format/Header2Block.h"
#include "format/SaveGameFile.h"
#include "objects/ObjectCatalogue.h"
#include "tools/Commands.h"
#include "tools/PngWriter.h"

int RunPreviewCommand(const wxCmdLineParser& line)
{
    const wxString path = line.GetParam(0);
    ObjectCatalogue none;  // the preview needs no objects
    const std::unique_ptr<SaveGameFile> file = OpenSave(path, wxString(), none);
    if (!file)
        return ExitRefused;
    const std::vector<uint8_t> png = EncodePng(file->GetHeader2()->GetPreviewImage());
    return OutputExit(WriteOutputFile(path, line.GetParam(1), png.data(), png.size()));
}
