// AMD modules through the loader (from the pack into a heap block of the member's size) and 100
// ticks of the engine from the timer interrupt (3000 for one input in 32), then (for one input in
// eight) a switch to another tune, and (for one in four) back to silence, with the heap back to
// its figure. Each start and stop resets the chip, 255 register writes that wait on its status
// port, and the next input gets the machine back as made in any case: the stop is the share.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "tn15/music/amd_module.h"

namespace {

constexpr uint32_t kTicks = 100, kLongTicks = 3000;

// Machine time passes in steps until the engine has had `ticks` interrupts, or for as long as
// they take at the timer's slowest rate (a tune may slow it down).
void PlayTicks(Machine& m, uint32_t ticks) {
    const uint32_t until = TimerInterruptCount(m) + ticks;
    const uint32_t steps = ticks * 6 / 10 + 20;  // 100 ms hold 1.8 interrupts at 18.2 Hz
    for (uint32_t step = 0; step < steps && TimerInterruptCount(m) < until; ++step) Delay(m, 100);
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
        PlayTicks(machine, size % 32 == 0 ? kLongTicks : kTicks);
        if (size % 8 == 1) {
            tn15::StartTune(machine, pack, music, 2);
            PlayTicks(machine, 100);
        }
        if (size % 4 != 0) return;
        tn15::StartTune(machine, pack, music, 0);
        if (HeapMemAvail(machine) != heap_before) fuzz::Finding("the heap is not back after the tunes");
        if (GetIntVec(machine, 8).handler == tn15::TimerHandler) fuzz::Finding("the timer still plays");
    });
    return 0;
}
