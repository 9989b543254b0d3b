// kestrin-icon SIZE OUT.png: the program's 32 x 32 icon as a PNG of SIZE x SIZE
// pixels (a multiple of 32), every pixel of the picture a square block, for
// the desktop's icon themes. Runs at build time, without a display.

#include <cstdio>
#include <cstdlib>

#include <wx/image.h>
#include <wx/init.h>

namespace {
#include "app/KestrinIcon.xpm"
}  // namespace

int main(int argc, char** argv)
{
    wxInitializer wx(argc, argv);
    const int size = argc == 3 ? std::atoi(argv[1]) : 0;
    if (!wx.IsOk() || size < 32 || size % 32 != 0) {
        std::fprintf(stderr, "usage: kestrin-icon SIZE OUT.png   (SIZE a multiple of 32)\n");
        return 1;
    }
    wxImage::AddHandler(new wxPNGHandler);
    wxImage icon(KestrinIcon_xpm);
    if (!icon.IsOk()) {
        std::fprintf(stderr, "kestrin-icon: the icon does not decode\n");
        return 1;
    }
    icon.InitAlpha();  // the XPM's "None" colour becomes transparent
    icon.Rescale(size, size, wxIMAGE_QUALITY_NEAREST);
    if (!icon.SaveFile(wxString::FromUTF8(argv[2]), wxBITMAP_TYPE_PNG)) {
        std::fprintf(stderr, "kestrin-icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
