// The check list (LocoCheckListBox, rows drawn from its items) against the
// list it replaced (one native check box per item, kept here alone for the
// comparison) and against the floor of that design, bare native check boxes
// in one scrolled window, all measured in the same run at 250 to 16,000
// items: filling and showing the list, one filter keystroke, the pointer
// entering an item, scrolling a page; then the memory an item takes.
// Needs a display: xvfb-run -a -s "-screen 0 1280x1024x24" ./CheckListBench
// The native lists take minutes beyond 4,000 items; KESTRIN_BENCH_NATIVE_MAX
// raises that limit (e.g. to 16000).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "GuiBench.h"
#include "RatioReporter.h"
#include "heapmeter/HeapMeter.h"
#include "pages/LocoCheckListBox.h"

namespace {

const int Sizes[] = {250, 1000, 4000, 16000};

int NativeLimit()
{
    const char* limit = std::getenv("KESTRIN_BENCH_NATIVE_MAX");
    return limit ? std::atoi(limit) : 4000;
}

// ---- The list as it was: one native check box per item --------------------

class NativeItemFilter;

// The former LocoCheckListBox, as far as showing, filtering, entering and
// scrolling go: each item a wxCheckBox with a filter pushed onto it that
// reports the pointer entering it and applies the cap.
class NativeCheckList : public wxScrolledWindow {
public:
    static constexpr int NoCap = std::numeric_limits<int>::max();

    NativeCheckList(wxWindow* parent, int maxChecked)
        : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSUNKEN_BORDER),
          m_sizer(new wxBoxSizer(wxVERTICAL)), m_maxChecked(maxChecked)
    {
        SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
        SetScrollRate(0, 20);
        SetSizer(m_sizer);
        Layout();
    }
    ~NativeCheckList() override { DestroyItems(); }

    void Append(const wxString& label, void*, bool checked);
    void Clear()
    {
        DestroyItems();
        m_highlighted = -1;
        SetScrollbars(0, 0, 0, 0, 0, 0);
        m_checkedCount = 0;
    }
    void HighlightItem(int index);
    void BeginBatch()
    {
        if (m_batchDepth++ == 0)
            Freeze();
    }
    void EndBatch()
    {
        if (--m_batchDepth > 0)
            return;
        LayoutItems();
        Thaw();
    }
    wxCheckBox* GetCheckBox(int index) const { return m_boxes[size_t(index)]; }
    int GetCount() const { return int(m_boxes.size()); }

    std::function<void(int)> onEnter;

private:
    friend class NativeItemFilter;

    void LayoutItems()
    {
        const int step = m_boxes.empty() ? 0 : m_boxes.front()->GetSize().GetHeight();
        SetScrollbars(0, step, 0, GetCount(), 0, 0, true);
        Refresh();
    }
    void DestroyItems()
    {
        for (wxCheckBox* box : m_boxes)
            box->PopEventHandler(true);
        m_sizer->Clear(false);
        for (wxCheckBox* box : m_boxes)
            box->Destroy();
        m_boxes.clear();
    }

    wxBoxSizer* m_sizer;
    std::vector<wxCheckBox*> m_boxes;
    std::vector<bool> m_checkable;
    int m_maxChecked;
    int m_checkedCount = 0;
    int m_batchDepth = 0;
    int m_highlighted = -1;
};

class NativeItemFilter : public wxEvtHandler {
public:
    NativeItemFilter(NativeCheckList* list, int index) : m_index(index), m_list(list) {}

    bool ProcessEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_ENTER_WINDOW && m_list->onEnter)
            m_list->onEnter(m_index);
        wxEvtHandler::ProcessEvent(event);
        if (!event.IsKindOf(wxCLASSINFO(wxMouseEvent)) && !event.IsKindOf(wxCLASSINFO(wxKeyEvent))) {
            event.Skip();
            return false;
        }
        if (m_list->m_boxes[size_t(m_index)]->GetValue() || m_list->m_checkedCount < m_list->m_maxChecked) {
            event.Skip();
            return false;
        }
        return true;
    }

