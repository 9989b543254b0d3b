// Decoding speed of each chunk encoding against memcpy of the same output size.
#include <cstring>
#include <random>

#include "RatioReporter.h"
#include "format/ChunkCodec.h"
#include "support/ChunkEncoders.h"

namespace {

constexpr size_t DataSize = size_t(8) << 20;

// Game-state-like data: long runs of one value between literal stretches.
const Bytes& RunsAndLiterals()
{
    static const Bytes data = [] {
        std::mt19937 random(42);
        Bytes out;
        while (out.size() < DataSize) {
            const size_t run = 20 + random() % 400;
            out.insert(out.end(), run, uint8_t(random() % 4 == 0 ? random() : 0));
            const size_t literal = 10 + random() % 120;
            for (size_t i = 0; i < literal; ++i)
                out.push_back(uint8_t(random()));
        }
        out.resize(DataSize);
        return out;
    }();
    return data;
}

// Tile-like data: short records that repeat with small changes, so the repeat
// coding finds many back-references.
const Bytes& TextLike()
{
    static const Bytes data = [] {
        std::mt19937 random(7);
        static const char* words[] = {"station ", "track ", "signal ", "road ", "tram ", "depot ",
                                      "bridge ", "tunnel ", "cargo ", "coal ", "mail ", "steel "};
        Bytes out;
        while (out.size() < DataSize) {
            const char* w = words[random() % 12];
            out.insert(out.end(), w, w + std::strlen(w));
            if (random() % 5 == 0)
                out.push_back(uint8_t(random()));
        }
        out.resize(DataSize);
        return out;
    }();
    return data;
}

// Map-like data: 8-byte tile records, each much like one of the few before it
// (a surface, then what stands on it), every other one with a byte changed.
// Like the tiles of real saved games it decodes to about 1.7 times its payload.
const Bytes& TileLike()
{
    static const Bytes data = [] {
        std::mt19937 random(11);
        constexpr size_t RecordSize = 8, Kinds = 3;
        uint8_t records[Kinds][RecordSize] = {{0x00, 0x0C, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x00},
                                              {0x04, 0x0C, 0x02, 0x10, 0x01, 0x00, 0x00, 0x00},
                                              {0x10, 0x0E, 0x00, 0x22, 0x00, 0x05, 0x00, 0x80}};
        Bytes out;
        size_t kind = 0;
        while (out.size() < DataSize) {
            if (random() % 3 == 0)
                kind = random() % Kinds;
            uint8_t* record = records[kind];
            if (random() % 2 == 0) {
                uint8_t& b = record[random() % RecordSize];
                b = random() % 4 == 0 ? uint8_t(random()) : uint8_t(b + 1);
            }
            out.insert(out.end(), record, record + RecordSize);
        }
        out.resize(DataSize);
        return out;
    }();
    return data;
}

// The game's own encoder never lets a back-reference overlap the bytes it writes.
Bytes EncodeAsTheGame(const Bytes& data)
{
    return EncodeRunLength(EncodeRepeat(data, false));
}

void Decode(benchmark::State& state, CompressionType type, const Bytes& data, const Bytes& payload)
{
    std::vector<uint8_t> out;
    for (auto _ : state) {
        DecodePayload(type, payload.data(), payload.size(), out);
        benchmark::DoNotOptimize(out.data());
    }
    if (out != data)
        state.SkipWithError("decoded bytes differ");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

void BM_Memcpy(benchmark::State& state)
{
    const Bytes& data = RunsAndLiterals();
    std::vector<uint8_t> out;
    for (auto _ : state) {
        out.resize(data.size());
        std::memcpy(out.data(), data.data(), data.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        out.clear();
        out.shrink_to_fit();  // the decoders allocate their output, so the baseline does too
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

void Decode(benchmark::State& state, CompressionType type, const Bytes& data)
{
    Decode(state, type, data, EncodePayload(type, data));
}

void BM_RunLength(benchmark::State& state) { Decode(state, CompressionType::RunLength, RunsAndLiterals()); }
void BM_RunLengthRepeat(benchmark::State& state) { Decode(state, CompressionType::RunLengthRepeat, TextLike()); }
void BM_RunLengthRepeatTiles(benchmark::State& state)
{
    Decode(state, CompressionType::RunLengthRepeat, TileLike(), EncodeAsTheGame(TileLike()));
}
void BM_Rotate(benchmark::State& state) { Decode(state, CompressionType::Rotate, RunsAndLiterals()); }

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunLength)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunLengthRepeat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunLengthRepeatTiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rotate)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nmemcpy time / decoder time (higher is faster; targets: run-length >= 0.3, rotate >= 0.5, "
                "run-length+repeat >= 0.15)\n");
    for (const char* name : {"BM_RunLength", "BM_Rotate", "BM_RunLengthRepeat", "BM_RunLengthRepeatTiles"}) {
        const double t = reporter.Time(name);
        if (t > 0)
            std::printf("  %-22s %5.2fx memcpy speed\n", name, reporter.Time("BM_Memcpy") / t);
    }
    benchmark::Shutdown();
    return 0;
}
