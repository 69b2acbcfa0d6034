// The time the paced register writes take on the machine, and the time stamps they carry: the
// heaviest tick fits into a fast tempo's period and its writes come spaced as on a card.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "music_test_support.h"

namespace {

using namespace music_test;

constexpr uint8_t kTempoHz = 127;

// Every row starts a note on all nine channels; the first row sets speed 1 (every tick a row
// tick) and the tempo.
std::vector<uint8_t> NineNotesEveryTick() {
    ModulePlan plan;
    for (uint8_t c = 0; c < 9; ++c) {
        plan.instruments[c] = TestInstrument(static_cast<uint8_t>(c + 1), true);
        std::vector<uint8_t> rows;
        for (uint8_t row = 0; row < 64; ++row) {
            uint8_t effect = 0, parameter = 0;
            if (row == 0 && c == 0) effect = 7, parameter = kTempoHz;
            if (row == 0 && c == 1) effect = 7, parameter = 1;
            const auto event = Event(static_cast<uint8_t>((row + c) % 12 + 1), 4,
                                     static_cast<uint8_t>(c + 1), effect, parameter);
            rows.insert(rows.end(), event.begin(), event.end());
        }
        plan.tracks.push_back({c, rows});
        plan.patterns[0][c] = c;
    }
    return BuildModule(plan);
}

// Wraps the player's handler to time each tick in machine time.
struct TickProbe {
    Machine* m = nullptr;
    tn15::PlayerEngine* engine = nullptr;
    uint64_t longest_us = 0;
};

void ProbedHandler(void* context) {
    auto& probe = *static_cast<TickProbe*>(context);
    const uint64_t start_us = MachineTimeUs(*probe.m);
    tn15::TimerHandler(probe.engine);
    probe.longest_us = std::max(probe.longest_us, MachineTimeUs(*probe.m) - start_us);
}

TEST(WriteTiming, NineNotesAt127HzFitTheirTickAndComeSpacedAsOnACard) {
    MachinePtr machine = MakeMachine();
    const std::vector<uint8_t> module = NineNotesEveryTick();
    tn15::PlayerEngine engine;
    tn15::PlayerState state;
    TickProbe probe{machine.get(), &engine};
    double ticks_per_second = 0;
    std::vector<OplRegWrite> writes;
    RunOn(*machine, [&](Machine& m) {
        tn15::PlayerStart(m, engine, {module.data(), static_cast<uint16_t>(module.size())}, state);
        DisableInterrupts(m);
        SetIntVec(m, 8, {ProbedHandler, &probe});
        EnableInterrupts(m);
        Delay(m, 250);  // the first row (the sixth tick at 50 Hz) has set the tempo
        DrainOplWrites(m, writes);
        writes.clear();
        const uint32_t ticks_before = TimerInterruptCount(m);
        const uint64_t start_us = MachineTimeUs(m);
        Delay(m, 1000);
        // Counted against the machine time that passed: a slow handler makes the wait longer.
        ticks_per_second = 1e6 * (TimerInterruptCount(m) - ticks_before) /
                           static_cast<double>(MachineTimeUs(m) - start_us);
        DrainOplWrites(m, writes);
        tn15::PlayerStop(m, engine);
    });
    const double period_us = 1e6 * (1193182 / kTempoHz) / 1193182;
    // No tick is lost: the tune keeps its tempo.
    EXPECT_NEAR(ticks_per_second, kTempoHz, 1);
    EXPECT_GT(probe.longest_us, 0u);
    EXPECT_LT(static_cast<double>(probe.longest_us), period_us);

    // A tick's writes, told apart by the pause after them.
    std::vector<std::vector<uint64_t>> tick_writes;
    for (size_t i = 0; i < writes.size(); ++i) {
        if (i == 0 || writes[i].time_ns - writes[i - 1].time_ns > 1'000'000) tick_writes.emplace_back();
        tick_writes.back().push_back(writes[i].time_ns);
    }
    ASSERT_GE(tick_writes.size(), static_cast<size_t>(kTempoHz - 2));
    uint64_t closest = UINT64_MAX, farthest = 0;
    double off_period = 0;
    for (size_t t = 0; t < tick_writes.size(); ++t) {
        const std::vector<uint64_t>& times = tick_writes[t];
        ASSERT_EQ(times.size(), 9u * 16u) << "tick " << t;
        for (size_t i = 1; i < times.size(); ++i) {
            closest = std::min(closest, times[i] - times[i - 1]);
            farthest = std::max(farthest, times[i] - times[i - 1]);
        }
        // Each tick starts its writes one period after the last one (a row that sets the tempo
        // again spends a few microseconds on the timer first).
        if (t > 0) {
            const double apart = static_cast<double>(times[0] - tick_writes[t - 1][0]);
            off_period = std::max(off_period, std::abs(apart - period_us * 1000));
        }
    }
    EXPECT_GE(closest, 20'000u);
    EXPECT_LE(farthest, 40'000u);
    EXPECT_LT(off_period, 5000);
}

}  // namespace