private:
    int m_index;
    NativeCheckList* m_list;
};

void NativeCheckList::Append(const wxString& label, void*, bool checked)
{
    auto* box = new wxCheckBox(this, wxID_ANY, wxControl::EscapeMnemonics(label));
    box->SetValue(checked);
    box->PushEventHandler(new NativeItemFilter(this, GetCount()));
    box->wxWindowBase::SetBackgroundColour(GetBackgroundColour());
    m_sizer->Add(box, 0, wxEXPAND, 0);
    m_boxes.push_back(box);
    if (m_batchDepth == 0)
        LayoutItems();
    if (checked)
        ++m_checkedCount;
}

void NativeCheckList::HighlightItem(int index)
{
    const bool isItem = index >= 0 && index < GetCount();
    if (m_highlighted >= 0 && m_highlighted != index) {
        wxCheckBox* box = m_boxes[size_t(m_highlighted)];
        box->SetBackgroundColour(wxNullColour);
        box->SetForegroundColour(wxNullColour);
        box->wxWindowBase::SetBackgroundColour(GetBackgroundColour());
        box->wxWindowBase::SetForegroundColour(GetForegroundColour());
        box->Refresh(true);
    }
    if (isItem) {
        wxCheckBox* box = m_boxes[size_t(index)];
        box->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
        box->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
        box->Refresh(true);
    }
    m_highlighted = isItem ? index : -1;
}

// ---- The subjects ----------------------------------------------------------

wxString Label(int i)
{
    return wxString::Format("Passenger carriage number %d of the regional line", i);
}

// The first n labels.
const std::vector<wxString>& Labels(int n)
{
    static std::map<int, std::vector<wxString>> labels;
    std::vector<wxString>& first = labels[n];
    while (int(first.size()) < n)
        first.push_back(Label(int(first.size())));
    return first;
}

// The first letter typed into the filter: it keeps about a third of 16,000.
const wxString Typed = "7";

// A shown frame holding one scrolled window, made by make.
class Stage : public BenchStage {
public:
    explicit Stage(wxScrolledWindow* (*make)(wxWindow*)) : BenchStage("Check list bench", wxSize(600, 800))
    {
        m_window = make(Frame());
        Show(m_window, m_window);
    }
    wxScrolledWindow* Window() const { return m_window; }

    // One page down, back to the top at the end.
    void ScrollPage(int rows)
    {
        const int range = m_window->GetScrollRange(wxVERTICAL) - m_window->GetScrollThumb(wxVERTICAL);
        const int top = m_window->GetViewStart().y;
        m_window->Scroll(-1, top >= range ? 0 : top + rows);
    }

private:
    wxScrolledWindow* m_window;
};

wxScrolledWindow* MakeList(wxWindow* parent)
{
    auto* list = new LocoCheckListBox(parent, wxID_ANY);
    // As the pages do: the item reported is highlighted.
    list->Bind(CheckListBoxEventType, [list](CheckListBoxEvent& event) {
        if (!event.IsCheckChange() && !event.IsRefused())
            list->HighlightItem(event.GetItemIndex());
    });
    return list;
}

wxScrolledWindow* MakeNative(wxWindow* parent)
{
    auto* list = new NativeCheckList(parent, NativeCheckList::NoCap);
    list->onEnter = [list](int index) { list->HighlightItem(index); };
    return list;
}

wxScrolledWindow* MakeBare(wxWindow* parent)
{
    return MakeBareBoxes(parent);
}

// Replaces the items by the labels that hold filter (all for an empty one),
// in one batch, as the "ObjData" page fills its list.
template <class List>
void Fill(List* list, int n, const wxString& filter = wxString())
{
    const std::vector<wxString>& labels = Labels(n);
    list->BeginBatch();
    list->Clear();
    for (int i = 0; i < n; ++i)
        if (filter.empty() || labels[size_t(i)].Contains(filter))
            list->Append(labels[size_t(i)], nullptr, i % 7 == 0);
    list->EndBatch();
}

