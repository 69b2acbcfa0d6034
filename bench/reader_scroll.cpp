// The reader's costs on the sample issue: a scroll redraw of a page with a picture beside the
// text, and loading the longest article into its line chain. Both in machine time on the virtual
// clock (every machine call costs a few instructions of a 486) and in host CPU time.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "machine/host_api.h"
#include "tn15/article.h"
#include "tn15/main_loop.h"
#include "tn15/reader_screen.h"
#include "tn15/state.h"

namespace {

constexpr uint8_t kKultItem = 38;  // placement 5: lines 22-32 beside the text
constexpr int16_t kPictureTops[2] = {16, 17};

struct Job {
    benchmark::State* bench = nullptr;
    bool scroll = true;
};
Job g_job;

// The longest article member of the content table in the pack.
std::string LongestArticle(const tn15::Tn15State& state) {
    std::string longest;
    uint32_t longest_bytes = 0;
    for (int item = 1; item <= kContentItems; ++item) {
        const MenuItem& record = state.content[item];
        if (!IsArticleKind(record.kind)) continue;
        const uint16_t entry = FindPackMember(state.pack, AsView(record.target));
        if (entry != 0 && state.pack.entries[entry].size_bytes > longest_bytes) {
            longest_bytes = state.pack.entries[entry].size_bytes;
            longest = std::string(AsView(record.target));
        }
    }
    return longest;
}

void ReaderProgram(Machine& m, const std::vector<std::string>&) {
    auto state = std::make_unique<tn15::Tn15State>();
    bool settings_ready = false;
    tn15::StartUp(m, *state, settings_ready);
    benchmark::State& bench = *g_job.bench;
    uint64_t runs = 0;
    uint64_t start_us = 0;
    if (g_job.scroll) {
        tn15::ReadArticle(m, *state, AsView(state->content[kKultItem].target));
        tn15::ScrollRedraw(m, *state, kPictureTops[1], kKultItem, true);  // the picture is loaded
        start_us = MachineTimeUs(m);
        for (auto _ : bench) {
            tn15::ScrollRedraw(m, *state, kPictureTops[runs % 2], kKultItem, true);
            ++runs;
        }
    } else {
        const std::string member = LongestArticle(*state);
        start_us = MachineTimeUs(m);
        for (auto _ : bench) {
            tn15::ReadArticle(m, *state, member);
            benchmark::DoNotOptimize(state->article.count);
            tn15::FreeArticle(m, *state);
            ++runs;
        }
        bench.SetLabel(member);
    }
    if (runs > 0) {
        bench.counters["machine_us"] =
            static_cast<double>(MachineTimeUs(m) - start_us) / static_cast<double>(runs);
    }
}

void RunReader(benchmark::State& bench, bool scroll) {
    const std::filesystem::path pack = std::filesystem::path(TN_BINARY_DIR) / "TN15.DAT";
    if (!std::filesystem::exists(pack)) {
        bench.SkipWithError("the sample pack is not built");
        return;
    }
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tn15_bench_reader";
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(pack, dir / "TN15.DAT", std::filesystem::copy_options::overwrite_existing);
    MachineConfig config;
    config.adlib = false;
    config.dir = dir.string();
    config.seed_set = true;
    config.seed = 1;
    MachinePtr m = CreateMachine(config);
    // Yes to the VESA question, any key on the title picture.
    ScheduleHostWork(*m, 50'000, [](Machine& machine) { PushKey(machine, 0x1C0D); });
    ScheduleHostWork(*m, 150'000, [](Machine& machine) { PushKey(machine, 0x3920); });
    g_job = {&bench, scroll};
    const RunOutcome outcome = RunProgram(*m, ReaderProgram, {});
    if (outcome.exit_code != 0 || !outcome.reason.empty()) bench.SkipWithError(outcome.reason.c_str());
}

void BM_ScrollRedrawWithPicture(benchmark::State& bench) { RunReader(bench, true); }
BENCHMARK(BM_ScrollRedrawWithPicture)->Unit(benchmark::kMicrosecond);

void BM_LoadLongestArticle(benchmark::State& bench) { RunReader(bench, false); }
BENCHMARK(BM_LoadLongestArticle)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
