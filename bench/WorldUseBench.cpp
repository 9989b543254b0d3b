// Working out what a full-size world uses, against opening the save it is
// part of; and the lock check after a tick, against the tick itself.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include <wx/init.h>
#include <wx/log.h>

#include "RatioReporter.h"
#include "format/ObjDataListBlock.h"
#include "format/SaveCheck.h"
#include "format/SaveGameFile.h"
#include "format/WorldUse.h"
#include "objects/ObjectCatalogue.h"
#include "format/RequiredObjects.h"
#include "support/ObjectBuilder.h"
#include "support/SaveBuilder.h"
#include "support/TestFiles.h"

namespace {

namespace C = ObjectClasses;

constexpr int Repetitions = 5;
// As real saves of a grown map hold them.
constexpr size_t TileElements = 185000;
constexpr size_t Entities = 20000;
constexpr int Vehicles = 200;

// Tile elements of every kind, in the proportions of a map: mostly ground,
// then trees, track, roads and buildings.
Bytes WorldTiles()
{
    Bytes tiles;
    tiles.reserve(TileElements * 8);
    for (size_t i = 0; i < TileElements; ++i) {
        const uint8_t n = uint8_t(i * 7);
        switch (i % 16) {
        case 0: case 1: case 2: case 3: case 4: case 5:
            Append(tiles, {0x00, 0, 0x10, 0x10, uint8_t(n & 0x60), 0, uint8_t(n & 0x1F), 0});  // ground, some snow
            break;
        case 6: case 7: Append(tiles, {0x14, 0, 0x10, 0x10, uint8_t(n & 0x3F), 0, 0, 0}); break;  // tree
        case 8: Append(tiles, {0x04, 0, 0x10, 0x10, uint8_t(n & 0x80), 0x00, 0x20, 0x30}); break;  // track, extras
        case 9: Append(tiles, {0x1C, 0, 0x10, 0x10, 0x00, 0x10, 0x00, uint8_t(n & 0x20)}); break;  // road
        case 10: Append(tiles, {0x10, uint8_t(n & 0x80), 0x10, 0x10, uint8_t(n & 0x7F), 0, 0, 0}); break;  // building
        case 11: Append(tiles, {0x0C, 0, 0x10, 0x10, 0x81, 0, 0x82, 0}); break;  // signals
        case 12: Append(tiles, {0x08, 0, 0x10, 0x10, 0, uint8_t(n & 0x67), 0, 0}); break;  // stations of each kind
        case 13: Append(tiles, {0x18, 0, 0x10, 0x10, uint8_t(n & 0x1F), 0, 0, 0}); break;  // wall
        case 14: Append(tiles, {0x20, 0, 0x10, 0x10, 0, 0, 0, 0}); break;  // industry under construction
        default: Append(tiles, {0x00, 0, 0xFF, 0, 0, 0, 0, 0}); break;  // empty
        }
    }
    return tiles;
}

struct Fixture {
    TempDir game, dir;
    ObjectCatalogue catalogue;
    wxString path;

