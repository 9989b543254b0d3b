#include <cstdio>

#include <wx/app.h>

#include "app/CommandLine.h"
#include "app/KestrinApp.h"

wxIMPLEMENT_APP_NO_MAIN(KestrinApp);

// Help, version and a wrong option are answered before the toolkit starts,
// so they need no display. File names are read later, by the application,
// in the encoding the toolkit sets up; the options are plain ASCII, and here
// each byte stands for itself.
int main(int argc, char** argv)
{
    wxArrayString args;
    for (int i = 1; i < argc; ++i)
        args.Add(wxString(argv[i], wxConvISO8859_1));
    const CommandLine line = ParseCommandLine(args);
    switch (line.action) {
    case CommandLine::Action::Help:
        std::fputs(CommandLineHelp().utf8_str(), stdout);
        return 0;
    case CommandLine::Action::Version:
        std::fputs(VersionText().utf8_str(), stdout);
        return 0;
    case CommandLine::Action::Usage:
        std::fprintf(stderr, "kestrin: %s\n", static_cast<const char*>(line.problem.utf8_str()));
        return 1;
    case CommandLine::Action::Start:
        break;
    }
    return wxEntry(argc, argv);
}
