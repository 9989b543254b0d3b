// An object's picture, drawn as the pages will draw it (from the catalogue
// entry, reading its file), against reading the same file's bytes, measured
// in the same run: each of the real objects, and a generated class of 2,000
// vehicles one after another as a pointer moving down a long list meets them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <time.h>
#include <vector>

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/init.h>
#include <wx/log.h>

#include "objects/ObjDataFile.h"
#include "objects/ObjectPicture.h"
#include "RatioReporter.h"
#include "support/GeneratedVehicle.h"
#include "support/ObjectBuilder.h"
#include "support/TestFiles.h"

namespace {

// Compares drawing an object's picture with reading its file, by running both over the same
// ObjDataFile objects. Prepare fills the shared Objects before main registers the benchmarks,
// because the number of registrations and the index each one receives come from the real list.
// RatioReporter keeps the times under the benchmark names, and main looks them up by those names
// after the run to print ratios. PrintPerPicture then takes its own timings outside the benchmark
// library, so a benchmark filter does not skip it.
constexpr size_t GeneratedCount = 2000;
constexpr size_t Variants = 8;  // distinct image tables among the generated vehicles

// realNames and real run in parallel: one index, the benchmark's argument, selects from both. dir
// is declared first and so destroyed last, after the ObjDataFile objects made from files in it.
struct Objects {
    TempDir dir;
    std::vector<std::string> realNames;
    std::vector<ObjDataFile> real, generated;
    double generatedBytes = 0;
};

Objects& Data()
{
    static Objects objects;
    return objects;
}

// The file's bytes in one read, the least a picture has to do.
size_t ReadBytes(const wxString& path)
{
    wxFile file(path);
    std::vector<uint8_t> bytes(size_t(file.Length()));
    return size_t(file.Read(bytes.data(), bytes.size()));
}

void Prepare()
{
    Objects& objects = Data();
    for (const wxString& file : RealObjectFiles()) {
        objects.realNames.push_back(std::string(file.BeforeLast('.').utf8_str()));
        objects.real.emplace_back(RealPath(file));
    }

    std::vector<ObjectBuilder> variants;
    for (size_t v = 0; v < Variants; ++v)
        variants.push_back(GeneratedVehicle(v, "VARIANT"));
    for (size_t i = 0; i < GeneratedCount; ++i) {
        char vehicleName[16];
        // Three letters and five digits fill exactly the 8 bytes copied into the name field below.
        // From i = 100000 the ninth character would be cut off, and VEH100000 would get the same
        // field as VEH10000.
        std::snprintf(vehicleName, sizeof vehicleName, "VEH%05zu", i);
        // A copy, so renaming it leaves the variant intact. Vehicles 0, 8, 16 and so on share an
        // image table and differ in name and file.
        ObjectBuilder vehicle = variants[i % Variants];
        vehicle.NameField(Bytes(vehicleName, vehicleName + 8)).FileName(wxString(vehicleName) + ".DAT");
        objects.generated.emplace_back(WriteObjectFile(objects.dir.Path(), vehicle));
        // Checked here, untimed, because the timed loops do not look at IsOk and would count a
        // failed drawing as a picture.
        if (!objects.generated.back().IsOk() || !DrawObjectPicture(objects.generated.back()).IsOk())
            std::abort();
        objects.generatedBytes += double(ReadBytes(objects.generated.back().GetPath()));
    }
}

void BM_ReadBytes(benchmark::State& state)
{
    const ObjDataFile& file = Data().real[size_t(state.range(0))];
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadBytes(file.GetPath()));
    state.SetLabel(Data().realNames[size_t(state.range(0))]);
}

void BM_Picture(benchmark::State& state)
{
    const ObjDataFile& file = Data().real[size_t(state.range(0))];
    for (auto _ : state)
        benchmark::DoNotOptimize(DrawObjectPicture(file).image.rgba.size());
    state.SetLabel(Data().realNames[size_t(state.range(0))]);
}

