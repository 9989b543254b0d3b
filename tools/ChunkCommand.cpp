#include <memory>

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/wfstream.h>

#include "format/Block.h"
#include "format/StreamRead.h"
#include "tools/Commands.h"

namespace {

constexpr size_t ObjectFileHeaderSize = 16;  // object data files open with their header, not a chunk

}  // namespace

int RunChunkCommand(const wxArrayString& args)
{
    unsigned long wanted = 0;
    if (args.size() != 3 || !args[1].ToULong(&wanted) || wanted == 0) {
        PrintError("usage: kestrin-tool chunk FILE N OUT   (N counts from 1)");
        return ExitUsage;
    }
    const wxString& path = args[0];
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
            return OutputExit(WriteOutputFile(path, args[2], block.GetData().data(), block.GetSize()));
    }
}
