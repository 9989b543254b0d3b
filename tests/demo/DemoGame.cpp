// kestrin-demo DIR: makes DIR look like an installed copy of the game for
// people who have none (see WriteDemoGame).

#include <cstdio>

#include <wx/filename.h>
#include <wx/init.h>

#include "support/DemoGame.h"

int main(int argc, char** argv)
{
    wxInitializer wx;
    if (!wx.IsOk())
        return 2;
    if (argc != 2) {
        std::fprintf(stderr, "Usage: kestrin-demo DIR\nMakes DIR a demo game directory: DIR/ObjData and DIR/Saves/DEMO.SV5.\n");
        return 1;
    }
    const wxString game = wxFileName::DirName(wxString::FromUTF8(argv[1])).GetPath();
    const wxString problem = WriteDemoGame(game);
    if (!problem.empty()) {
        std::fprintf(stderr, "kestrin-demo: %s\n", static_cast<const char*>(problem.utf8_str()));
        return 2;
    }
    std::printf("%s\n", static_cast<const char*>(game.utf8_str()));
    return 0;
}
