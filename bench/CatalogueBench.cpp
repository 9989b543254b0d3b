// Loading the object catalogue against reading the same files with cat, and
// linking the entries against loading them, measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <unistd.h>

#include <wx/filefn.h>
#include <wx/init.h>
#include <wx/log.h>

#include "RatioReporter.h"
#include "format/Progress.h"
#include "objects/ObjectCatalogue.h"
#include "support/ObjectBuilder.h"
#include "support/TestFiles.h"

namespace {

namespace C = ObjectClasses;

// Swallows progress reports, so the benchmarks that call ReadObjectCatalogue directly time no
// display work.
struct Silent : Progress {
    void Update(int) override {}
};

// Decoded object data of sprites: transparent runs between short rows of
// colours, so that run-length coding shrinks it as the game's files shrink.
Bytes SpriteData(std::mt19937& random, size_t encodedTarget)
{
    Bytes data;
    // Estimates the run-length coded size as the data grows: two bytes for a run, since runs stop
    // at 90 and run / 129 is then 0, and one byte more than its length for a literal. A run of 50
    // and a literal of 20 add 70 bytes of data but 23 to the estimate. The last round may pass the
    // target by up to 50 bytes.
    size_t encoded = 0;
    std::uniform_int_distribution<int> runLength(3, 90), literalLength(1, 48), byte(10, 225);
    while (encoded < encodedTarget) {
        const size_t run = size_t(runLength(random));
        data.insert(data.end(), run, 0);
        encoded += 2 * (run / 129 + 1);
        const size_t literal = size_t(literalLength(random));
        for (size_t i = 0; i < literal; ++i)
            data.push_back(uint8_t(byte(random)));
        encoded += literal + 1;
    }
    return data;
}

std::string ObjectName(size_t i)
{
    // Five padded digits make every name eight characters long for indices up to 99999: 7 gives
    // OBJ00007.
    char name[16];
    std::snprintf(name, sizeof name, "OBJ%05zu", i);
    return name;
}

// Objects of realistic sizes (2 to 150 KB on disk, more of them small than
// large), mostly run-length coded, each naming a few others.
ObjectBuilder MakeObject(std::mt19937& random, size_t i, size_t total)
{
    // Repeated entries are weights: a vehicle is drawn 6 times in 23, a region once.
    static const int classes[] = {
        C::Vehicle, C::Vehicle, C::Vehicle, C::Vehicle, C::Vehicle, C::Vehicle, C::Building, C::Building,
        C::Tree, C::Tree, C::Sound, C::Sound, C::Track, C::Road, C::Bridge, C::RoadStation, C::Cargo,
        C::Industry, C::ExhaustFx, C::Signal, C::TrainStation, C::Ground, C::Region};
    const int objectClass = classes[std::uniform_int_distribution<size_t>(0, std::size(classes) - 1)(random)];
    // Classes that fall to the default, such as trees and sounds, keep 0 and name no other object.
    size_t most = 0;
    switch (objectClass) {
    case C::Vehicle: case C::Track: case C::Road: case C::Bridge: case C::RoadStation: case C::Signal:
    case C::TrainStation: case C::ExhaustFx: most = 8; break;
    case C::Industry: most = 11; break;
    case C::Building: most = 4; break;
    case C::Ground: most = 2; break;
    case C::Region: most = 3; break;
    default: break;
    }
    size_t least = (objectClass == C::Track || objectClass == C::Road || objectClass == C::Ground) ? 1 : 0;
    const size_t count = std::uniform_int_distribution<size_t>(least, std::max(least, most))(random);
    std::vector<Dependency> uses;
    // With a total of 10,000 the index runs from 0 to 11,000, while files exist only up to 9,999,
    // so about one name in eleven has no file. Draws are independent: an object may name itself,
    // or the same object twice.
    std::uniform_int_distribution<size_t> other(0, total + total / 10);  // some name nothing
    for (size_t k = 0; k < count; ++k)
        uses.push_back({C::Cargo, ObjectName(other(random))});

    // Drawing the logarithm evenly favours small objects: half the targets fall below about 17 KB,
    // the geometric mean of 2,000 and 150,000.
    const double logSize = std::uniform_real_distribution<double>(std::log(2000.0), std::log(150000.0))(random);
    // Of a hundred objects about 85 are run-length coded, 10 uncompressed, 3 run-length with
    // repeat and 2 rotated.
    const int pick = std::uniform_int_distribution<int>(0, 99)(random);
    const CompressionType encoding = pick < 85 ? CompressionType::RunLength
                                     : pick < 95 ? CompressionType::Uncompressed
                                     : pick < 98 ? CompressionType::RunLengthRepeat
                                                 : CompressionType::Rotate;
    return ObjectBuilder(objectClass, ObjectName(i)).Origin(ObjectOrigin::Community).Encoding(encoding)
        .Description("Generated object " + std::to_string(i)).Uses(uses)
        .ImageTable(uint32_t(1 + i % 64), SpriteData(random, size_t(std::exp(logSize))));
}

struct GeneratedGame {
    // Both games lie under this one directory, which keeps them on one file system, as hard links
    // require.
    TempDir dir;
    wxString game5000, game10000;
    double megabytes5000 = 0;
};

GeneratedGame& Game()
{
    // Built on the first call, which Generate makes from main; the benchmarks then read the paths
    // it stored here.
    static GeneratedGame game;
    return game;
}

void Generate()
{
    GeneratedGame& game = Game();
    game.game10000 = game.dir.Path() + "/game10000";
    game.game5000 = game.dir.Path() + "/game5000";
    wxMkdir(game.game10000);
    wxMkdir(game.game10000 + "/ObjData");
    wxMkdir(game.game5000);
    wxMkdir(game.game5000 + "/ObjData");
    // One generator with a fixed seed feeds all objects in turn, so runs of the same build measure
    // the same files. An extra draw in MakeObject changes every object after it.
    std::mt19937 random(42);
    constexpr size_t total = 10000;
    for (size_t i = 0; i < total; ++i) {
        const ObjectBuilder object = MakeObject(random, i, total);
        const wxString path = WriteObjectFile(game.game10000 + "/ObjData", object);
        if (i < total / 2) {  // the smaller game shares the files through hard links
            const wxString link = game.game5000 + "/ObjData/" + object.GetFileName();
            if (::link(path.fn_str(), link.fn_str()) != 0)
                std::abort();
            // Sums the sizes read back from disk, in units of a million bytes.
            game.megabytes5000 += double(ReadAll(path).size()) / 1e6;
        }
    }
    std::printf("generated 10,000 object files; the 5,000 of the smaller game hold %.0f MB\n", game.megabytes5000);
}

void RunCat(const wxString& gameDir)
{
    // A failed cd skips cat and gives a nonzero status, which aborts the run instead of timing
    // nothing. The -- keeps a file name with a leading dash from being taken as an option.
    const std::string command = "cd '" + std::string(gameDir.utf8_str()) + "/ObjData' && cat -- * > /dev/null";
    if (std::system(command.c_str()) != 0)
        std::abort();
}

void BM_Cat5000(benchmark::State& state)
{
    for (auto _ : state)
        RunCat(Game().game5000);
}

// The same bytes read into memory in this process, a file at a time.
void BM_ReadRaw5000(benchmark::State& state)
{
    // Listed before the loop, so the directory scan is not timed.
    const std::vector<wxString> paths = ListObjDataDirectory(Game().game5000);
    for (auto _ : state) {
        for (const wxString& path : paths)
            benchmark::DoNotOptimize(ReadAll(path).size());
    }
}

void BM_Load5000(benchmark::State& state)
{
    const wxString cache = Game().dir.File("objcache.xml");
    // Kept outside the loop for the counter below; from the second round on, the timed assignment
    // also replaces the previous catalogue.
    ObjectCatalogue catalogue;
    for (auto _ : state) {
        catalogue = LoadObjectCatalogue(Game().game5000, cache);
        benchmark::DoNotOptimize(catalogue.GetCount());
    }
    state.counters["objects"] = double(catalogue.GetCount());
}

void BM_Load10000(benchmark::State& state)
{
    Silent silent;
    const std::vector<wxString> paths = ListObjDataDirectory(Game().game10000);
    for (auto _ : state) {
        // Local to the round, so destroying the catalogue is timed too.
        ObjectCatalogue catalogue = ReadObjectCatalogue(paths, silent);
        benchmark::DoNotOptimize(catalogue.GetCount());
    }
}

void BM_Link10000(benchmark::State& state)
{
    Silent silent;
    ObjectCatalogue catalogue = ReadObjectCatalogue(ListObjDataDirectory(Game().game10000), silent);
    // Adds up the lengths of both lists of every entry, before the timing starts.
    size_t links = 0;
    for (size_t i = 0; i < catalogue.GetCount(); ++i)
        links += catalogue.Get(i).GetDepends().size() + catalogue.Get(i).GetUsedByNames().size();
    for (auto _ : state) {
        // Each round resolves the same catalogue again, so later rounds start from what the one
        // before left.
        catalogue.ResolveDependencies();
        benchmark::ClobberMemory();
    }
    state.counters["links"] = double(links);
}

}  // namespace

// Wall clock is needed here because cat works in a child process, whose CPU time is not charged to
// this one.
BENCHMARK(BM_Cat5000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ReadRaw5000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Load5000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Load10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Link10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

int main(int argc, char** argv)
{
    wxInitializer wx;
    benchmark::Initialize(&argc, argv);
    wxLogNull quiet;
    // Has to come before the benchmarks run, since they take their directories from Game().
    Generate();
    RunCat(Game().game5000);  // warm the page cache
    // Half of these files are the ones just read, through their other links; this adds the
    // remaining 5,000.
    RunCat(Game().game10000);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The names include the iteration count and the real-time suffix the library appends, so a
    // change to Iterations or UseRealTime above must be repeated here.
    reporter.PrintRatio("BM_Load5000/iterations:5/real_time", "BM_Cat5000/iterations:5/real_time", "<= 2x");
    reporter.PrintRatio("BM_Load5000/iterations:5/real_time", "BM_ReadRaw5000/iterations:5/real_time", "none, for scale");
    // Times are per iteration, so 10 rounds of linking compare directly with 3 of loading.
    reporter.PrintRatio("BM_Link10000/iterations:10/real_time", "BM_Load10000/iterations:3/real_time", "<= 0.1x");
    return 0;
}
