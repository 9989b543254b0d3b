// kestrin-demo [--real-size] DIR: makes DIR look like an installed copy of
// the game for people who have none (see WriteDemoGame); with --real-size its
// saved game's world is a map of a real game's size (see WithRealSizeWorld).

#include <cstdio>
#include <cstring>

#include <wx/filename.h>
#include <wx/init.h>

#include "support/DemoGame.h"
#include "support/RealSizeWorld.h"
#include "support/TestFiles.h"

namespace {

// The demo's saved game, its world grown to a real game's size.
wxString GrowDemoWorld(const wxString& game)
{
    const wxString save = game + "/Saves/DEMO.SV5";
    const Bytes grown = WithRealSizeWorld(save);
    if (grown.empty() || !WriteAll(save, grown))
        return "cannot write " + save + " with a real-size world";
    return wxString();
}

}  // namespace

int main(int argc, char** argv)
{
    wxInitializer wx;
    if (!wx.IsOk())
        return 2;
    const bool realSize = argc == 3 && std::strcmp(argv[1], "--real-size") == 0;
    if (argc != 2 && !realSize) {
        std::fprintf(stderr,
                     "Usage: kestrin-demo [--real-size] DIR\nMakes DIR a demo game directory: DIR/ObjData and "
                     "DIR/Saves/DEMO.SV5;\nwith --real-size the saved game's map is as large as a real game's.\n");
        return 1;
    }
    const wxString game = wxFileName::DirName(wxString::FromUTF8(argv[argc - 1])).GetPath();
    wxString problem = WriteDemoGame(game);
    if (problem.empty() && realSize)
        problem = GrowDemoWorld(game);
    if (!problem.empty()) {
        std::fprintf(stderr, "kestrin-demo: %s\n", static_cast<const char*>(problem.utf8_str()));
        return 2;
    }
    std::printf("%s\n", static_cast<const char*>(game.utf8_str()));
    return 0;
}
