#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <wx/string.h>
#include <wx/wxcrt.h>

#include "format/Progress.h"
#include "objects/ObjectCatalogue.h"
#include "tools/Commands.h"

bool ParseSaveArguments(const wxArrayString& args, SaveArguments& out)
{
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--json")
            out.json = true;
        else if (args[i] == "--game" && i + 1 < args.size())
            out.gameDir = args[++i];
        else if (out.save.empty() && !args[i].StartsWith("--"))
            out.save = args[i];
        else
            return false;
    }
    return !out.save.empty();
}

bool ReadGameCatalogue(const wxString& gameDir)
{
    bool listed = false;
    const std::vector<wxString> paths = ListObjDataDirectory(gameDir, &listed);
    if (!listed) {
        PrintError(wxString::Format("%s: there is no ObjData directory to read", gameDir));
        return false;
    }
    std::unique_ptr<Progress> progress = StartProgress({"Reading object data files...", int(paths.size()), true});
    ExchangeObjectCatalogue(ReadObjectCatalogue(paths, *progress));
    return true;
}

void PrintError(const wxString& line)
{
    std::fprintf(stderr, "%s\n", static_cast<const char*>(line.utf8_str()));
}

void PrintOut(const wxString& text)
{
    std::fputs(static_cast<const char*>(text.utf8_str()), stdout);
}

bool WriteWholeFile(const wxString& path, const void* data, size_t size, wxString& problem)
{
    FILE* file = wxFopen(path, "wb");  // wide names on Windows
    if (!file) {
        problem = std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(data, 1, size, file) == size;
    const int savedErrno = errno;
    if (std::fclose(file) != 0 || !written) {
        problem = std::strerror(written ? errno : savedErrno);
        wxRemove(path);
        return false;
    }
    return true;
}

wxString JsonString(const wxString& text)
{
    wxString out = "\"";
    for (wxUniChar c : text) {
        const unsigned code = c.GetValue();
        if (code == '"' || code == '\\')
            out << '\\' << wxString(c);
        else if (code < 0x20 || code > 0x7E)
            out << wxString::Format("\\u%04x", code);
        else
            out << wxString(c);
    }
    return out + "\"";
}
