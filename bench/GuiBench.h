#pragma once

// What the benchmarks of windows share: wx started on a display, a shown
// frame that tells when a window in it has been painted, and the floor that
// lists are measured against, bare native check boxes in a scrolled window.
// Run them under xvfb-run -a -s "-screen 0 1280x1024x24".

#include <cstdio>
#include <vector>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>

// wx started for windows while it lives; without a display it says so and is
// not Ok().
class GuiBenchApp {
public:
    GuiBenchApp(int& argc, char** argv, const char* program)
    {
        wxApp::SetInstance(new App);
        m_ok = wxEntryStart(argc, argv);
        if (!m_ok) {
            std::fprintf(stderr, "%s needs a display: run it under xvfb-run -a\n", program);
            return;
        }
        wxTheApp->CallOnInit();
    }
    ~GuiBenchApp()
    {
        if (!m_ok)
            return;
        wxTheApp->OnExit();
        wxEntryCleanup();
    }
    GuiBenchApp(const GuiBenchApp&) = delete;
    GuiBenchApp& operator=(const GuiBenchApp&) = delete;

    bool Ok() const { return m_ok; }

private:
    // No command line of its own: the benchmark library has taken its options.
    class App : public wxApp {
    public:
        bool OnInit() override { return true; }
    };

    bool m_ok = false;
};

// A shown frame at the top left of the display holding one window; tells
// when a window in it has been painted.
class BenchStage {
public:
    BenchStage(const wxString& title, const wxSize& size)
        : m_frame(new wxFrame(nullptr, wxID_ANY, title, wxPoint(0, 0), size))
    {
        m_frame->SetSizer(new wxBoxSizer(wxVERTICAL));
    }
    ~BenchStage()
    {
        m_frame->Destroy();
        while (wxTheApp->Pending())
            wxTheApp->Dispatch();
        wxTheApp->ProcessIdle();
    }
    BenchStage(const BenchStage&) = delete;
    BenchStage& operator=(const BenchStage&) = delete;

    wxFrame* Frame() const { return m_frame; }

    // Fills the frame with window, shows it and waits until painted (window
    // or one inside it) has been painted.
    void Show(wxWindow* window, wxWindow* painted)
    {
        m_frame->GetSizer()->Add(window, 1, wxEXPAND);
        m_painted = painted;
        m_painted->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
            ++m_paints;
            event.Skip();  // the window paints itself
        });
        m_frame->Show();
        m_frame->Layout();
        WaitPainted();
    }
    // Runs the event loop until the window has been painted once more, which
    // on GTK comes after the layout of the frame clock's cycle.
    void WaitPainted()
    {
        const long before = m_paints;
        m_painted->Refresh();
        while (m_paints == before)
            m_loop.Dispatch();
    }

private:
    wxGUIEventLoop m_loop;
    wxEventLoopActivator m_active{&m_loop};
    wxFrame* m_frame;
    wxWindow* m_painted = nullptr;
    long m_paints = 0;
};

// The floor of a list of check boxes: a plain scrolled window for FillBareBoxes.
inline wxScrolledWindow* MakeBareBoxes(wxWindow* parent, const wxSize& size = wxDefaultSize)
{
    auto* window = new wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, size, wxSUNKEN_BORDER);
    window->SetSizer(new wxBoxSizer(wxVERTICAL));
    return window;
}

// As little as a list of check boxes can do: the old boxes destroyed, one new
// box for each label that holds filter (all for an empty one) made frozen,
// one layout, the scroll bars set once.
inline void FillBareBoxes(wxScrolledWindow* window, const std::vector<wxString>& labels,
                          const wxString& filter = wxString())
{
    window->Freeze();
    wxSizer* sizer = window->GetSizer();
    sizer->Clear(false);
    window->DestroyChildren();
    int step = 0;  // the height of a box: one scroll step
    for (const wxString& label : labels)
        if (filter.empty() || label.Contains(filter)) {
            auto* box = new wxCheckBox(window, wxID_ANY, label);
            sizer->Add(box, 0, wxEXPAND);
            step = box->GetSize().GetHeight();
        }
    window->SetScrollbars(0, step, 0, int(sizer->GetItemCount()), 0, 0, true);  // lays the sizer out
    window->Thaw();
}
