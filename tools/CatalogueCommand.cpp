#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>

#include <wx/dir.h>
#include <wx/filename.h>

#include "format/Progress.h"
#include "objects/ObjectCatalogue.h"
#include "tools/Commands.h"

namespace {

constexpr int BarWidth = 40;

// A bar on stderr while the files are read, only when someone watches it.
class TerminalBar : public Progress {
public:
    explicit TerminalBar(const ProgressRequest& request) : m_message(request.message), m_maximum(request.maximum) {}
    ~TerminalBar() override
    {
        if (m_drawn)
            std::fputc('\n', stderr);
    }
    void Update(int value) override
    {
        const int filled = m_maximum > 0 ? int(long(BarWidth) * (value + 1) / m_maximum) : BarWidth;
        if (filled == m_filled)
            return;
        m_filled = filled;
        m_drawn = true;
        std::fprintf(stderr, "\r%s [%-*s] %d/%d", static_cast<const char*>(m_message.utf8_str()), BarWidth,
                     std::string(size_t(std::min(filled, BarWidth)), '#').c_str(), value + 1, m_maximum);
        std::fflush(stderr);
    }

private:
    wxString m_message;
    int m_maximum;
    int m_filled = -1;
    bool m_drawn = false;
};

}  // namespace

int RunCatalogueCommand(const wxArrayString& args)
{
    wxString gameDir, cacheFile = "objcache.xml";
    bool usable = true;
    for (size_t i = 0; i < args.size() && usable; ++i) {
        if (args[i] == "--xml" && i + 1 < args.size())
            cacheFile = args[++i];
        else if (gameDir.empty() && !args[i].StartsWith("-"))
            gameDir = args[i];
        else
            usable = false;
    }
    if (!usable || gameDir.empty()) {
        PrintError("usage: kestrin-tool catalogue GAMEDIR [--xml FILE]");
        return ExitUsage;
    }

    // Without ObjData there is nothing to list, and an empty cache file would
    // only hide the mistake.
    if (!wxDir::Exists(wxFileName(gameDir, "ObjData").GetFullPath())) {
        PrintError(wxString::Format("%s has no ObjData folder", gameDir));
        return ExitRefused;
    }

    ProgressFactory previous;
    if (isatty(fileno(stderr)))
        previous = SetProgressFactory([](const ProgressRequest& r) { return std::make_unique<TerminalBar>(r); });
    LoadObjectCatalogue(gameDir, cacheFile);
    if (isatty(fileno(stderr)))
        SetProgressFactory(previous);

    const ObjectCatalogue& catalogue = GetObjectCatalogue();
    const wxString objData = wxFileName(gameDir, "ObjData").GetFullPath();
    if (!catalogue.IsDirectoryListed())
        PrintError(wxString::Format("%s: the directory cannot be listed", objData));

    int perClass[ObjectClassCount] = {};
    for (size_t i = 0; i < catalogue.GetCount(); ++i)
        ++perClass[catalogue.Get(i).GetObjectClass()];
    wxString report = wxString::Format("%s: %zu objects, %zu left out\n", objData, catalogue.GetCount(),
                                       catalogue.GetLeftOut().size());
    for (int c = 0; c < ObjectClassCount; ++c)
        report += wxString::Format("%4d  %-16s %5d\n", c, ObjectClassName(c), perClass[c]);
    if (!catalogue.GetLeftOut().empty()) {
        report += "Left out:\n";
        for (const LeftOutFile& file : catalogue.GetLeftOut())
            report += wxString::Format("  %s: %s\n", wxFileName(file.path).GetFullName(), file.reason);
    }
    PrintOut(report);

    if (!catalogue.IsCacheWritten()) {
        PrintError(wxString::Format("%s: cannot be written", cacheFile));
        return ExitRefused;
    }
    return catalogue.IsDirectoryListed() ? ExitOk : ExitRefused;
}
