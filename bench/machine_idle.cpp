// The machine's costs: an idle program polling the keyboard in real time (goal: under 2 % of one
// core, with and without the frame feed of a window host, and as a menu loop that also asks the
// mouse driver), and taking frames.
#include <benchmark/benchmark.h>

#include <ctime>
#include <vector>

#include "machine/host_api.h"

namespace {

// Counts the calling thread alone, so work done on other threads stays out of the figure.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double WallSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The loop has no exit of its own: the run ends only through the machine's time limit, so a config
// without one would hang here.
void PollKeyboardUntilTimeLimit(Machine& m, const std::vector<std::string>&) {
    for (;;) {
        if (KeyPressed(m)) ReadKey(m);
    }
}

void PollMenuUntilTimeLimit(Machine& m, const std::vector<std::string>&) {
    MouseRegs regs;
    MouseCall(m, regs);
    for (;;) {
        for (int i = 0; i < 4; ++i) {
            // Set before every call, so that each asks for function 3 (position and buttons)
            // whatever the last call left in regs.
            regs.ax = 0x03;
            MouseCall(m, regs);
        }
        if (KeyPressed(m)) ReadKey(m);
    }
}

void BM_IdleKeyboardPollRealTime(benchmark::State& state) {
    bool feed = state.range(0) != 0;
    ProgramMain program = state.range(1) ? PollMenuUntilTimeLimit : PollKeyboardUntilTimeLimit;
    double cpu_share = 0;
    for (auto _ : state) {
        MachineConfig config;
        // The share is CPU time over wall time, so the program's two seconds have to pass on the
        // real clock.
        config.virtual_clock = false;
        config.time_limit_ms = 2000;
        MachinePtr m = CreateMachine(config);
        SetFrameFeed(*m, feed);
        double cpu_start = ThreadCpuSeconds();
        double wall_start = WallSeconds();
        RunProgram(*m, program, {});
        // Both starts are read after the machine is set up, which keeps creation out; 0.03 s of
        // CPU in 2 s gives 0.015, shown as 1.5.
        cpu_share = (ThreadCpuSeconds() - cpu_start) / (WallSeconds() - wall_start);
    }
    state.counters["cpu_percent_of_core"] = cpu_share * 100;
}
BENCHMARK(BM_IdleKeyboardPollRealTime)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"feed", "menu"})
    ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CaptureFrame(benchmark::State& state) {
    MachinePtr m = CreateMachine(MachineConfig{});
    auto mode = static_cast<uint16_t>(state.range(0));
    if (mode == 0x13) SetVideoMode(*m, 0x13);
    if (mode >= 0x100) VbeSetMode(*m, mode);
    // Mode 3 is captured without a mode call, on the screen the machine starts with.
    if (mode == 3) {
        auto text = SegmentMemory(*m, 0xB800);
        // 80 x 25 cells of two bytes: the character code wraps after 256 cells, and the attribute
        // is the row, 0 to 24 (3998 / 160 = 24).
        for (size_t i = 0; i < 4000; i += 2) {
            text[i] = static_cast<uint8_t>(i / 2);
            text[i + 1] = static_cast<uint8_t>(i / 160);
        }
    }
    for (auto _ : state) benchmark::DoNotOptimize(CaptureFrame(*m));
}
BENCHMARK(BM_CaptureFrame)->Arg(3)->Arg(0x13)->Arg(0x100)->Arg(0x101)->Unit(benchmark::kMicrosecond);

void BusyCalls(Machine& m, const std::vector<std::string>&) {
    for (int i = 0; i < 1000000; ++i) OutPort(m, 0x3C9, static_cast<uint8_t>(i));
}

void BM_MachineCallsVirtualClock(benchmark::State& state) {
    for (auto _ : state) {
        MachinePtr m = CreateMachine(MachineConfig{});
        RunProgram(*m, BusyCalls, {});
    }
    // The factor must match the loop count in BusyCalls; creating the machine is timed along with
    // the calls.
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_MachineCallsVirtualClock)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
