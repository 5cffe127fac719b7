// Throughput of the demo files' LZH codec beside zlib's deflate (levels 6 and 1) and inflate on
// the same blocks: each side compresses one block in memory into a buffer of its own. Input
// bytes per second in every case (raw bytes for compression and expansion alike). Not made
// equal: the codec takes and gives its bytes through callbacks, 4096 at a time, while zlib is
// handed the whole block at once.
// Expansion also runs lhasa's "-lh1-" decoder (when liblhasa is installed), the same algorithm:
// it is given our own compressed stream and must give back the same bytes; it too reads its input
// and gives its output through calls, 4096 bytes at a time.
// Run: build/bench/benchmarks/bench_lzh. Prints the CPU-time and size ratios at the end.
#include "demo/MacroFile.h"
#include "demo/lzh.h"

#include <benchmark/benchmark.h>
#include <zlib.h>
#ifdef MW_HAVE_LHASA
#include <lha_decoder.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <time.h>

namespace {

using Bytes = std::vector<uint8_t>;

// Recorded macros: mouse moves with slowly changing coordinates over a handful of windows.
Bytes MacroBlock(int events)
{
    std::mt19937 rng(42);
    std::vector<Vantrel::TEventMsg> ev(static_cast<std::size_t>(events));
    std::vector<Vantrel::TWindowIdentity> ids(ev.size());
    uint32_t x = 400, y = 300;
    for (int i = 0; i < events; ++i) {
        x += rng() % 5 - 2;
        y += rng() % 5 - 2;
        ev[std::size_t(i)] = {0x200, x, y, i * 16, 0x10020};
        auto& w = ids[std::size_t(i)];
        Vantrel::SetText(w.className, i % 40 < 30 ? "TButton" : "TfrmWizard");
        Vantrel::SetText(w.windowText, i % 40 < 30 ? "Next >" : "Design Wizard");
        w.ownerTag = i % 40 < 30 ? 3 : 0;
        w.originX = 380;
        w.originY = 290;
        Vantrel::SetText(w.parentClassName, "TFrmMain");
        Vantrel::SetText(w.parentText, "Mastwise");
    }
    Bytes raw(std::size_t(events) * Vantrel::MacroRecordSize);
    for (int i = 0; i < events; ++i) Vantrel::StoreEvent(ev[std::size_t(i)], raw.data() + i * 20);
    for (int i = 0; i < events; ++i)
        Vantrel::StoreIdentity(ids[std::size_t(i)], raw.data() + std::size_t(events) * 20 + std::size_t(i) * 272);
    return raw;
}

Bytes RandomBlock(std::size_t n)
{
    std::mt19937 rng(7);
    Bytes b(n);
    for (auto& x : b) x = static_cast<uint8_t>(rng());
    return b;
}

// The records of the five built-in demonstrations (planner/resources/Data), one after another:
// 454,060 bytes of records.
Bytes DemoPayload()
{
    Bytes raw;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(MW_SOURCE_DIR) / "planner/resources/Data"))
        if (e.path().extension() == ".dms") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        Vantrel::TMacroFile macro(f.string());
        macro.OpenMacro();
        const int n = macro.EventCount();
        std::vector<Vantrel::TEventMsg> events(static_cast<std::size_t>(n));
        std::vector<Vantrel::TWindowIdentity> ids(static_cast<std::size_t>(n));
        macro.LoadMacro(events, ids, n);
        const std::size_t at = raw.size();
        raw.resize(at + std::size_t(n) * Vantrel::MacroRecordSize);
        for (int i = 0; i < n; ++i) Vantrel::StoreEvent(events[std::size_t(i)], raw.data() + at + std::size_t(i) * 20);
        for (int i = 0; i < n; ++i)
            Vantrel::StoreIdentity(ids[std::size_t(i)], raw.data() + at + std::size_t(n) * 20 + std::size_t(i) * 272);
    }
    return raw;
}

const char* const kInputNames[] = {"demonstrations", "1,000 events", "random", "100,000 events"};

// 0: the built-in demonstrations; 1: a recorded macro of 1,000 events (292,000 bytes);
// 2: random bytes; 3: a recording of 100,000 events (29.2 MB).
const Bytes& Data(int kind)
{
    static const Bytes demos = DemoPayload();
    static const Bytes macro = MacroBlock(1000);
    static const Bytes random = RandomBlock(292000);
    static const Bytes big = MacroBlock(100000);
    const Bytes* all[] = {&demos, &macro, &random, &big};
    return *all[kind];
}