// The floor: the bare boxes destroyed and made again.
void Fill(wxScrolledWindow* window, int n, const wxString& filter = wxString())
{
    FillBareBoxes(window, Labels(n), filter);
}

// One refill of a shown list until it is painted: from the first fromCount
// items (not timed) to all the range's items that hold filter.
template <class Window>
void TimeRefill(benchmark::State& state, wxScrolledWindow* (*make)(wxWindow*), int fromCount, const wxString& filter)
{
    const int n = int(state.range(0));
    Stage stage(make);
    auto* window = static_cast<Window*>(stage.Window());
    for (auto _ : state) {
        state.PauseTiming();
        Fill(window, fromCount);
        stage.WaitPainted();
        state.ResumeTiming();
        Fill(window, n, filter);
        stage.WaitPainted();
    }
}

template <class Window>
void BM_Show(benchmark::State& state, wxScrolledWindow* (*make)(wxWindow*))
{
    TimeRefill<Window>(state, make, 0, wxString());
}

// The first letter typed into the filter of a full list.
template <class Window>
void BM_Filter(benchmark::State& state, wxScrolledWindow* (*make)(wxWindow*))
{
    TimeRefill<Window>(state, make, int(state.range(0)), Typed);
}

// The stage's window filled with n items, once it is painted.
template <class Window>
Window* ShowFilled(Stage& stage, int n)
{
    auto* window = static_cast<Window*>(stage.Window());
    Fill(window, n);
    stage.WaitPainted();
    return window;
}

int RowsInView(wxScrolledWindow* window)
{
    int step = 0;
    window->GetScrollPixelsPerUnit(nullptr, &step);
    return std::max(1, window->GetClientSize().GetHeight() / std::max(step, 1));
}

// The pointer moving from row to row of a full list: the item is reported
// and highlighted; the display's catching up (the next frame) is left out.
template <class Window>
void TimeEnter(benchmark::State& state, wxScrolledWindow* (*make)(wxWindow*), void (*enter)(Window*, int))
{
    Stage stage(make);
    auto* list = ShowFilled<Window>(stage, int(state.range(0)));
    const int rows = RowsInView(list);
    int item = 0;
    for (auto _ : state) {
        item = (item + 1) % rows;
        enter(list, item);
        state.PauseTiming();
        stage.WaitPainted();
        state.ResumeTiming();
    }
}

// The check list hears the pointer move over the item's row.
void BM_ListEnter(benchmark::State& state)
{
    TimeEnter<LocoCheckListBox>(state, MakeList, [](LocoCheckListBox* list, int item) {
        const wxRect row = list->GetItemRect(item);
        wxMouseEvent motion(wxEVT_MOTION);
        motion.SetPosition(wxPoint(row.x + 8, row.y + row.height / 2));
        motion.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(motion);
    });
}

// The item's own check box hears the pointer enter it.
void BM_NativeEnter(benchmark::State& state)
{
    TimeEnter<NativeCheckList>(state, MakeNative, [](NativeCheckList* list, int item) {
        wxCheckBox* box = list->GetCheckBox(item);
        wxMouseEvent enter(wxEVT_ENTER_WINDOW);
        enter.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(enter);
    });
}

// The least a painted operation costs: the display's next frame of an
// unchanged window.
void BM_Frame(benchmark::State& state)
{
    Stage stage(MakeBare);
    for (auto _ : state)
        stage.WaitPainted();
}

template <class Window>
void BM_Scroll(benchmark::State& state, wxScrolledWindow* (*make)(wxWindow*))
{
    Stage stage(make);
    const int rows = RowsInView(ShowFilled<Window>(stage, int(state.range(0))));
    for (auto _ : state) {
        stage.ScrollPage(rows);
        stage.WaitPainted();
    }
}

// ---- Memory ----------------------------------------------------------------

// Everything the C library's allocator has handed out, GTK's share too; 0
// where the C library cannot say.
double AllocatedBytes()
{
#ifdef __GLIBC__
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks) + double(info.hblkhd);
#else
    return 0;
#endif
}

