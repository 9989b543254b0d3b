#pragma once

#include <string>
#include <vector>

#include <wx/string.h>

#include "support/TestFiles.h"

// What a run of kestrin-tool printed and returned.
struct ToolResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A game directory and a saved game in a folder of its own for the tool to
// work on, with their paths as arguments spell them.
struct ToolGame {
    TempDir game, saves;
    wxString save;

    std::string Game() const { return std::string(game.Path().utf8_str()); }
    std::string Save() const { return std::string(save.utf8_str()); }
};

// Runs the kestrin-tool built beside the tests with the given arguments,
// stdin empty and stdout and stderr captured (so stderr is no terminal).
ToolResult RunTool(const std::vector<wxString>& args);
// The same started in workDir.
ToolResult RunToolIn(const wxString& workDir, const std::vector<wxString>& args);
#ifndef _WIN32
// The same with stdout and stderr on one pseudo-terminal; out holds both.
ToolResult RunToolOnTerminal(const std::vector<wxString>& args);
#endif