void BM_ReadBytes2000(benchmark::State& state)
{
    // One iteration covers the whole list, so the reported time is for 2,000 files, not one.
    for (auto _ : state)
        for (const ObjDataFile& file : Data().generated)
            benchmark::DoNotOptimize(ReadBytes(file.GetPath()));
}

void BM_Pictures2000(benchmark::State& state)
{
    for (auto _ : state)
        for (const ObjDataFile& file : Data().generated)
            benchmark::DoNotOptimize(DrawObjectPicture(file).image.rgba.size());
}

// Counts only the calling thread's processor time. The value has meaning only as a difference
// between two calls.
double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Each picture of the generated class timed alone: the median and the
// slowest 5 % are what the pointer feels. The processor time beside it shows
// what the machine's other work added.
void PrintPerPicture()
{
    std::vector<double> wall, cpu;
    for (const ObjDataFile& file : Data().generated) {
        const auto start = std::chrono::steady_clock::now();
        const double startCpu = ThreadCpuMs();
        benchmark::DoNotOptimize(DrawObjectPicture(file).image.rgba.size());
        cpu.push_back(ThreadCpuMs() - startCpu);
        wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    // Sorted separately, so the same position in wall and cpu need not be the same picture.
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    // With 2,000 entries these are indices 1000 and 1900. The list must not be empty.
    const size_t median = wall.size() / 2, p95 = wall.size() * 95 / 100;
    std::printf("%zu generated vehicles, one picture at a time (target: median <= 2 ms):\n"
                "  elapsed   median %.3f ms, 95th percentile %.3f ms, slowest %.3f ms\n"
                "  processor median %.3f ms, 95th percentile %.3f ms, slowest %.3f ms\n",
                wall.size(), wall[median], wall[p95], wall.back(), cpu[median], cpu[p95], cpu.back());
}

}  // namespace

int main(int argc, char** argv)
{
    wxInitializer wx;
    benchmark::Initialize(&argc, argv);
    wxLogNull quiet;
    Prepare();
    const int realCount = int(Data().real.size());
    for (int i = 0; i < realCount; ++i) {
        // Arg(i) puts "/i" after the name, as in BM_ReadBytes/0, which the lookups after the run
        // rebuild. Both use the same unit, so their quotient is a true ratio.
        benchmark::RegisterBenchmark("BM_ReadBytes", BM_ReadBytes)->Arg(i)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_Picture", BM_Picture)->Arg(i)->Unit(benchmark::kMicrosecond);
    }
    // The fixed count becomes part of the name as "/iterations:5", so changing it means changing
    // the strings looked up below.
    benchmark::RegisterBenchmark("BM_ReadBytes2000", BM_ReadBytes2000)->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark("BM_Pictures2000", BM_Pictures2000)->Unit(benchmark::kMillisecond)->Iterations(5);
    std::printf("generated %zu vehicles of %.1f MB on disk\n", GeneratedCount, Data().generatedBytes / 1e6);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nEach picture against reading its file's bytes (target: a picture <= 2 ms):\n");
    for (int i = 0; i < realCount; ++i) {
        const std::string arg = "/" + std::to_string(i);
        const double picture = reporter.Time("BM_Picture" + arg), read = reporter.Time("BM_ReadBytes" + arg);
        if (picture <= 0 || read <= 0)
            continue;  // left out by a filter
        std::printf("  %-12s picture %8.1f us  read %6.1f us  %6.2fx\n", Data().realNames[size_t(i)].c_str(), picture,
                    read, picture / read);
    }
    reporter.PrintRatio("BM_Pictures2000/iterations:5", "BM_ReadBytes2000/iterations:5");
    // The stored time is milliseconds per pass over the list: 3,000 ms would print as 1.500 ms a
    // picture. It is 0 when the benchmark did not run.
    if (reporter.Time("BM_Pictures2000/iterations:5") > 0)
        std::printf("2,000 pictures one after another: %.3f ms a picture\n",
                    reporter.Time("BM_Pictures2000/iterations:5") / GeneratedCount);
    PrintPerPicture();
    return 0;
}