struct Memory {
    double ownPerItem;  // our own allocations (operator new)
    double allPerItem;  // all allocations, the toolkit's too
};

// What n items take beyond their labels' characters: the heap the list
// holds less the heap of the same labels on their own.
template <class Window>
Memory MeasureMemory(wxScrolledWindow* (*make)(wxWindow*), int n)
{
    const std::vector<wxString>& labels = Labels(n);
    const size_t heapBefore = HeapInUse();
    std::vector<wxString>* copies = new std::vector<wxString>();
    copies->reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        copies->push_back(wxString(labels[size_t(i)].wc_str()));  // a copy of its own, not shared
    const double labelBytes = double(HeapInUse() - heapBefore) - double(n) * double(sizeof(wxString));
    delete copies;

    Stage stage(make);
    auto* window = static_cast<Window*>(stage.Window());
    const double all = AllocatedBytes();
    const size_t heap = HeapInUse();
    Fill(window, n);
    stage.WaitPainted();
    Memory memory;
    memory.ownPerItem = (double(HeapInUse()) - double(heap) - labelBytes) / n;
    memory.allPerItem = (AllocatedBytes() - all - labelBytes) / n;
    return memory;
}

// ---- Report ----------------------------------------------------------------

class CheckListReporter : public RatioReporter {
public:
    static std::string Name(const char* what, int n) { return std::string(what) + "/" + std::to_string(n); }
    std::string Find(const std::string& prefix) const
    {
        for (const std::string& name : m_names)
            if (name.rfind(prefix + "/", 0) == 0)
                return name;
        return std::string();
    }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        RatioReporter::ReportRuns(runs);
        for (const Run& run : runs)
            m_names.push_back(run.benchmark_name());
    }
    double Ms(const char* what, int n) const
    {
        const std::string name = Find(Name(what, n));
        return name.empty() ? 0.0 : Time(name);
    }
    double CpuMs(const char* what, int n) const
    {
        const std::string name = Find(Name(what, n));
        return name.empty() ? 0.0 : CpuTime(name);
    }

private:
    std::vector<std::string> m_names;
};

void PrintCell(double ms)
{
    if (ms > 0)
        std::printf(" %9.3f", ms);
    else
        std::printf(" %9s", "-");
}

void PrintRatio(double subject, double base)
{
    if (subject > 0 && base > 0)
        std::printf(" %9.4fx", subject / base);
    else
        std::printf(" %10s", "-");
}

