#pragma once

#include <memory>

#include <wx/app.h>
#include <wx/arrstr.h>

class LayoutReport;
class MainFrame;

// The program: start-up only; the main frame does the rest.
class KestrinApp : public wxApp {
public:
    KestrinApp();
    ~KestrinApp() override;
    bool OnInit() override;

private:
    // Only when KESTRIN_LAYOUT_FILE names a file: the end-to-end test's view.
    std::unique_ptr<LayoutReport> m_layoutReport;
};

// The start-up sequence without the application object, so tests can run it
// with their own one: installs the configuration store, makes sure the game
// directory is known, builds the object catalogue, shows the main frame and
// then opens the named files, each in a window of its own. Null when start-up
// ended before a frame was shown.
MainFrame* StartKestrin(const wxArrayString& files = wxArrayString());
