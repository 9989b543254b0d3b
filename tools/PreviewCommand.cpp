#include <wx/cmdline.h>

#include "format/Header2Block.h"
#include "format/SaveGameFile.h"
#include "objects/ObjectCatalogue.h"
#include "tools/Commands.h"
#include "tools/PngWriter.h"
#include "tools/TerminalProgress.h"

int RunPreviewCommand(const wxCmdLineParser& line)
{
    const wxString path = line.GetParam(0);
    InstallTerminalProgress();
    const ObjectCatalogue catalogue;  // the preview needs no objects
    const SaveGameFile file(path, catalogue);  // a refusal is logged as one line on stderr
    if (!file.IsOk())
        return ExitRefused;
    const std::vector<uint8_t> png = EncodePng(file.GetHeader2()->GetPreviewImage());
    return OutputExit(WriteOutputFile(path, line.GetParam(1), png.data(), png.size()));
}
