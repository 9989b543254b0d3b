#include "format/Header2Block.h"
#include "format/SaveGameFile.h"
#include "objects/ObjectCatalogue.h"
#include "tools/Commands.h"
#include "tools/PngWriter.h"
#include "tools/TerminalProgress.h"

int RunPreviewCommand(const wxArrayString& args)
{
    if (args.size() != 2) {
        PrintError("usage: kestrin-tool preview SAVE.SV5 OUT.png");
        return ExitUsage;
    }
    InstallTerminalProgress();
    const ObjectCatalogue catalogue;  // the preview needs no objects
    const SaveGameFile file(args[0], catalogue);  // a refusal is logged as one line on stderr
    if (!file.IsOk())
        return ExitRefused;
    const std::vector<uint8_t> png = EncodePng(file.GetHeader2()->GetPreviewImage());
    return OutputExit(WriteOutputFile(args[0], args[1], png.data(), png.size()));
}
