/*
 * Times BuildPackFromFolder from the issue's folder to a finished pack in memory; the hooks are
 * made once, outside the timed loop, and a failed build ends the run with its error.
 */
#include <benchmark/benchmark.h>

#include "issue/make/sample_hooks.h"
#include "tools/pack/pack_build.h"

namespace {

// The whole sample issue from its sources: layout, quantizing, font import, pack writing.
void BM_BuildSampleIssue(benchmark::State& state) {
    const MemberHooks hooks = SampleIssueHooks();
    for (auto _ : state) {
        BuildOutput out;
        std::string error;
        if (!BuildPackFromFolder(TN_SOURCE_DIR "/issue", hooks, out, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(out.pack.data());
        // Set again by each build, so the last one's figures are reported.
        state.counters["members"] = static_cast<double>(out.members.size());
        state.counters["bytes"] = static_cast<double>(out.pack.size());
    }
}
BENCHMARK(BM_BuildSampleIssue)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
