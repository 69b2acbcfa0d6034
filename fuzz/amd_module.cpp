// AMD modules through the loader (from the pack into a heap block of the member's size) and some
// hundred ticks of the engine from the timer interrupt (a few thousand for one input in sixteen),
// then a switch to another tune and back to silence, with the heap back to its figure.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "music/amd_module.h"

namespace {

constexpr uint32_t kTicks = 200, kLongTicks = 3000;

// Machine time passes in steps until the engine has had `ticks` interrupts (or the time is up:
// a tune may slow the timer down).
void PlayTicks(Machine& m, uint32_t ticks) {
    const uint32_t until = TimerInterruptCount(m) + ticks;
    for (int step = 0; step < 2000 && TimerInterruptCount(m) < until; ++step) Delay(m, 100);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> module(data, size);
    std::vector<fixture::Member> members;
    for (int tune = 1; tune <= 2; ++tune)
        members.push_back({std::string(tn15::TuneFiles[tune].member), {module.begin(), module.end()}});
    fuzz::WriteFile("TN15.DAT", fixture::BuildPack(members));
    Machine& m = fuzz::CleanMachine(MachineConfig{});
    fuzz::Run(m, [&](Machine& machine) {
        PackDirectory pack;
        ReadPackDirectory(machine, pack);
        tn15::MusicState music;
        const uint32_t heap_before = HeapMemAvail(machine);
        tn15::StartTune(machine, pack, music, 1);
        PlayTicks(machine, size % 16 == 0 ? kLongTicks : kTicks);
        tn15::StartTune(machine, pack, music, 2);
        PlayTicks(machine, 100);
        tn15::StartTune(machine, pack, music, 0);
        if (HeapMemAvail(machine) != heap_before) fuzz::Finding("the heap is not back after the tunes");
        if (GetIntVec(machine, 8).handler == tn15::TimerHandler) fuzz::Finding("the timer still plays");
    });
    return 0;
}
