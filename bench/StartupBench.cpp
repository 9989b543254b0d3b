// Start-up of the editor on a community-sized game directory, 4,150 objects of
// which 4,087 are vehicles, with a saved game named on the command line: from
// the start until the saved game's window has been painted, the first start
// (no catalogue kept in the cache folder) against a later one (every object
// kept), against kestrin-tool reading the same directory in a process of its
// own. Run it on a display: xvfb-run -a -s "-screen 0 1280x1024x24".
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include "GuiBench.h"
#include "RatioReporter.h"
#include "app/KestrinApp.h"
#include "app/MainFrame.h"
#include "app/SaveGameWindow.h"
#include "objects/CatalogueCache.h"
#include "objects/ObjectCatalogue.h"
#include "support/GeneratedVehicle.h"
#include "support/ObjectBuilder.h"
#include "support/SaveBuilder.h"
#include "support/TestFiles.h"
#include "support/ToolRunner.h"

namespace {

namespace C = ObjectClasses;

constexpr size_t VehicleCount = 4087;
constexpr size_t OtherCount = 63;

std::string Name(const char* prefix, size_t i)
{
    char name[16];
    std::snprintf(name, sizeof name, "%s%05zu", prefix, i);
    return name;
}

// The objects a game needs around its vehicles, each class in turn.
ObjectBuilder OtherObject(size_t i)
{
    static const int classes[] = {C::Track,   C::Road,   C::Cargo, C::Sound,    C::Bridge, C::Tunnel, C::TrackMod,
                                  C::RoadMod, C::Signal, C::Tree,  C::Building, C::Ground, C::Fence};
    const int objectClass = classes[i % std::size(classes)];
    ObjectBuilder object(objectClass, Name("OBJ", i));
    object.Origin(ObjectOrigin::Community).Description("Generated object " + std::to_string(i));
    if (objectClass == C::Track || objectClass == C::Road)
        object.Uses({{C::Tunnel, Name("OBJ", 5)}, {C::Bridge, Name("OBJ", 4)}});
    else if (objectClass == C::Ground)
        object.Uses({{C::CliffFace, "CLIFF"}});
    return object.ImageTable(uint32_t(1 + i % 16), Bytes(2000 + 500 * (i % 40), uint8_t(i)));
}

struct Game {
    TempDir root;
    wxString gameDir, save, home, work, cache;
    size_t files = 0;
    double megabytes = 0;
};

Game& TheGame()
{
    static Game game;
    return game;
}

void Generate()
{
    Game& game = TheGame();
    game.gameDir = game.root.File("game");
    game.home = game.root.File("home");
    game.work = game.root.File("work");
    game.cache = game.root.File("cache");
    for (const wxString& dir : {game.gameDir, game.gameDir + "/ObjData", game.gameDir + "/Saves", game.home, game.work})
        wxMkdir(dir);
    const wxString objData = game.gameDir + "/ObjData";
    wxStopWatch watch;
    for (size_t i = 0; i < VehicleCount; ++i) {
        const wxString path = WriteObjectFile(objData, GeneratedVehicle(i, Name("VEH", i)));
        game.megabytes += double(wxFileName::GetSize(path).ToDouble()) / 1e6;
    }
    for (size_t i = 0; i < OtherCount; ++i)
        game.megabytes += double(ReadAll(WriteObjectFile(objData, OtherObject(i))).size()) / 1e6;
    game.files = VehicleCount + OtherCount;

    // A saved game that carries a few of them, as a started game does.
    SaveBuilder save;
    for (size_t i = 0; i < 20; ++i)
        save.SlotObject(size_t(ObjectClassFirstSlot(C::Vehicle)) + i, 0x80 | C::Vehicle, Name("VEH", i * 200));
    save.SlotObject(size_t(ObjectClassFirstSlot(C::Track)), 0x80 | C::Track, Name("OBJ", 0));
    TempDir saves;
    game.save = game.gameDir + "/Saves/BENCH.SV5";
    wxCopyFile(save.Write(saves, "BENCH.SV5"), game.save);

    // The editor as a player starts it: settings, cache folder and working
    // directory of this run only.
    wxSetEnv("HOME", game.home);
    wxSetEnv("XDG_CACHE_HOME", game.cache);
    wxSetWorkingDirectory(game.work);
    WriteAll(game.home + "/.Kestrin", [&] {
        const std::string text = "locodir=" + std::string(game.gameDir.utf8_str()) + "\n";
        return Bytes(text.begin(), text.end());
    }());
    std::printf("generated %zu object files (%.0f MB) in %.1f s\n", game.files, game.megabytes,
                double(watch.Time()) / 1000);
}

// As on the first start: no catalogue kept.
void ForgetCatalogue()
{
    if (wxFileExists(CatalogueCachePath()))
        wxRemoveFile(CatalogueCachePath());
}

// The editor started with the saved game named, until its window has been
// painted; then every window goes again, untimed.
void StartEditor(benchmark::State& state, bool keptCatalogue)
{
    const wxArrayString files(1, &TheGame().save);
    size_t objects = 0;
    for (auto _ : state) {
        if (!keptCatalogue) {
            state.PauseTiming();
            ForgetCatalogue();
            state.ResumeTiming();
        }
        MainFrame* frame = StartKestrin(files);
        SaveGameWindow* window = nullptr;
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* save = dynamic_cast<SaveGameWindow*>(top))
                window = save;
        if (!frame || !window) {
            state.SkipWithError("the editor did not open the saved game");
            break;
        }
        bool painted = false;
        window->Bind(wxEVT_PAINT, [&painted](wxPaintEvent& event) {
            painted = true;
            event.Skip();
        });
        wxStopWatch watch;
        while (!painted && watch.Time() < 60000) {
            wxTheApp->Yield(true);
            if (!painted)
                wxMilliSleep(1);
        }

        state.PauseTiming();
        objects = frame->GetCatalogue().GetCount();
        for (wxWindow* left : std::vector<wxWindow*>(wxTopLevelWindows.begin(), wxTopLevelWindows.end()))
            left->Destroy();
        while (wxTheApp->Pending())
            wxTheApp->Dispatch();
        wxTheApp->ProcessIdle();
        state.ResumeTiming();
    }
    state.counters["objects"] = double(objects);
}

