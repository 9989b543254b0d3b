// Taking a 500-object selection list into a saved game of a real game's
// size: reading the list, working out the import and making it, against
// opening the save.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include <wx/init.h>
#include <wx/log.h>

#include "RatioReporter.h"
#include "format/ObjDataListBlock.h"
#include "format/SaveGameFile.h"
#include "format/SelectionImport.h"
#include "format/SelectionList.h"
#include "objects/ObjectCatalogue.h"
#include "support/ObjectBuilder.h"
#include "support/RealSizeWorld.h"
#include "support/SaveBuilder.h"
#include "support/TestFiles.h"

namespace {

namespace C = ObjectClasses;

constexpr int Repetitions = 5;

// The classes of the list, with how many objects of each it names: 500 in all.
struct ListedClass {
    int objectClass;
    const char* prefix;
    int count;
};
constexpr ListedClass Listed[] = {
    {C::Vehicle, "VEH", 200}, {C::Sound, "SND", 120}, {C::Building, "BLD", 120}, {C::Tree, "TREE", 40},
    {C::Ground, "GRND", 20},
};

std::string ObjectName(const ListedClass& listed, int n)
{
    return listed.prefix + std::to_string(n);
}

// A game directory with every listed object (the vehicles require one of two
// tracks, the save carries the first), a real-size save that carries the
// first tenth of each class, and the list.
struct Fixture {
    TempDir game, dir;
    ObjectCatalogue catalogue;
    wxString save, list;
    size_t listed = 0;

    Fixture()
    {
        std::vector<ObjectBuilder> objects = {ObjectBuilder(C::Track, "TRK1"), ObjectBuilder(C::Track, "TRK2")};
        SaveBuilder builder;
        builder.Slot(size_t(ObjectClassFirstSlot(C::Track)), objects[0].Header());
        std::string text = "# kestrin-selection 1\n";
        for (const ListedClass& c : Listed) {
            for (int n = 0; n < c.count; ++n) {
                ObjectBuilder object(c.objectClass, ObjectName(c, n));
                object.Description("Object " + ObjectName(c, n));
                if (c.objectClass == C::Vehicle)
                    object.Uses({{C::Track, n % 2 ? "TRK1" : "TRK2"}});
                if (n < c.count / 10)
                    builder.Slot(size_t(ObjectClassFirstSlot(c.objectClass) + n), object.Header());
                text += std::string(ObjectClassName(c.objectClass).utf8_str()) + "\t" + ObjectName(c, n) + "\t"
                        + ObjectName(c, n) + "\tObject " + ObjectName(c, n) + "\n";
                objects.push_back(object);
                ++listed;
            }
        }
        WriteObjDataDir(game.Path(), objects);
        catalogue = ReadCatalogueOf(game.Path());
        save = dir.Write("LARGE.SV5", WithRealSizeWorld(builder.Write(dir, "SMALL.SV5")));
        list = dir.Write("LIST.TXT", Bytes(text.begin(), text.end()));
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
        SaveGameFile file(TheFixture().save, TheFixture().catalogue);
        if (!file.IsOk())
            state.SkipWithError("the save was refused");
    }
}
BENCHMARK(BM_OpenSave)->Unit(benchmark::kMillisecond)->Repetitions(Repetitions);

// From the file to the edit made: read the list, work out the import (what
// a preview shows), make it; in match mode it also takes out what the list
// does not name.
void BM_ImportList(benchmark::State& state, ImportMode mode)
{
    SaveGameFile file(TheFixture().save, TheFixture().catalogue);
    ObjDataListBlock& table = *file.GetObjDataList();
    const ObjDataListBlock::SelectionState before = table.GetSelectionState();
    for (auto _ : state) {
        SelectionImport import(file, ReadSelectionList(TheFixture().list).items, mode);
        if (!import.Apply().ChangesAnything())
            state.SkipWithError("nothing changed");
        state.PauseTiming();
        table.SetSelectionState(before);
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_ImportList, Add, ImportMode::Add)->Unit(benchmark::kMillisecond)->Repetitions(Repetitions);
BENCHMARK_CAPTURE(BM_ImportList, Match, ImportMode::Match)->Unit(benchmark::kMillisecond)->Repetitions(Repetitions);

}  // namespace

int main(int argc, char** argv)
{
    wxInitializer wx;
    wxLog::EnableLogging(false);
    benchmark::Initialize(&argc, argv);
    TheFixture();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%zu objects listed, a save of %zu bytes\n", TheFixture().listed,
                ReadAll(TheFixture().save).size());
    const double open = reporter.CpuTime("BM_OpenSave/repeats:5");
    for (const char* subject : {"BM_ImportList/Add", "BM_ImportList/Match"}) {
        const double import = reporter.CpuTime(std::string(subject) + "/repeats:5");
        if (open > 0 && import > 0)
            std::printf("%-22s %8.1f ms cpu (target <= 200 ms), %6.1f%% of opening the save\n", subject, import,
                        100.0 * import / open);
    }
    benchmark::Shutdown();
    return 0;
}