Bytes LzhPack(const Bytes& in)
{
    Bytes out;
    out.reserve(in.size());
    std::size_t pos = 0;
    int64_t n = 0;
    LzhEncode(
        n, [&](const void* b, uint16_t c, uint16_t& a) { out.insert(out.end(), (const uint8_t*)b, (const uint8_t*)b + c); a = c; },
        [&](void* b, uint16_t c, uint16_t& a) {
            a = static_cast<uint16_t>(std::min<std::size_t>(c, in.size() - pos));
            if (a) std::memcpy(b, in.data() + pos, a);
            pos += a;
        });
    return out;
}

Bytes LzhUnpack(const Bytes& in, std::size_t size)
{
    Bytes out;
    out.reserve(size);
    std::size_t pos = 0;
    LzhDecode(
        static_cast<int64_t>(size),
        [&](const void* b, uint16_t c, uint16_t& a) { out.insert(out.end(), (const uint8_t*)b, (const uint8_t*)b + c); a = c; },
        [&](void* b, uint16_t c, uint16_t& a) {
            a = static_cast<uint16_t>(std::min<std::size_t>(c, in.size() - pos));
            if (a) std::memcpy(b, in.data() + pos, a);
            pos += a;
        });
    return out;
}

Bytes Deflate(const Bytes& in, int level)
{
    uLongf size = compressBound(in.size());
    Bytes out(size);
    compress2(out.data(), &size, in.data(), in.size(), level);
    out.resize(size);
    return out;
}

// This thread's CPU time: the ratios stay fair on a machine whose other cores are busy.
double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Compression time and output size per input and compressor, for the ratios printed at the end.
struct Totals {
    double seconds = 0;
    int64_t runs = 0;
    std::size_t packed = 0;
};
std::map<int, std::map<std::string, Totals>> totals;

void Label(benchmark::State& state, const Bytes& in, const Bytes& packed)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.size()));
    state.SetLabel(std::string(kInputNames[state.range(0)]) + ", " + std::to_string(in.size()) + " to " +
                   std::to_string(packed.size()) + " bytes");
}

template <class Pack>
void Compression(benchmark::State& state, const std::string& who, Pack pack)
{
    const Bytes& in = Data(int(state.range(0)));
    Bytes packed;
    Totals& t = totals[int(state.range(0))][who];
    for (auto _ : state) {
        const double t0 = CpuSeconds();
        packed = pack(in);
        t.seconds += CpuSeconds() - t0;
        ++t.runs;
        benchmark::DoNotOptimize(packed.data());
    }
    t.packed = packed.size();
    Label(state, in, packed);
}

void BM_LzhEncode(benchmark::State& state) { Compression(state, "LZH", LzhPack); }
void BM_ZlibDeflate6(benchmark::State& state) { Compression(state, "zlib -6", [](const Bytes& in) { return Deflate(in, 6); }); }
void BM_ZlibDeflate1(benchmark::State& state) { Compression(state, "zlib -1", [](const Bytes& in) { return Deflate(in, 1); }); }

// Expansion time per input and decoder, for the ratios printed at the end.
std::map<int, std::map<std::string, Totals>> expansion;

template <class Unpack>
void Expansion(benchmark::State& state, const std::string& who, const Bytes& packed, Unpack unpack)
{
    const Bytes& in = Data(int(state.range(0)));
    Totals& t = expansion[int(state.range(0))][who];
    if (unpack(packed) != in) {
        state.SkipWithError("the expansion differs from the input");
        return;
    }
    for (auto _ : state) {
        const double t0 = CpuSeconds();
        const Bytes out = unpack(packed);
        t.seconds += CpuSeconds() - t0;
        ++t.runs;
        benchmark::DoNotOptimize(out.data());
    }
    t.packed = packed.size();
    Label(state, in, packed);
}

void BM_LzhDecode(benchmark::State& state)
{
    const Bytes& in = Data(int(state.range(0)));
    Expansion(state, "LZH", LzhPack(in), [&](const Bytes& packed) { return LzhUnpack(packed, in.size()); });
}

void BM_ZlibInflate(benchmark::State& state)
{
    const Bytes& in = Data(int(state.range(0)));
    Expansion(state, "zlib inflate", Deflate(in, 6), [&](const Bytes& packed) {
        Bytes out(in.size());
        uLongf size = out.size();
        uncompress(out.data(), &size, packed.data(), packed.size());
        out.resize(size);
        return out;
    });
}

