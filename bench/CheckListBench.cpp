// Showing N items in a LocoCheckListBox (appended, laid out and painted),
// against the floor: the same number of bare native check boxes in a plain
// wxScrolledWindow, laid out once and painted, measured in the same run.
// Needs a display: xvfb-run -a -s "-screen 0 1280x1024x24" ./CheckListBench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <string>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>

#include "RatioReporter.h"
#include "pages/LocoCheckListBox.h"

namespace {

class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

const int Sizes[] = {250, 500, 1000, 2000};

// Wall and CPU time side by side, each with its ratio to the base.
class CheckListReporter : public RatioReporter {
public:
    void PrintRatios(const std::string& subject, const std::string& base) const
    {
        if (CpuTime(subject) <= 0 || CpuTime(base) <= 0)
            return;
        std::printf("%-34s %8.1f ms %6.2fx   cpu %8.1f ms %6.2fx   of %s\n", Short(subject).c_str(), Time(subject),
                    Time(subject) / Time(base), CpuTime(subject), CpuTime(subject) / CpuTime(base),
                    Short(base).c_str());
    }

private:
    static std::string Short(const std::string& name) { return name.substr(0, name.find("/iterations")); }
};

wxString Label(int i)
{
    return wxString::Format("Passenger carriage number %d of the regional line", i);
}

// A shown frame holding one window; tells when that window has been painted.
class Stage {
public:
    explicit Stage(const std::function<wxScrolledWindow*(wxWindow*)>& make)
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "Check list bench", wxPoint(0, 0), wxSize(600, 800));
        m_window = make(m_frame);
        m_window->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(m_window);
            ++m_paints;
        });
        m_frame->Show();
        WaitPainted();
    }
    ~Stage()
    {
        m_frame->Destroy();
        while (wxTheApp->Pending())
            wxTheApp->Dispatch();
        wxTheApp->ProcessIdle();
    }
    wxScrolledWindow* Window() const { return m_window; }

    // Runs the event loop until the window has been painted once more, which
    // on GTK comes after the layout of the frame clock's cycle.
    void WaitPainted()
    {
        const long before = m_paints;
        m_window->Refresh();
        while (m_paints == before)
            m_loop.Dispatch();
    }

private:
    wxGUIEventLoop m_loop;
    wxEventLoopActivator m_active{&m_loop};
    wxFrame* m_frame;
    wxScrolledWindow* m_window;
    long m_paints = 0;
};

wxScrolledWindow* MakeBare(wxWindow* parent)
{
    auto* window = new wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSUNKEN_BORDER);
    window->SetSizer(new wxBoxSizer(wxVERTICAL));
    return window;
}

// The floor: N bare check boxes, one layout, the scroll bars set once.
void FillBare(wxScrolledWindow* window, int n)
{
    wxSizer* sizer = window->GetSizer();
    for (int i = 0; i < n; ++i)
        sizer->Add(new wxCheckBox(window, wxID_ANY, Label(i)), 0, wxEXPAND);
    const int step = n ? sizer->GetItem(size_t(0))->GetWindow()->GetSize().GetHeight() : 0;
    window->SetScrollbars(0, step, 0, n, 0, 0, true);
    window->Layout();
}

void EmptyBare(wxScrolledWindow* window)
{
    window->GetSizer()->Clear(false);
    window->DestroyChildren();
}

void FillBatch(LocoCheckListBox* list, int n)
{
    CheckListBatch batch(list);
    for (int i = 0; i < n; ++i)
        list->Append(Label(i), nullptr, i % 7 == 0);
}

void BM_BareCheckBoxes(benchmark::State& state)
{
    const int n = int(state.range(0));
    Stage stage(MakeBare);
    for (auto _ : state) {
        state.PauseTiming();
        EmptyBare(stage.Window());
        stage.WaitPainted();
        state.ResumeTiming();
        FillBare(stage.Window(), n);
        stage.WaitPainted();
    }
}

// What a page does when it shows a class: Clear, then a batch of Appends.
void BM_CheckListBatch(benchmark::State& state)
{
    const int n = int(state.range(0));
    Stage stage([](wxWindow* parent) { return new LocoCheckListBox(parent, 6000, 224); });
    auto* list = static_cast<LocoCheckListBox*>(stage.Window());
    for (auto _ : state) {
        state.PauseTiming();
        list->Clear();
        stage.WaitPainted();
        state.ResumeTiming();
        FillBatch(list, n);
        stage.WaitPainted();
    }
}

