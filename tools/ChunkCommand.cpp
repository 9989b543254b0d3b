#include <memory>

#include <wx/cmdline.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/wfstream.h>

#include "format/Block.h"
#include "format/StreamRead.h"
#include "tools/Commands.h"

namespace {

constexpr size_t ObjectFileHeaderSize = 16;  // object data files open with their header, not a chunk

}  // namespace

int RunChunkCommand(const wxCmdLineParser& line)
{
    unsigned long wanted = 0;
    if (!line.GetParam(1).ToULong(&wanted) || wanted == 0)
        return ExitUsage;
    const wxString path = line.GetParam(0);
    const wxString name = wxFileName(path).GetFullName();
    std::unique_ptr<wxFileInputStream> stream;
    {
        wxLogNull quiet;  // the reason is reported below, once
        stream = std::make_unique<wxFileInputStream>(path);
    }
    wxFileInputStream& in = *stream;
    if (!in.IsOk()) {
        PrintError(wxString::Format("%s: cannot be opened: %s", name, wxSysErrorMsgStr()));
        return ExitRefused;
    }
    if (path.Upper().EndsWith(".DAT")) {
        uint8_t header[ObjectFileHeaderSize];
        if (ReadUpTo(in, header, sizeof header) != sizeof header) {
            PrintError(wxString::Format("%s: the file is shorter than its 16-byte object header", name));
            return ExitRefused;
        }
    }
    for (unsigned long index = 1;; ++index) {
        Block block(in);
        if (!block.IsOk()) {
            PrintError(wxString::Format("%s: chunk %lu: %s", name, index, block.GetProblem()));
            return ExitRefused;
        }
        if (index == wanted)
            return OutputExit(WriteOutputFile(path, line.GetParam(2), block.GetData().data(), block.GetSize()));
    }
}
