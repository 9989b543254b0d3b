// Opening and saving a full-size saved game, against the work that cannot be
// avoided: decoding its chunks, and copying the file that saving writes.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include <wx/init.h>
#include <wx/log.h>

#include "RatioReporter.h"
#include "format/ByteReader.h"
#include "format/ChunkCodec.h"
#include "format/FileOps.h"
#include "format/SaveGameFile.h"
#include "support/ObjectBuilder.h"
#include "support/SaveBuilder.h"
#include "heapmeter/HeapMeter.h"
#include "support/TestFiles.h"


namespace {

constexpr int Repetitions = 5;

// About 1 MB of tile elements, as a grown map has.
constexpr size_t TileElements = 131072;

// Saving without the sync: the copy it is compared with does not sync either.
class NoSyncFileOps : public SystemFileOps {
public:
    bool Sync(Handle, wxString&) override { return true; }
    bool SyncDirectory(const wxString&, wxString&) override { return true; }
};

struct Fixture {
    TempDir dir;
    SaveLayout layout;
    Bytes bytes = SaveBuilder().TileElements(TileElements).Build(&layout);
    wxString path = dir.Write("GAME.SV5", bytes);
    size_t decodedSize = 0;
};

Fixture& TheFixture()
{
    static Fixture fixture;
    return fixture;
}

void BM_DecodeChunks(benchmark::State& state)
{
    const Fixture& f = TheFixture();
    for (auto _ : state) {
        for (const SaveLayout::Chunk& chunk : f.layout.chunks) {
            std::vector<uint8_t> out;
            DecodePayload(CompressionType(f.bytes[chunk.headerOffset]), f.bytes.data() + chunk.payloadOffset,
                          chunk.payloadSize, out);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.bytes.size()));
}
BENCHMARK(BM_DecodeChunks)->Unit(benchmark::kMillisecond)->Repetitions(Repetitions);

void BM_OpenSave(benchmark::State& state)
{
    const Fixture& f = TheFixture();
    for (auto _ : state) {
        SaveGameFile file(f.path, EmptyCatalogue());
        if (!file.IsOk())
            state.SkipWithError("the save was refused");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.bytes.size()));
}
BENCHMARK(BM_OpenSave)->Unit(benchmark::kMillisecond)->Repetitions(Repetitions);

// Saving over the file, without the sync to compare with copying it (which
// does not sync either) and, for the record, with it.
void BM_Save(benchmark::State& state, bool sync)
{
    const Fixture& f = TheFixture();
    const wxString name = sync ? "SYNCED.SV5" : "SAVED.SV5";
    const wxString path = f.dir.Write(name, f.bytes);
    SaveGameFile file(path, EmptyCatalogue());
    NoSyncFileOps noSync;
    FileOps* previous = sync ? nullptr : SetFileOps(&noSync);
    for (auto _ : state) {
        if (!file.Save(path))
            state.SkipWithError("the save failed");
    }
    if (!sync)
        SetFileOps(previous);
}
BENCHMARK_CAPTURE(BM_Save, NoSync, false)->Unit(benchmark::kMillisecond)->Repetitions(Repetitions);
BENCHMARK_CAPTURE(BM_Save, WithSync, true)->Unit(benchmark::kMillisecond)->Repetitions(Repetitions);

// Opening the file that Save wrote: what saving spends on reading it back.
void BM_OpenWrittenFile(benchmark::State& state)
{
    const Fixture& f = TheFixture();
    const wxString path = f.dir.File("SAVED.SV5");
    for (auto _ : state) {
        SaveGameFile file(path, EmptyCatalogue());
        if (!file.IsOk())
            state.SkipWithError("the written save was refused");
    }
}
BENCHMARK(BM_OpenWrittenFile)->Unit(benchmark::kMillisecond)->Repetitions(Repetitions);

// Reading the file that Save wrote and writing it under another name.
void BM_CopyWrittenFile(benchmark::State& state)
{
    const Fixture& f = TheFixture();
    const wxString source = f.dir.File("SAVED.SV5");
    const std::string from(source.fn_str()), to(f.dir.File("COPY.SV5").fn_str());
    std::vector<char> buffer;
    for (auto _ : state) {
        const int in = open(from.c_str(), O_RDONLY);
        const off_t size = lseek(in, 0, SEEK_END);
        lseek(in, 0, SEEK_SET);
        buffer.resize(size_t(size));
        const bool read = ::read(in, buffer.data(), buffer.size()) == size;
        close(in);
        const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const bool written = ::write(out, buffer.data(), buffer.size()) == size;
        close(out);
        if (!read || !written)
            state.SkipWithError("the copy failed");
    }
}
BENCHMARK(BM_CopyWrittenFile)->Unit(benchmark::kMillisecond)->Repetitions(Repetitions);

// The peak heap while a save is opened and held, over its decoded size.
void PrintPeakMemory()
{
    const Fixture& f = TheFixture();
    const size_t before = HeapInUse();
    ResetHeapPeak();
    SaveGameFile file(f.path, EmptyCatalogue());
    size_t decoded = 0;
    for (const SaveChunk& chunk : file.GetChunks())
        decoded += chunk.block->GetSize();
    const size_t peak = HeapPeak() - before, held = HeapInUse() - before;
    std::printf("decoded size %zu bytes; while open: peak %zu, held %zu; peak %.2fx decoded (target <= 2.5x)\n",
                decoded, peak, held, double(peak) / double(decoded));

    // Saving reads the new file back before it replaces the old one, so for
    // a moment the file is held twice.
    const wxString path = f.dir.File("PEAK.SV5");
    f.dir.Write("PEAK.SV5", f.bytes);
    SaveGameFile saved(path, EmptyCatalogue());
    const size_t open = HeapInUse();
    ResetHeapPeak();
    NoSyncFileOps ops;
    FileOps* previous = SetFileOps(&ops);
    saved.Save(path);
    SetFileOps(previous);
    std::printf("while saving: peak %zu above the open file, %.2fx decoded\n", HeapPeak() - open,
                double(HeapPeak() - open) / double(decoded));
}

}  // namespace

int main(int argc, char** argv)
{
    wxInitializer wx;
    wxLog::EnableLogging(false);
    benchmark::Initialize(&argc, argv);
    TheFixture();
    std::printf("file %zu bytes\n", TheFixture().bytes.size());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ratios = [&reporter](const std::string& subject, const std::string& base, const char* target) {
        const std::string repeated = "/repeats:" + std::to_string(Repetitions);
        reporter.PrintRatios(subject + repeated, base + repeated, target);
    };
    ratios("BM_OpenSave", "BM_DecodeChunks", "<= 1.3x");
    ratios("BM_Save/NoSync", "BM_CopyWrittenFile", "<= 2x");
    ratios("BM_Save/WithSync", "BM_CopyWrittenFile", nullptr);
    ratios("BM_OpenWrittenFile", "BM_Save/NoSync", nullptr);  // the read-back's share of a save
    PrintPeakMemory();
    benchmark::Shutdown();
    return 0;
}
