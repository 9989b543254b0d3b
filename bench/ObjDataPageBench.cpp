// The "ObjData" page on a real display (run it under xvfb-run): showing a
// class of 250 to 2,000 objects, from choosing the class to the page laid out
// and painted, against the floor of the same number of bare check boxes
// created in one scrolled window; and the pointer entering an item until the
// detail lists are refilled. Then the same entering in a class of vehicles
// read from files, whose pictures are drawn as the pointer meets them,
// against entering in a class without pictures and against reading the
// files' bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <wx/choice.h>
#include <wx/file.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/scrolwin.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "GuiBench.h"
#include "RatioReporter.h"
#include "app/FileType.h"
#include "app/MainFrame.h"
#include "app/SaveGameWindow.h"
#include "objects/ObjectCatalogue.h"
#include "pages/LocoCheckListBox.h"
#include "pages/ObjDataClassPage.h"
#include "pages/ObjDataPage.h"
#include "pages/ObjectFilter.h"
#include "pages/ObjectPictureCache.h"
#include "support/GeneratedVehicle.h"
#include "support/ListEvents.h"
#include "support/ObjectBuilder.h"
#include "support/SaveBuilder.h"
#include "support/TestFiles.h"

namespace {

namespace C = ObjectClasses;

// Two classes for each size, so that every showing replaces one full list by another.
struct SizedClasses {
    int count;
    int first;
    int second;
};
const SizedClasses Sizes[] = {{250, C::Sound, C::ExhaustFx},
                               {500, C::Ground, C::Cargo},
                               {1000, C::Fence, C::Signal},
                               {2000, C::Tree, C::Building}};
// A class as large as community packs make them, for showing and filtering.
constexpr int LargeClass = C::Track;
constexpr int LargeCount = 16000;
// The filter's first letter: it keeps about a third of the large class.
const char FilterLetter[] = "7";

// The vehicles, read from files: as many as the smallest class above, so that
// entering in one is entering in the other plus the picture. None of the
// classes above has pictures.
constexpr int PictureClass = C::Vehicle;
constexpr int PictureCount = 250;
constexpr size_t Variants = 8;  // distinct image tables among the generated vehicles
const char* const RealVehicles[] = {"OG_HGE44", "OG_TRAM2", "OG_PCAR1"};

std::string Name(int objectClass, int i)
{
    char name[16];
    std::snprintf(name, sizeof name, "C%02dO%04d", objectClass, i);
    return name;
}

// Each object uses the six that follow it in its class, so each is used by
// six: both detail lists have something to show.
ObjectCatalogue BenchCatalogue(const TempDir& dir)
{
    std::vector<ObjDataFile> entries;
    // The real vehicles first, then generated ones of their size.
    for (const char* name : RealVehicles)
        entries.emplace_back(RealPath(wxString(name) + ".dat"));
    std::vector<ObjectBuilder> variants;
    for (size_t v = 0; v < Variants; ++v)
        variants.push_back(GeneratedVehicle(v, "VARIANT"));
    for (int i = int(std::size(RealVehicles)); i < PictureCount; ++i) {
        const std::string name = Name(PictureClass, i);
        ObjectBuilder vehicle = variants[size_t(i) % Variants];
        vehicle.NameField(Bytes(name.begin(), name.end())).FileName(name + ".DAT");
        entries.emplace_back(WriteObjectFile(dir.Path(), vehicle));
    }
    for (const SizedClasses& size : Sizes)
        for (int objectClass : {size.first, size.second})
            for (int i = 0; i < size.count; ++i) {
                std::vector<std::string> uses;
                for (int k = 1; k <= 6; ++k)
                    uses.push_back(Name(objectClass, (i + k) % size.count));
                entries.push_back(CatalogueEntry(objectClass, Name(objectClass, i),
                                                 "Object number " + std::to_string(i) + " of its class", uses));
            }
    for (int i = 0; i < LargeCount; ++i)
        entries.push_back(CatalogueEntry(LargeClass, "L" + std::to_string(i),
                                         "Object number " + std::to_string(i) + " of its class",
                                         {"L" + std::to_string((i + 1) % LargeCount)}));
    return MakeCatalogue(std::move(entries));
}

// Handles whatever is pending, then waits for window to have been painted.
void WaitPainted(wxWindow* window, bool& painted)
{
    wxStopWatch watch;
    while (!painted && watch.Time() < 10000) {
        wxTheApp->Yield(true);
        if (!painted)
            wxMilliSleep(0);
    }
    wxTheApp->Yield(true);
    window->Update();
}

struct Bench {
    TempDir dir;
    MainFrame* frame = nullptr;
    SaveGameWindow* window = nullptr;
    ObjDataPage* page = nullptr;
    wxFrame* bareFrame = nullptr;
    wxScrolledWindow* bare = nullptr;
    bool objectListPainted = false;
    bool barePainted = false;

