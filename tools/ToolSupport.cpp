#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/Commands.h"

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
    FILE* file = std::fopen(path.utf8_str(), "wb");
    if (!file) {
        problem = std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(data, 1, size, file) == size;
    const int savedErrno = errno;
    if (std::fclose(file) != 0 || !written) {
        problem = std::strerror(written ? errno : savedErrno);
        std::remove(path.utf8_str());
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