// Replacing N items by N others, destroying the old ones inside the timing.
void BM_BareRefill(benchmark::State& state)
{
    const int n = int(state.range(0));
    Stage stage(MakeBare);
    FillBare(stage.Window(), n);
    stage.WaitPainted();
    for (auto _ : state) {
        EmptyBare(stage.Window());
        FillBare(stage.Window(), n);
        stage.WaitPainted();
    }
}

void BM_CheckListRefill(benchmark::State& state)
{
    const int n = int(state.range(0));
    Stage stage([](wxWindow* parent) { return new LocoCheckListBox(parent, 6000, 224); });
    auto* list = static_cast<LocoCheckListBox*>(stage.Window());
    FillBatch(list, n);
    stage.WaitPainted();
    for (auto _ : state) {
        {
            CheckListBatch batch(list);
            list->Clear();
            for (int i = 0; i < n; ++i)
                list->Append(Label(i), nullptr, i % 7 == 0);
        }
        stage.WaitPainted();
    }
}

// Plain Appends, each laid out on its own: what the batch saves.
void BM_CheckListPlainAppends(benchmark::State& state)
{
    const int n = int(state.range(0));
    Stage stage([](wxWindow* parent) { return new LocoCheckListBox(parent, 6000, 224); });
    auto* list = static_cast<LocoCheckListBox*>(stage.Window());
    for (auto _ : state) {
        state.PauseTiming();
        list->Clear();
        stage.WaitPainted();
        state.ResumeTiming();
        for (int i = 0; i < n; ++i)
            list->Append(Label(i), nullptr, i % 7 == 0);
        stage.WaitPainted();
    }
}

// The pointer moving from item to item: the highlight moves, nothing else.
void BM_CheckListHighlight(benchmark::State& state)
{
    const int n = int(state.range(0));
    Stage stage([](wxWindow* parent) { return new LocoCheckListBox(parent, 6000, 224); });
    auto* list = static_cast<LocoCheckListBox*>(stage.Window());
    FillBatch(list, n);
    stage.WaitPainted();
    int i = 0;
    for (auto _ : state) {
        list->HighlightItem(i);
        i = (i + 1) % 20;
        stage.WaitPainted();
    }
}

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "CheckListBench needs a display: run it under xvfb-run -a\n");
        return 1;
    }
    wxTheApp->CallOnInit();

    for (int n : Sizes) {
        const int iterations = n >= 2000 ? 3 : 5;
        benchmark::RegisterBenchmark("Bare/Show", BM_BareCheckBoxes)->Arg(n)->Iterations(iterations)
            ->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("CheckList/Show", BM_CheckListBatch)->Arg(n)->Iterations(iterations)
            ->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("Bare/Refill", BM_BareRefill)->Arg(n)->Iterations(iterations)
            ->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("CheckList/Refill", BM_CheckListRefill)->Arg(n)->Iterations(iterations)
            ->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    for (int n : {250, 500, 1000})
        benchmark::RegisterBenchmark("CheckList/PlainAppends", BM_CheckListPlainAppends)->Arg(n)->Iterations(2)
            ->Unit(benchmark::kMillisecond)->UseRealTime();
    for (int n : {250, 2000})
        benchmark::RegisterBenchmark("CheckList/Highlight", BM_CheckListHighlight)->Arg(n)->Iterations(30)
            ->Unit(benchmark::kMillisecond)->UseRealTime();

    CheckListReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nwall clock and CPU time per showing, and their ratios to the bare check boxes:\n");
    const auto name = [](const char* what, int n, int iterations) {
        return std::string(what) + "/" + std::to_string(n) + "/iterations:" + std::to_string(iterations)
            + "/real_time";
    };
    for (int n : Sizes) {
        const int it = n >= 2000 ? 3 : 5;
        reporter.PrintRatios(name("CheckList/Show", n, it), name("Bare/Show", n, it));
        reporter.PrintRatios(name("CheckList/Refill", n, it), name("Bare/Refill", n, it));
    }
    for (int n : {250, 500, 1000})
        reporter.PrintRatios(name("CheckList/PlainAppends", n, 2), name("Bare/Show", n, 5));

    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