void BM_FirstStart(benchmark::State& state)
{
    StartEditor(state, false);
}

void BM_LaterStart(benchmark::State& state)
{
    StartEditor(state, true);
}

// The catalogue alone, as start-up builds it, without windows.
void BM_FirstCatalogue(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        ForgetCatalogue();
        state.ResumeTiming();
        benchmark::DoNotOptimize(
            LoadObjectCatalogue(ReadObjDataListing(TheGame().gameDir), "objcache.xml", CatalogueCachePath())
                .GetCount());
    }
}

void BM_LaterCatalogue(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            LoadObjectCatalogue(ReadObjDataListing(TheGame().gameDir), "objcache.xml", CatalogueCachePath())
                .GetCount());
}

// kestrin-tool catalogue on the same directory: a process of its own that
// reads every file and writes objcache.xml.
void BM_ToolCatalogue(benchmark::State& state)
{
    const wxString xml = TheGame().root.File("tool-objcache.xml");
    for (auto _ : state) {
        const ToolResult result = RunTool({"catalogue", TheGame().gameDir, "--xml", xml});
        if (result.exitCode != 0) {
            state.SkipWithError("kestrin-tool catalogue failed");
            break;
        }
    }
}

}  // namespace

BENCHMARK(BM_ToolCatalogue)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FirstStart)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LaterStart)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FirstCatalogue)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LaterCatalogue)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const GuiBenchApp app(argc, argv, "StartupBench");
    if (!app.Ok())
        return 1;
    // What start-up says goes to stderr instead of into message boxes that nobody answers.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxLog::SetLogLevel(wxLOG_Info);
    Generate();
    RunTool({"catalogue", TheGame().gameDir, "--xml", TheGame().root.File("warm.xml")});  // warm the page cache
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nStart-up on %zu objects until the saved game's window is painted (same run):\n", TheGame().files);
    reporter.PrintRatio("BM_LaterStart/iterations:3/real_time", "BM_FirstStart/iterations:3/real_time", "<= 0.1x");
    reporter.PrintRatio("BM_FirstStart/iterations:3/real_time", "BM_ToolCatalogue/iterations:3/real_time", "<= 1x");
    reporter.PrintRatio("BM_LaterCatalogue/iterations:3/real_time", "BM_FirstCatalogue/iterations:3/real_time");
    reporter.PrintRatio("BM_FirstCatalogue/iterations:3/real_time", "BM_ToolCatalogue/iterations:3/real_time");
    return 0;
}