    Bench()
    {
        frame = new MainFrame(BenchCatalogue(dir));
        frame->Show();
        const wxString path = SaveBuilder()
                                  .SlotObject(size_t(ObjectClassFirstSlot(C::Tree)), 0x80 | C::Tree, Name(C::Tree, 5))
                                  .Write(dir, "BENCH.SV5");
        window = dynamic_cast<SaveGameWindow*>(frame->OpenFile(path, SaveGamesFilter));
        window->SetSize(0, 40, 1000, 700);
        window->GetNotebook()->SetSelection(1);
        page = dynamic_cast<ObjDataPage*>(window->GetNotebook()->GetPage(1));
        page->GetClassPage()->GetObjectList()->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
            objectListPainted = true;
            event.Skip();
        });

        // The floor: a scrolled window as wide and high as the object list.
        bareFrame = new wxFrame(nullptr, wxID_ANY, "Bare check boxes", wxPoint(0, 40), wxSize(1000, 700));
        bare = MakeBareBoxes(bareFrame, page->GetClassPage()->GetObjectList()->GetSize());
        bare->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
            barePainted = true;
            event.Skip();
        });
        bareFrame->Show();
        wxTheApp->Yield(true);
    }

    ~Bench()
    {
        for (wxWindow* left : std::vector<wxWindow*>(wxTopLevelWindows.begin(), wxTopLevelWindows.end()))
            left->Destroy();
        wxTheApp->ProcessIdle();
    }

    void ShowClass(int objectClass)
    {
        window->Raise();
        objectListPainted = false;
        ChooseListLine(page->GetClassList(), objectClass);
        WaitPainted(window, objectListPainted);
    }

    // The floor: bare check boxes with these labels, painted.
    void ShowBare(const std::vector<wxString>& labels)
    {
        bareFrame->Raise();
        barePainted = false;
        FillBareBoxes(bare, labels);
        WaitPainted(bareFrame, barePainted);
    }

    // The pointer moving onto an object's row, scrolled into view first
    // when it is not, as a pointer going down the list would find it: the
    // page handles the list's report and the detail lists are refilled.
    void Enter(int index)
    {
        LocoCheckListBox* list = page->GetClassPage()->GetObjectList();
        list->EnsureVisible(index);
        const wxRect row = list->GetItemRect(index);
        wxMouseEvent event(wxEVT_MOTION);
        event.SetPosition(wxPoint(row.x + 8, row.y + row.height / 2));
        event.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(event);
    }
    // What follows on the display: GTK lays out and paints, wx idles.
    void Settle() { wxTheApp->Yield(true); }
};

Bench* g_bench = nullptr;

void BM_ShowClass(benchmark::State& state)
{
    const SizedClasses& size = Sizes[state.range(0)];
    bool second = false;
    g_bench->ShowClass(size.first);
    for (auto _ : state) {
        second = !second;
        g_bench->ShowClass(second ? size.second : size.first);
    }
    state.counters["objects"] = size.count;
}

void BM_BareCheckBoxes(benchmark::State& state)
{
    const SizedClasses& size = Sizes[state.range(0)];
    std::vector<wxString> labels;
    for (int i = 0; i < size.count; ++i)
        labels.push_back("Object number " + std::to_string(i) + " of its class");
    g_bench->ShowBare(labels);
    for (auto _ : state)
        g_bench->ShowBare(labels);
    g_bench->ShowBare({});
}

// The pointer entering every step-th of the first count items of a class in
// turn; with settled, the display's catching up is timed too.
void TimeEnter(benchmark::State& state, int objectClass, int count, int step, bool settled)
{
    g_bench->ShowClass(objectClass);
    int item = 0;
    for (auto _ : state) {
        item = (item + step) % count;
        g_bench->Enter(item);
        if (settled) {
            g_bench->Settle();
            continue;
        }
        state.PauseTiming();
        g_bench->Settle();
        state.ResumeTiming();
    }
}

