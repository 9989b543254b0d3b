#pragma once

#include <wx/string.h>

// For the end-to-end test, which drives the real program from outside and
// has no other way to find the controls inside a window: writes where every
// control of the shown file windows stands on the screen, one line each,
// "TITLE<tab>KIND<tab>LABEL<tab>X Y WIDTH HEIGHT", KIND being tab (a
// notebook's tab), line (a list box's line), box (a check box), button, text
// (an entry field), choice (labelled with its chosen line) or label. The file is rewritten only when that changes.
class LayoutReport {
public:
    explicit LayoutReport(const wxString& path) : m_path(path) {}
    // Called when the program is idle, so what it shows is laid out.
    void Update();

private:
    wxString m_path;
    wxString m_written;
};
