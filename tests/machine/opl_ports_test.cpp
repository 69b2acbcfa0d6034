/*
 * Checks the sound chip's ports: index and status at 0x388, data at 0x389, its two timers, and the
 * time stamps on the logged register writes. The timer tests start a timer through register 4, let
 * machine time pass and look at the status bits. The stamp tests write from a handler on vector 8
 * and collect the log with DrainOplWrites once the run is over. Port reads take machine time as
 * well, so the number of status reads in a helper sets the distance between its writes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "machine_test_support.h"

namespace {

using fixture::RunOnMachine;
using machine_test::NewMachine;

// The status reads are the pauses the chip needs, a short one after the index and a longer one
// after the data. Their results are not used.
void AdlibWrite(Machine& m, uint8_t reg, uint8_t value) {
    OutPort(m, 0x388, reg);
    for (int i = 0; i < 6; ++i) InPort(m, 0x388);
    OutPort(m, 0x389, value);
    for (int i = 0; i < 35; ++i) InPort(m, 0x388);
}

struct Detection {
    uint8_t first, second;
};

// The usual detection: mask both timers, clear the flags and read the status, then start timer 1
// with one 80 us unit and read again. 80 ms are far more than it needs to expire. The last two
// writes stop the timer and clear its flag, so the caller gets the chip back quiet.
Detection Detect(Machine& m) {
    AdlibWrite(m, 0x04, 0x60);
    AdlibWrite(m, 0x04, 0x80);
    uint8_t first = InPort(m, 0x388);
    AdlibWrite(m, 0x02, 0xFF);
    AdlibWrite(m, 0x04, 0x21);
    Delay(m, 80);
    uint8_t second = InPort(m, 0x388);
    AdlibWrite(m, 0x04, 0x60);
    AdlibWrite(m, 0x04, 0x80);
    return {first, second};
}

// The reset's probe: timer 1 preset 1 written without pauses, then the status.
uint8_t ResetProbe(Machine& m) {
    OutPort(m, 0x388, 0x02);
    OutPort(m, 0x389, 0x01);
    return InPort(m, 0x388);
}

TEST(OplPorts, TimerDetectionAnswersAsTheChip) {
    MachinePtr m = NewMachine();
    EXPECT_TRUE(HasAdlib(*m));
    Detection d = Detect(*m);
    EXPECT_EQ(d.first & 0xE0, 0x00);
    // 0xC0 is bit 7, set with either timer's flag, plus bit 6 for timer 1. The mask 0xE0 leaves
    // the lower bits out of the comparison.
    EXPECT_EQ(d.second & 0xE0, 0xC0);
    EXPECT_EQ(InPort(*m, 0x388) & 0xE0, 0x00);  // the flags were reset
    EXPECT_EQ(ResetProbe(*m) & 0x40, 0x00);
}

TEST(OplPorts, WithoutACardThePortsReadFF) {
    MachinePtr m = NewMachine("no-adlib");
    EXPECT_FALSE(HasAdlib(*m));
    Detection d = Detect(*m);
    EXPECT_EQ(d.first, 0xFF);
    EXPECT_EQ(d.second, 0xFF);
    EXPECT_NE(ResetProbe(*m) & 0x40, 0);
    std::vector<OplRegWrite> writes;
    DrainOplWrites(*m, writes);
    // Detect and ResetProbe have written registers by now, but without a card nothing enters the
    // log.
    EXPECT_TRUE(writes.empty());
}

TEST(OplPorts, ResetProbeSeesTimerOneOnlyAfterItExpired) {
    MachinePtr m = NewMachine();
    AdlibWrite(*m, 0x04, 0x80);
    AdlibWrite(*m, 0x02, 0x00);  // 256 x 80 us = 20.48 ms
    AdlibWrite(*m, 0x04, 0x01);
    EXPECT_EQ(ResetProbe(*m) & 0x40, 0x00);
    Delay(*m, 10);
    EXPECT_EQ(InPort(*m, 0x388) & 0xE0, 0x00);
    // 10 ms were too early; together with these 15 ms the wait is past the 20.48 ms.
    Delay(*m, 15);
    EXPECT_EQ(ResetProbe(*m) & 0xE0, 0xC0);
    // Masking keeps a set flag; only the reset clears it.
    AdlibWrite(*m, 0x04, 0x40);
    EXPECT_EQ(InPort(*m, 0x388) & 0x40, 0x40);
    AdlibWrite(*m, 0x04, 0x80);
    EXPECT_EQ(InPort(*m, 0x388) & 0xE0, 0x00);
}

TEST(OplPorts, TimerTwoCountsIn320MicrosecondUnitsUnderItsMask) {
    MachinePtr m = NewMachine();
    AdlibWrite(*m, 0x03, 0xFF - 9);  // 10 units = 3.2 ms
    AdlibWrite(*m, 0x04, 0x42);      // start timer 2, timer 1 masked
    Delay(*m, 2);
    EXPECT_EQ(InPort(*m, 0x388) & 0xE0, 0x00);
    Delay(*m, 2);
    // 4 ms have passed, more than 3.2. 0xA0 is the common bit 7 plus bit 5 for timer 2.
    EXPECT_EQ(InPort(*m, 0x388) & 0xE0, 0xA0);
    // Clears the flag first, because masking alone would leave it set and the last check would
    // fail.
    AdlibWrite(*m, 0x04, 0x80);
    AdlibWrite(*m, 0x04, 0x22);  // timer 2 masked: it runs but sets no flag
    Delay(*m, 10);
    EXPECT_EQ(InPort(*m, 0x388) & 0xE0, 0x00);
}

struct OplTicker {
    Machine* m;
    uint8_t next = 0;
};

TEST(OplPorts, WritesInTheTimerInterruptCarryTheTimeTheTickWasDue) {
    MachinePtr m = NewMachine();
    OplTicker ticker{m.get()};
    std::vector<OplRegWrite> writes;
    uint64_t late_by_us = 0;
    RunOnMachine(*m, [&](Machine& mm) {
        DisableInterrupts(mm);
        SetIntVec(mm, 8, InterruptVector{[](void* c) {
                                             auto* t = static_cast<OplTicker*>(c);
                                             OutPort(*t->m, 0x388, 0xA0);
                                             OutPort(*t->m, 0x389, t->next++);
                                             OutPort(*t->m, 0x20, 0x20);
                                         },
                                         &ticker});
        // 0x37 and then 0x5D make the divisor 23863, a tick about every 20 ms.
        OutPort(mm, 0x40, 0x37);
        OutPort(mm, 0x40, 0x5D);
        EnableInterrupts(mm);
        Delay(mm, 200);
        // A busy stretch with interrupts off: the next tick is delivered late.
        DisableInterrupts(mm);
        uint64_t off_at = MachineTimeUs(mm);
        Delay(mm, 7);
        late_by_us = MachineTimeUs(mm) - off_at;
        EnableInterrupts(mm);
        Delay(mm, 200);
    });
    DrainOplWrites(*m, writes);
    std::vector<uint64_t> times;
    // The loop that compares the times starts at the second interval, because the first tick may
    // still end a period of the old divisor.
    for (const OplRegWrite& w : writes)
        if (w.reg == 0xA0) times.push_back(w.time_ns);
    // About 407 ms pass in all. Even if the first tick takes 55 ms to come, some 17 more follow at
    // 20 ms each.
    ASSERT_GT(times.size(), 15u);
    EXPECT_GE(late_by_us, 7000u);
    // 23863 / 1193182 s between ticks, to the nanosecond, however late each was delivered.
    for (size_t i = 2; i < times.size(); ++i)
        EXPECT_NEAR(static_cast<double>(times[i] - times[i - 1]), 23863e9 / 1193182, 1.0) << i;
}

// A player's register write: 6 status reads after the index, 22 after the data.
void PacedWrite(Machine& m, uint8_t reg, uint8_t value) {
    OutPort(m, 0x388, reg);
    for (int i = 0; i < 6; ++i) InPort(m, 0x388);
    OutPort(m, 0x389, value);
    for (int i = 0; i < 22; ++i) InPort(m, 0x388);
}

TEST(OplPorts, ATicksWritesAreStampedAsFarApartAsTheHandlersWorkOnEitherClock) {
    for (bool virtual_clock : {true, false}) {
        MachineConfig config;
        config.virtual_clock = virtual_clock;
        MachinePtr m = NewMachine({}, config);
        OplTicker ticker{m.get()};
        RunOnMachine(*m, [&](Machine& mm) {
            DisableInterrupts(mm);
            SetIntVec(mm, 8, InterruptVector{[](void* c) {
                                                 auto* t = static_cast<OplTicker*>(c);
                                                 for (uint8_t reg : {0x20, 0x40, 0xA0, 0xB0})
                                                     PacedWrite(*t->m, reg, t->next);
                                                 // Raised after the loop, so the four writes of one
                                                 // tick carry the same value.
                                                 ++t->next;
                                                 OutPort(*t->m, 0x20, 0x20);
                                             },
                                             &ticker});
            // The control word restarts the timer channel, so the new divisor counts at once. That
            // gives ticks at about 20 and 40 ms within the 50 ms delay.
            OutPort(mm, 0x43, 0x36);
            OutPort(mm, 0x40, 0x37);
            OutPort(mm, 0x40, 0x5D);
            EnableInterrupts(mm);
            Delay(mm, 50);
            // The main program's write after the ticks comes after theirs.
            PacedWrite(mm, 0xBD, 0);
        });
        std::vector<OplRegWrite> writes;
        DrainOplWrites(*m, writes);
        // Two ticks with four writes each, plus the main program's one.
        ASSERT_GE(writes.size(), 9u) << virtual_clock;
        // Two calls and 28 status reads from one data write to the next, whatever the wall clock
        // did meanwhile.
        for (size_t i = 0; i + 1 < writes.size(); ++i) {
            // 0xB0 is the last write of a tick; the gap after it reaches to the next tick or to
            // the main program and has no fixed length.
            if (writes[i].reg == 0xB0) continue;
            // The 28 reads are 22 after the data and 6 after the next index. With the two writes
            // that makes 30 port accesses, 860 ns each on average.
            EXPECT_EQ(writes[i + 1].time_ns - writes[i].time_ns, 25'800u) << virtual_clock << " " << i;
        }
        for (size_t i = 1; i < writes.size(); ++i) EXPECT_GE(writes[i].time_ns, writes[i - 1].time_ns);
        EXPECT_EQ(writes.back().reg, 0xBD);
    }
}

}  // namespace