// From the pointer entering an item to the detail lists refilled.
void BM_EnterItem(benchmark::State& state)
{
    const SizedClasses& size = Sizes[state.range(0)];
    TimeEnter(state, size.first, size.count, 7, false);
}

// Showing the large class, from a class without objects.
void BM_ShowLargeClass(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        g_bench->ShowClass(C::Interface);
        state.ResumeTiming();
        g_bench->ShowClass(LargeClass);
    }
    state.counters["objects"] = LargeCount;
}

// The first letter typed into the empty filter of a class, until the
// narrowed list is painted.
void BM_FilterKeystroke(benchmark::State& state)
{
    const int objectClass = int(state.range(0));
    g_bench->ShowClass(objectClass);
    wxTextCtrl* filter = g_bench->page->GetClassPage()->GetFilter();
    for (auto _ : state) {
        state.PauseTiming();
        filter->SetValue(wxEmptyString);
        g_bench->Settle();
        g_bench->objectListPainted = false;
        state.ResumeTiming();
        filter->SetValue(FilterLetter);  // the text event the keystroke brings
        WaitPainted(g_bench->window, g_bench->objectListPainted);
    }
    filter->SetValue(wxEmptyString);
}

// A "Show" choice on the large class, from all to those not ticked: the
// list refilled with nearly every object, the heaviest change a filter makes.
void BM_ShowFilter(benchmark::State& state)
{
    g_bench->ShowClass(LargeClass);
    wxChoice* show = g_bench->page->GetClassPage()->GetShowChoice();
    const auto choose = [show](ShowObjects line) {
        show->SetSelection(int(line));
        wxCommandEvent event(wxEVT_CHOICE, show->GetId());
        event.SetEventObject(show);
        event.SetInt(int(line));
        show->GetEventHandler()->ProcessEvent(event);  // as the user's choice sends it
    };
    for (auto _ : state) {
        state.PauseTiming();
        choose(ShowObjects::All);
        g_bench->Settle();
        g_bench->objectListPainted = false;
        state.ResumeTiming();
        choose(ShowObjects::NotTicked);
        WaitPainted(g_bench->window, g_bench->objectListPainted);
    }
    choose(ShowObjects::All);
}

// The same, until the display has caught up with it.
void BM_EnterItemSettled(benchmark::State& state)
{
    const SizedClasses& size = Sizes[state.range(0)];
    TimeEnter(state, size.first, size.count, 7, true);
}

// An idle display with the class shown: what settling costs without a change.
void BM_SettleOnly(benchmark::State& state)
{
    const SizedClasses& size = Sizes[state.range(0)];
    g_bench->ShowClass(size.first);
    for (auto _ : state)
        g_bench->Settle();
}

// Entering a vehicle: the detail lists refilled and its picture drawn from
// its file, as a pointer moving down the list meets them: every step is a
// new object, as the cache holds fewer than the class.
void BM_EnterPicture(benchmark::State& state)
{
    TimeEnter(state, PictureClass, PictureCount, 7, false);
}

void BM_EnterPictureSettled(benchmark::State& state)
{
    TimeEnter(state, PictureClass, PictureCount, 7, true);
}

// Round and round over a few vehicles: their pictures come from the cache.
void BM_EnterPictureCached(benchmark::State& state)
{
    TimeEnter(state, PictureClass, 8, 1, false);
}

// The least a picture costs: reading the file's bytes, in the same order.
void BM_ReadVehicleFile(benchmark::State& state)
{
    std::vector<wxString> paths;
    const ObjectCatalogue& catalogue = g_bench->frame->GetCatalogue();
    for (size_t i = 0; i < catalogue.GetCount(); ++i)
        if (catalogue.Get(i).GetObjectClass() == PictureClass)
            paths.push_back(catalogue.Get(i).GetPath());
    size_t item = 0;
    for (auto _ : state) {
        item = (item + 7) % paths.size();
        wxFile file(paths[item]);
        std::vector<uint8_t> bytes(size_t(file.Length()));
        benchmark::DoNotOptimize(file.Read(bytes.data(), bytes.size()));
    }
}

std::string SizeName(const char* base, int index)
{
    return std::string(base) + "/" + std::to_string(index);
}

}  // namespace

