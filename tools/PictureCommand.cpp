#include <wx/filename.h>

#include "objects/ObjectPicture.h"
#include "tools/Commands.h"
#include "tools/PngWriter.h"

namespace {

constexpr char Usage[] = "usage: kestrin-tool picture OBJ.DAT OUT.png [--image K]";

}  // namespace

int RunPictureCommand(const wxArrayString& args)
{
    unsigned long entry = 0;
    const bool oneEntry = args.size() == 4 && args[2] == "--image";
    if ((args.size() != 2 && !oneEntry) || (oneEntry && (!args[3].ToULong(&entry) || args[3].StartsWith("-")))) {
        PrintError(Usage);
        return ExitUsage;
    }
    const ObjectImages object(args[0]);
    const ObjectPicture picture = oneEntry ? DrawTableImage(object, entry) : DrawObjectPicture(object);
    if (!picture.IsOk()) {
        PrintError(wxString::Format("Cannot draw %s: %s.", wxFileName(args[0]).GetFullName(), picture.problem));
        return ExitRefused;
    }
    const std::vector<uint8_t> png = EncodePng(picture.image);
    return OutputExit(WriteOutputFile(args[0], args[1], png.data(), png.size()));
}