// Wall clock and CPU time of each subject; the ratios of CPU time, which on
// a machine shared with other work wander far less than the wall clock.
void PrintTable(const CheckListReporter& reporter, const char* title, const char* list, const char* native,
                const char* bare)
{
    std::printf("\n%s, ms\n%6s %9s %9s %9s %9s %9s %9s %10s %10s\n", title, "items", "list", "cpu", "native", "cpu",
                "bare", "cpu", "of native", "of bare");
    for (int n : Sizes) {
        std::printf("%6d", n);
        for (const char* what : {list, native, bare}) {
            PrintCell(what ? reporter.Ms(what, n) : 0);
            PrintCell(what ? reporter.CpuMs(what, n) : 0);
        }
        PrintRatio(reporter.CpuMs(list, n), native ? reporter.CpuMs(native, n) : 0);
        PrintRatio(reporter.CpuMs(list, n), bare ? reporter.CpuMs(bare, n) : 0);
        std::printf("\n");
    }
    const auto growth = [&](const char* what, int to) {
        const double from = reporter.CpuMs(what, 1000), until = reporter.CpuMs(what, to);
        return from > 0 && until > 0 ? until / from : 0.0;
    };
    std::printf("  CPU time from 1,000 items: list %.2fx at 16,000 (linear: 16x)", growth(list, 16000));
    if (native && growth(native, 4000) > 0)
        std::printf("; native %.2fx at 4,000 (linear: 4x)", growth(native, 4000));
    if (bare && growth(bare, 4000) > 0)
        std::printf("; bare %.2fx at 4,000", growth(bare, 4000));
    if (native && growth(native, 16000) > 0)
        std::printf("; native %.2fx at 16,000", growth(native, 16000));
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const GuiBenchApp app(argc, argv, "CheckListBench");
    if (!app.Ok())
        return 1;

    const int nativeLimit = NativeLimit();
    const auto add = [](const char* name, void (*function)(benchmark::State&, wxScrolledWindow* (*)(wxWindow*)),
                        wxScrolledWindow* (*make)(wxWindow*), int n, int iterations) {
        benchmark::RegisterBenchmark(name, function, make)->Arg(n)->Iterations(iterations)
            ->Unit(benchmark::kMillisecond)->UseRealTime();
    };
    const auto addEnter = [](const char* name, void (*function)(benchmark::State&), int n, int iterations) {
        benchmark::RegisterBenchmark(name, function)->Arg(n)->Iterations(iterations)->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    };
    benchmark::RegisterBenchmark("Frame", BM_Frame)->Iterations(50)->Unit(benchmark::kMillisecond)->UseRealTime();
    for (int n : Sizes) {
        add("List/Show", BM_Show<LocoCheckListBox>, MakeList, n, 20);
        add("List/Filter", BM_Filter<LocoCheckListBox>, MakeList, n, 20);
        addEnter("List/Enter", BM_ListEnter, n, 100);
        add("List/Scroll", BM_Scroll<LocoCheckListBox>, MakeList, n, 50);
        if (n > nativeLimit)
            continue;
        const int slow = n >= 4000 ? 2 : 4;  // native boxes by the thousand take seconds
        add("Native/Show", BM_Show<NativeCheckList>, MakeNative, n, slow);
        add("Native/Filter", BM_Filter<NativeCheckList>, MakeNative, n, slow);
        addEnter("Native/Enter", BM_NativeEnter, n, 50);
        add("Native/Scroll", BM_Scroll<NativeCheckList>, MakeNative, n, 20);
        add("Bare/Show", BM_Show<wxScrolledWindow>, MakeBare, n, slow);
        add("Bare/Filter", BM_Filter<wxScrolledWindow>, MakeBare, n, slow);
        add("Bare/Scroll", BM_Scroll<wxScrolledWindow>, MakeBare, n, 20);
    }

    CheckListReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nPer operation, and the list's CPU time as a multiple of the native list's and of bare check "
                "boxes' (same run).\nEach operation but entering waits for the display's next frame, which alone "
                "takes %.2f ms (cpu %.2f ms).\n",
                reporter.Time("Frame/iterations:50/real_time"), reporter.CpuTime("Frame/iterations:50/real_time"));
    PrintTable(reporter, "Filling and showing", "List/Show", "Native/Show", "Bare/Show");
    PrintTable(reporter, "One filter keystroke (\"7\" typed into an empty filter)", "List/Filter", "Native/Filter",
               "Bare/Filter");
    PrintTable(reporter, "The pointer entering an item, reported and highlighted", "List/Enter", "Native/Enter", nullptr);
    PrintTable(reporter, "Scrolling a page", "List/Scroll", "Native/Scroll", "Bare/Scroll");

    std::printf("\nMemory per item beyond its label's characters, shown (our allocations; all, GTK's too)\n"
                "%6s %10s %10s %12s %10s\n", "items", "list own", "list all", "native own", "native all");
    for (int n : Sizes) {
        const Memory list = MeasureMemory<LocoCheckListBox>(MakeList, n);
        std::printf("%6d %8.0f B %8.0f B", n, list.ownPerItem, list.allPerItem);
        if (n <= nativeLimit) {
            const Memory native = MeasureMemory<NativeCheckList>(MakeNative, n);
            std::printf(" %10.0f B %8.0f B", native.ownPerItem, native.allPerItem);
        }
        std::printf("\n");
    }
    if (nativeLimit < 16000)
        std::printf("\nThe native list and bare boxes were left out above %d items (KESTRIN_BENCH_NATIVE_MAX).\n",
                    nativeLimit);
    return 0;
}
