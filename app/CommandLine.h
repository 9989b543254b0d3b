#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

// What the editor's command line asks for: the files to open, or only the
// help or the version printed, or nothing at all because it was wrong.
struct CommandLine {
    enum class Action { Start, Help, Version, Usage };
    Action action = Action::Start;
    wxArrayString files;
    bool verbose = false;  // the info-level log is shown too
    wxString problem;      // Usage: what was wrong
};

// Reads the arguments after the program's name. Every argument names a file
// (a file manager passes the files chosen), except the options; after "--"
// every one names a file, even one that starts with "-".
CommandLine ParseCommandLine(const wxArrayString& args);

// The text that --help prints.
wxString CommandLineHelp();
// The text that --version prints.
wxString VersionText();