#ifdef MW_HAVE_LHASA
// lhasa's "-lh1-" decoder on our stream: the compressed bytes are handed to it 4096 at a time and
// its output is taken 4096 bytes a call into the result, as our codec's callbacks do.
void BM_LhasaLh1Decode(benchmark::State& state)
{
    const Bytes& in = Data(int(state.range(0)));
    static char lh1[] = "-lh1-";
    LHADecoderType* type = lha_decoder_for_name(lh1);
    if (!type) {
        state.SkipWithError("lhasa has no -lh1- decoder");
        return;
    }
    Expansion(state, "lhasa -lh1-", LzhPack(in), [&](const Bytes& packed) {
        struct Feed {
            const Bytes& data;
            std::size_t pos;
        } feed{packed, 0};
        auto read = [](void* buf, size_t len, void* user) -> size_t {
            auto& f = *static_cast<Feed*>(user);
            const std::size_t n = std::min<std::size_t>({len, 4096, f.data.size() - f.pos});
            if (n) std::memcpy(buf, f.data.data() + f.pos, n);
            f.pos += n;
            return n;
        };
        Bytes out;
        out.reserve(in.size());
        LHADecoder* d = lha_decoder_new(type, read, &feed, in.size());
        uint8_t block[4096];
        for (size_t n; (n = lha_decoder_read(d, block, sizeof block)) > 0;) out.insert(out.end(), block, block + n);
        lha_decoder_free(d);
        return out;
    });
}
#endif

// A full recording as the recorder saves and loads it: 100,000 events (29 MB of records).
struct TBigMacro {
    std::vector<Vantrel::TEventMsg> events;
    std::vector<Vantrel::TWindowIdentity> ids;
    std::string file;
    TBigMacro() : file(std::filesystem::temp_directory_path() / "mw_bench_100k.mcr")
    {
        const Bytes raw = MacroBlock(100000);
        events.resize(100000);
        ids.resize(100000);
        for (std::size_t i = 0; i < events.size(); ++i) {
            events[i] = Vantrel::LoadEvent(raw.data() + i * 20);
            ids[i] = Vantrel::LoadIdentity(raw.data() + events.size() * 20 + i * 272);
        }
    }
    ~TBigMacro() { std::filesystem::remove(file); }
};
TBigMacro& Big()
{
    static TBigMacro big;
    return big;
}

void BM_SaveMacro100k(benchmark::State& state)
{
    TBigMacro& big = Big();
    for (auto _ : state) {
        Vantrel::TMacroFile f(big.file);
        f.SaveMacro(big.events, big.ids, 100000);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 100000 * Vantrel::MacroRecordSize);
}

void BM_LoadMacro100k(benchmark::State& state)
{
    TBigMacro& big = Big();
    Vantrel::TMacroFile(big.file).SaveMacro(big.events, big.ids, 100000);
    std::vector<Vantrel::TEventMsg> events(100000);
    std::vector<Vantrel::TWindowIdentity> ids(100000);
    for (auto _ : state) {
        Vantrel::TMacroFile f(big.file);
        f.OpenMacro();
        f.LoadMacro(events, ids, 100000);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 100000 * Vantrel::MacroRecordSize);
}

}  // namespace

BENCHMARK(BM_SaveMacro100k)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_LoadMacro100k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LzhEncode)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibDeflate6)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibDeflate1)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzhDecode)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflate)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
#ifdef MW_HAVE_LHASA
BENCHMARK(BM_LhasaLh1Decode)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto& [input, by] : totals) {
        const Totals& ours = by["LZH"];
        if (!ours.runs) continue;
        const double size = double(Data(input).size());
        const double oursRate = size * double(ours.runs) / ours.seconds / 1e6;
        for (const char* peer : {"zlib -6", "zlib -1"}) {
            const Totals& theirs = by[peer];
            if (!theirs.runs) continue;
            const double theirRate = size * double(theirs.runs) / theirs.seconds / 1e6;
            std::printf("LZH / %s, %s: compression %.1f / %.1f MB/s (CPU time) = %.3f, size %zu / %zu bytes = %.3f\n", peer,
                        kInputNames[input], oursRate, theirRate, oursRate / theirRate, ours.packed, theirs.packed,
                        double(ours.packed) / double(theirs.packed));
        }
    }
    for (auto& [input, by] : expansion) {
        const Totals& ours = by["LZH"];
        if (!ours.runs) continue;
        const double oursTime = ours.seconds / double(ours.runs);
        for (const char* peer : {"zlib inflate", "lhasa -lh1-"}) {
            const Totals& theirs = by[peer];
            if (!theirs.runs) continue;
            const double theirTime = theirs.seconds / double(theirs.runs);
            std::printf("LZH / %s, %s: expansion %.2f / %.2f ms CPU time = %.3f%s\n", peer, kInputNames[input],
                        oursTime * 1e3, theirTime * 1e3, oursTime / theirTime,
                        std::string(peer) == "zlib inflate" ? " (zlib expands its own deflate stream)" : " (the same stream, the same bytes out)");
        }
    }
    return 0;
}