BENCHMARK(BM_ShowClass)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);
BENCHMARK(BM_ShowLargeClass)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);
BENCHMARK(BM_FilterKeystroke)->Arg(Sizes[2].first)->Arg(LargeClass)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Iterations(10);
BENCHMARK(BM_ShowFilter)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_BareCheckBoxes)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);
BENCHMARK(BM_EnterItem)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100);
BENCHMARK(BM_EnterItemSettled)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100);
BENCHMARK(BM_SettleOnly)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100);
BENCHMARK(BM_EnterPicture)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);
BENCHMARK(BM_EnterPictureSettled)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);
BENCHMARK(BM_EnterPictureCached)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);
BENCHMARK(BM_ReadVehicleFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const GuiBenchApp app(argc, argv, "ObjDataPageBench");
    if (!app.Ok())
        return 1;
    {
        Bench bench;
        g_bench = &bench;
        // Ratios of CPU time as well: on a loaded machine the wall clock mostly
        // measures the other processes.
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);

        std::printf("\nShowing a class against the floor of as many bare check boxes (same run):\n");
        for (int i = 0; i < 4; ++i) {
            const std::string page = SizeName("BM_ShowClass", i) + "/iterations:4/real_time";
            const std::string bare = SizeName("BM_BareCheckBoxes", i) + "/iterations:4/real_time";
            reporter.PrintRatios(page, bare);
        }
        std::printf("\nEntering an item (target at most 16 ms), against settling an unchanged display:\n");
        for (int i = 0; i < 4; ++i) {
            std::printf("%5d objects: detail lists refilled %6.2f ms, display settled %6.2f ms\n", Sizes[i].count,
                        reporter.Time(SizeName("BM_EnterItem", i) + "/iterations:100/real_time"),
                        reporter.Time(SizeName("BM_EnterItemSettled", i) + "/iterations:100/real_time"));
            reporter.PrintRatio(SizeName("BM_EnterItemSettled", i) + "/iterations:100/real_time",
                                SizeName("BM_SettleOnly", i) + "/iterations:100/real_time");
        }
        std::printf("\nEntering a vehicle with its picture (%d vehicles from files; target at most 16 ms):\n"
                    "  drawn from the file %6.2f ms, from the cache %6.2f ms, display settled %6.2f ms\n",
                    PictureCount, reporter.Time("BM_EnterPicture/iterations:200/real_time"),
                    reporter.Time("BM_EnterPictureCached/iterations:200/real_time"),
                    reporter.Time("BM_EnterPictureSettled/iterations:200/real_time"));
        reporter.PrintRatios("BM_EnterPicture/iterations:200/real_time", "BM_EnterItem/0/iterations:100/real_time");
        reporter.PrintRatio("BM_EnterPicture/iterations:200/real_time", "BM_ReadVehicleFile/iterations:200/real_time");
        reporter.PrintRatio("BM_EnterPictureSettled/iterations:200/real_time",
                            "BM_EnterItemSettled/0/iterations:100/real_time");
        reporter.PrintRatio("BM_EnterPictureCached/iterations:200/real_time", "BM_EnterItem/0/iterations:100/real_time");
        std::printf("Pictures kept: %zu of at most %zu\n", GetObjectPictureCache().GetCount(),
                    ObjectPictureCache::Capacity);
        std::printf("\nShowing 500 objects: %.1f ms (target at most 250)\n",
                    reporter.Time("BM_ShowClass/1/iterations:4/real_time"));
        const double filter1000 = reporter.Time(SizeName("BM_FilterKeystroke", Sizes[2].first) + "/iterations:10/real_time");
        const double filterLarge = reporter.Time(SizeName("BM_FilterKeystroke", LargeClass) + "/iterations:10/real_time");
        std::printf("Showing %d objects: %.1f ms (target at most 50)\n"
                    "A filter keystroke: %.2f ms on %d objects, %.2f ms on %d (target at most 20), %.2fx for %dx "
                    "the objects\n",
                    LargeCount, reporter.Time("BM_ShowLargeClass/iterations:4/real_time"), filter1000, Sizes[2].count,
                    filterLarge, LargeCount, filter1000 > 0 ? filterLarge / filter1000 : 0.0,
                    LargeCount / Sizes[2].count);
        const double showFilter = reporter.Time("BM_ShowFilter/iterations:10/real_time");
        std::printf("A \"Show\" change on %d objects, all to not ticked: %.2f ms (target at most 50), %.2fx a "
                    "filter keystroke there\n",
                    LargeCount, showFilter, filterLarge > 0 ? showFilter / filterLarge : 0.0);
        g_bench = nullptr;
    }
    return 0;
}