    Fixture()
    {
        std::vector<ObjectBuilder> objects;
        ObjectBuilder track(C::Track, "TRK");
        Bytes refs = ObjectRef(C::TrackMod, "MOD1");
        Append(refs, ObjectRef(C::TrackMod, "MOD2"));
        Append(refs, ObjectRef(C::Tunnel, "TUN"));
        objects.push_back(track.Byte(7, 0).Byte(8, 2).Byte(9, 0).Byte(36, 0).Byte(44, 0).Variable(refs));
        objects.push_back(ObjectBuilder(C::Tunnel, "TUN"));
        objects.push_back(ObjectBuilder(C::TrackMod, "MOD1"));
        objects.push_back(ObjectBuilder(C::TrackMod, "MOD2"));
        for (int v = 0; v < Vehicles; ++v)
            objects.push_back(ObjectBuilder(C::Vehicle, wxString::Format("VEH%d", v).ToStdString())
                                  .Description("Vehicle")
                                  .Uses({{C::Track, "TRK"}}));
        WriteObjDataDir(game.Path(), objects);
        catalogue = ReadCatalogueOf(game.Path());

        SaveBuilder save;
        save.MapLoaded(true).TileBytes(WorldTiles());
        save.SlotObject(size_t(ObjectClassFirstSlot(C::Track)), 0x80 | C::Track, "TRK")
            .SlotObject(size_t(ObjectClassFirstSlot(C::Tunnel)), 0x80 | C::Tunnel, "TUN")
            .SlotObject(size_t(ObjectClassFirstSlot(C::TrackMod)), 0x80 | C::TrackMod, "MOD1")
            .SlotObject(size_t(ObjectClassFirstSlot(C::TrackMod)) + 1, 0x80 | C::TrackMod, "MOD2");
        // The save carries all but the last ten vehicles; trains of them fill the entities.
        for (int v = 0; v < Vehicles - 10; ++v)
            save.SlotObject(size_t(ObjectClassFirstSlot(C::Vehicle) + v), 0x80 | C::Vehicle,
                            wxString::Format("VEH%d", v).ToStdString());
        for (size_t e = 0; e < Entities; ++e)
            save.Entity(e, 0, uint8_t(e % 3 == 0 ? 4 : 6), uint16_t(e % size_t(Vehicles - 10)));
        for (size_t i = 0; i < 100; ++i)
            save.Industry(i, uint8_t(i % 16));
        path = save.Write(dir);
    }
};

Fixture& TheFixture()
{
    static Fixture fixture;
    return fixture;
}

void BM_OpenSave(benchmark::State& state)
{
    for (auto _ : state) {
        SaveGameFile file(TheFixture().path, TheFixture().catalogue);
        if (!file.IsOk())
            state.SkipWithError("the save was refused");
    }
}
BENCHMARK(BM_OpenSave)->Unit(benchmark::kMicrosecond)->Repetitions(Repetitions);

void BM_AnalyseWorld(benchmark::State& state)
{
    SaveGameFile file(TheFixture().path, TheFixture().catalogue);
    const Block* tiles = file.GetChunks().back().block.get();
    for (auto _ : state) {
        WorldUse use = WorldUse::Analyse(*file.GetObjDataList(), file.GetGameData(), tiles, TheFixture().catalogue);
        benchmark::DoNotOptimize(use.IsMapLoaded());
    }
}
BENCHMARK(BM_AnalyseWorld)->Unit(benchmark::kMicrosecond)->Repetitions(Repetitions);

// A tick of a vehicle (bringing nothing: its track is carried) and its untick.
void BM_TickAndUntick(benchmark::State& state)
{
    SaveGameFile file(TheFixture().path, TheFixture().catalogue);
    const ObjDataFile& vehicle = *TheFixture().catalogue.FindObject("VEH199");
    for (auto _ : state) {
        if (!file.Tick(vehicle).IsDone() || !file.Untick(vehicle).IsDone())
            state.SkipWithError("the tick was refused");
    }
}
BENCHMARK(BM_TickAndUntick)->Unit(benchmark::kMicrosecond)->Repetitions(Repetitions);

// What the page asks after a tick: the lock of every object of the class.
void BM_LocksOfAClass(benchmark::State& state)
{
    SaveGameFile file(TheFixture().path, TheFixture().catalogue);
    const ObjDataListBlock& table = *file.GetObjDataList();
    const ObjectCatalogue& catalogue = TheFixture().catalogue;
    for (auto _ : state) {
        size_t locked = 0;
        for (size_t i = 0; i < catalogue.GetCount(); ++i)
            if (catalogue.Get(i).GetObjectClass() == C::Vehicle && table.IsSelected(catalogue.Get(i)))
                locked += !table.GetLock(catalogue.Get(i)).empty();
        benchmark::DoNotOptimize(locked);
    }
}
BENCHMARK(BM_LocksOfAClass)->Unit(benchmark::kMicrosecond)->Repetitions(Repetitions);

// The verdict the General page works out after every edit, against the
// findings it was made of before it judged what the game has (the world's
// references to empty slots, the gaps, the empty classes).
void BM_Verdict(benchmark::State& state)
{
    SaveGameFile file(TheFixture().path, TheFixture().catalogue);
    for (auto _ : state) {
        const SaveCheck check = CheckSave(file);
        benchmark::DoNotOptimize(check.Verdict());
    }
}
BENCHMARK(BM_Verdict)->Unit(benchmark::kMicrosecond)->Repetitions(Repetitions);

void BM_VerdictWithoutWhatTheGameHas(benchmark::State& state)
{
    SaveGameFile file(TheFixture().path, TheFixture().catalogue);
    const ObjDataListBlock& table = *file.GetObjDataList();
    for (auto _ : state) {
        const auto dangling = table.GetWorldUse().FindDangling(table);
        const auto lacking = FindLackingObjects(table);
        const auto empty = table.FindEmptyNeededClasses();
        benchmark::DoNotOptimize(dangling.size() + lacking.size() + empty.size());
    }
}
BENCHMARK(BM_VerdictWithoutWhatTheGameHas)->Unit(benchmark::kMicrosecond)->Repetitions(Repetitions);

}  // namespace

int main(int argc, char** argv)
{
    wxInitializer wx;
    wxLog::EnableLogging(false);
    benchmark::Initialize(&argc, argv);
    TheFixture();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%zu tile elements, %zu entities\n", TileElements, Entities);
    for (const char* subject : {"BM_AnalyseWorld", "BM_TickAndUntick", "BM_LocksOfAClass"}) {
        const double open = reporter.CpuTime("BM_OpenSave/repeats:5");
        const double part = reporter.CpuTime(std::string(subject) + "/repeats:5");
        if (open > 0 && part > 0)
            std::printf("%-20s %10.3f ms cpu, %7.3f%% of opening the save%s\n", subject, part / 1000.0,
                        100.0 * part / open,
                        std::string(subject) == "BM_AnalyseWorld" ? " (target <= 25%)" : "");
    }
    reporter.PrintRatio("BM_Verdict/repeats:5", "BM_VerdictWithoutWhatTheGameHas/repeats:5", "<= 1.1x");
    benchmark::Shutdown();
    return 0;
}
