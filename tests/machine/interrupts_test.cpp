/*
 * Checks when the machine delivers timer interrupts on vector 8 and mouse handler calls to a
 * program. Programs are lambdas run by RunOnMachine; they install a handler whose context pointer
 * leads to a struct on the test's stack, then make machine calls, because those calls are the
 * boundaries where a handler can run. The handlers record what they see in the struct, and the
 * test compares the record between calls or after the run. A tick has to be acknowledged by
 * writing 0x20 to port 0x20 before the next one can arrive.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "machine_test_support.h"

namespace {

using fixture::RunOnMachine;
using machine_test::NewMachine;

struct TickCounter {
    Machine* m = nullptr;
    int ticks = 0;
    // When false, the handler leaves its interrupt unacknowledged, so the test decides when the
    // next tick may come.
    bool acknowledge = true;
};

void CountTick(void* context) {
    auto* counter = static_cast<TickCounter*>(context);
    ++counter->ticks;
    if (counter->acknowledge) OutPort(*counter->m, 0x20, 0x20);
}

// Sets the machine pointer before the vector, because CountTick uses it on its first tick.
// Interrupts stay off during the change and are on afterwards, whatever they were before.
void InstallCounter(Machine& m, TickCounter& counter) {
    counter.m = &m;
    DisableInterrupts(m);
    SetIntVec(m, 8, InterruptVector{CountTick, &counter});
    EnableInterrupts(m);
}

// The timer takes the divisor through one port, low byte first: 23863 is 0x5D37, so 0x37 goes out
// and then 0x5D. Interrupts are off so that no handler can run between the two halves.
void SetTimerDivisor(Machine& m, uint16_t divisor) {
    DisableInterrupts(m);
    OutPort(m, 0x40, static_cast<uint8_t>(divisor));
    OutPort(m, 0x40, static_cast<uint8_t>(divisor >> 8));
    EnableInterrupts(m);
}

struct RateCase {
    uint16_t divisor;
    double rate_hz;
};

class TimerRate : public testing::TestWithParam<RateCase> {};

TEST_P(TimerRate, VectorEightFollowsTheDivisor) {
    MachinePtr m = NewMachine();
    TickCounter counter;
    uint32_t deliveries_before = 0;
    RunOnMachine(*m, [&](Machine& mm) {
        InstallCounter(mm, counter);
        SetTimerDivisor(mm, GetParam().divisor);
        Delay(mm, 100);  // the new count starts with the next period
        // Ticks and deliveries are both counted from this point, after the old period has run out,
        // so the 10 seconds below hold only ticks at the new rate.
        counter.ticks = 0;
        deliveries_before = TimerInterruptCount(mm);
        Delay(mm, 10000);
    });
    // Ten seconds are measured, hence the factor 10: divisor 23863 gives 1193182 / 23863 = 50 Hz
    // and 500 ticks. One tick of slack covers where the window falls within a period.
    EXPECT_NEAR(counter.ticks, GetParam().rate_hz * 10, 1.0);
    EXPECT_EQ(TimerInterruptCount(*m) - deliveries_before, static_cast<uint32_t>(counter.ticks));
}

// A divisor of 0 counts as 65536, which gives 1193182 / 65536 = 18.2065 Hz, slightly slower than
// 0xFFFF.
INSTANTIATE_TEST_SUITE_P(Divisors, TimerRate,
                         testing::Values(RateCase{23863, 50.0}, RateCase{0xFFFF, 18.2067},
                                         RateCase{0, 18.2065}, RateCase{1193, 1000.15}));

TEST(Timer, BiosHandlerCountsTicksInTheDataArea) {
    MachinePtr m = NewMachine();
    Delay(*m, 10000);
    // No handler is installed here, so the count at 0x6C comes from the default one: 10 s at
    // 18.2065 Hz is 182 ticks.
    EXPECT_NEAR(PeekBda32(*m, 0x6C), 182, 1);
}

TEST(Timer, NextInterruptWaitsForTheEndOfInterrupt) {
    MachinePtr m = NewMachine();
    TickCounter counter;
    counter.acknowledge = false;
    RunOnMachine(*m, [&](Machine& mm) {
        InstallCounter(mm, counter);
        Delay(mm, 1000);
        // About 18 periods pass in this second, but the first tick was never acknowledged, so the
        // handler has run just once.
        EXPECT_EQ(counter.ticks, 1);
        OutPort(mm, 0x20, 0x20);
        // The result does not matter; the call is a boundary at which the waiting tick can be
        // delivered.
        Random(mm, 2);
        EXPECT_EQ(counter.ticks, 2);  // the request was waiting
        OutPort(mm, 0x20, 0x20);
        // 60 ms is longer than one period of about 55 ms, so another tick falls due. The handler
        // still does not acknowledge, so the count cannot pass 3.
        Delay(mm, 60);
        EXPECT_EQ(counter.ticks, 3);
    });
}

TEST(Timer, NothingArrivesWhileInterruptsAreDisabled) {
    MachinePtr m = NewMachine();
    TickCounter counter;
    RunOnMachine(*m, [&](Machine& mm) {
        InstallCounter(mm, counter);
        DisableInterrupts(mm);
        // Read after interrupts are off, so a tick that came during installation is already
        // included.
        int before = counter.ticks;
        Delay(mm, 500);
        EXPECT_EQ(counter.ticks, before);
        EnableInterrupts(mm);
        // One request waited at the controller; the ticks meanwhile were lost.
        EXPECT_EQ(counter.ticks, before + 1);
    });
}

// The previous vector must be stored before the new handler goes in, since the handler calls it on
// its first tick.
struct Chain {
    Machine* m = nullptr;
    InterruptVector previous;
    int ticks = 0;
};

TEST(Timer, HandlerCanChainToTheBiosHandler) {
    MachinePtr m = NewMachine();
    Chain chain;
    chain.m = m.get();
    RunOnMachine(*m, [&](Machine& mm) {
        chain.previous = GetIntVec(mm, 8);
        SetIntVec(mm, 8, InterruptVector{[](void* c) {
                                             auto* ch = static_cast<Chain*>(c);
                                             ++ch->ticks;
                                             // This handler does not write to port 0x20 itself;
                                             // the acknowledgement is left to the previous
                                             // handler, and the ticks would stop after the first
                                             // one without it.
                                             CallInterruptVector(*ch->m, ch->previous);
                                         },
                                         &chain});
        Delay(mm, 1000);
        SetIntVec(mm, 8, chain.previous);
    });
    EXPECT_NEAR(chain.ticks, 18, 1);
    // Equality shows that each tick reached both handlers exactly once, with none counted before
    // the chain was installed.
    EXPECT_EQ(PeekBda32(*m, 0x6C), static_cast<uint32_t>(chain.ticks));
}

// What the mouse event handler saw of the program around it.
struct MouseProbe {
    Machine* m = nullptr;
    std::thread::id program_thread;
    int calls = 0;
    // Raised on entry and lowered on exit of the handler, so max_depth stays 1 unless a call
    // begins inside another.
    int depth = 0;
    int max_depth = 0;
    bool in_timer = false;
    bool program_has_interrupts_off = false;
    int bad_calls = 0;  // called while the program had interrupts off or inside the timer handler
    bool wrong_thread = false;
    uint16_t last_mask = 0, last_x = 0, last_y = 0;
    bool move_again = false;
};

void ProbeHandler(void* context, uint16_t mask, uint16_t, uint16_t x, uint16_t y) {
    auto* p = static_cast<MouseProbe*>(context);
    ++p->calls;
    p->max_depth = std::max(p->max_depth, ++p->depth);
    if (p->program_has_interrupts_off || p->in_timer) ++p->bad_calls;
    if (std::this_thread::get_id() != p->program_thread) p->wrong_thread = true;
    p->last_mask = mask;
    p->last_x = x;
    p->last_y = y;
    if (p->move_again) {
        // A movement while the handler runs waits for the handler's end.
        SetHostMouse(*p->m, static_cast<int>(x / 8 + 9) * 9, 100);
        // These two calls are boundaries at which the new movement could be delivered; a nested
        // call here would bring max_depth to 2.
        SegmentMemory(*p->m, 0xB800);
        KeyPressed(*p->m);
    }
    --p->depth;
}

// Has to be called from inside the program, because it takes the current thread as the program's
// thread. Function 0x14 exchanges handlers, and mask 1 asks for movement events. A failed
// assertion leaves only this helper, and the calling test goes on without a handler.
void InstallProbe(Machine& m, MouseProbe& probe, uint16_t mask = 1) {
    probe.m = &m;
    probe.program_thread = std::this_thread::get_id();
    MouseRegs regs;
    MouseCall(m, regs);
    ASSERT_EQ(regs.ax, 0xFFFF);
    regs.ax = 0x14;
    regs.cx = mask;
    regs.handler = ProbeHandler;
    regs.context = &probe;
    MouseCall(m, regs);
}

TEST(MouseHandler, CalledAtTheNextBoundaryWithInterruptsOn) {
    MachinePtr m = NewMachine();
    MouseProbe probe;
    RunOnMachine(*m, [&](Machine& mm) {
        InstallProbe(mm, probe);
        probe.program_has_interrupts_off = true;
        DisableInterrupts(mm);
        SetHostMouse(mm, 90, 32);
        for (int i = 0; i < 10; ++i) Random(mm, 10);
        EXPECT_EQ(probe.calls, 0);
        // Cleared before interrupts are enabled, because EnableInterrupts itself delivers the
        // waiting movement and the probe would count that call as bad.
        probe.program_has_interrupts_off = false;
        EnableInterrupts(mm);
        EXPECT_EQ(probe.calls, 1);
        EXPECT_EQ(probe.last_mask, 1);
        EXPECT_EQ(probe.last_x, 80);  // text cell 10 of the 9-dot cells, 8 units per cell
        // Host row 32 / 16 = 2, and 2 * 8 = 16 in mouse units.
        EXPECT_EQ(probe.last_y, 16);
        // 94 / 9 is still column 10 and 40 / 16 is still row 2.
        SetHostMouse(mm, 94, 40);  // the same cell: no movement
        Random(mm, 10);
        EXPECT_EQ(probe.calls, 1);
    });
    EXPECT_EQ(probe.bad_calls, 0);
}

TEST(MouseHandler, NeverNestedNorInsideTheTimerHandler) {
    MachinePtr m = NewMachine();
    MouseProbe probe;
    probe.move_again = true;
    struct TimerMover {
        Machine* m;
        MouseProbe* probe;
        int ticks = 0;
    } mover{m.get(), &probe};
    RunOnMachine(*m, [&](Machine& mm) {
        InstallProbe(mm, probe);
        SetIntVec(mm, 8, InterruptVector{[](void* c) {
                                             auto* t = static_cast<TimerMover*>(c);
                                             // Stays set through the acknowledgement below, so a
                                             // mouse call made from any of these machine calls is
                                             // counted as bad.
                                             t->probe->in_timer = true;
                                             // Each tick moves the pointer one column on, so each
                                             // brings a movement for the probe; at about 1000 Hz,
                                             // 500 ms give some 500 ticks.
                                             SetHostMouse(*t->m, (++t->ticks % 80) * 9, 200);
                                             SegmentMemory(*t->m, 0xB800);
                                             Random(*t->m, 5);
                                             OutPort(*t->m, 0x20, 0x20);
                                             t->probe->in_timer = false;
                                         },
                                         &mover});
        SetTimerDivisor(mm, 1193);
        Delay(mm, 500);
    });
    EXPECT_GT(probe.calls, 100);
    EXPECT_EQ(probe.max_depth, 1);
    EXPECT_EQ(probe.bad_calls, 0);
    EXPECT_FALSE(probe.wrong_thread);
}

TEST(MouseHandler, HostThreadMovementsArriveOnTheProgramThread) {
    MachineConfig config;
    config.virtual_clock = false;  // a host thread's input comes in real time
    config.time_limit_ms = 20000;
    MachinePtr m = NewMachine({}, config);
    MouseProbe probe;
    // Atomic because the host thread reads it while the test sets it. The probe's counters are
    // plain integers and rely on the handler running on the program's thread.
    std::atomic<bool> done{false};
    std::thread host([&] {
        for (int i = 0; !done.load(); ++i) {
            SetHostMouse(*m, (i % 80) * 9, (i % 25) * 16);
            std::this_thread::yield();
        }
    });
    RunOutcome outcome = RunOnMachine(*m, [&](Machine& mm) {
        InstallProbe(mm, probe);
        while (probe.calls < 50) KeyPressed(mm);
    });
    // The host loop has no other end, so the flag must be set before the join. If the 50 calls
    // never come, the time limit ends the run and this is still reached.
    done.store(true);
    host.join();
    EXPECT_FALSE(outcome.timed_out);
    EXPECT_FALSE(probe.wrong_thread);
    EXPECT_EQ(probe.max_depth, 1);
}

TEST(MouseHandler, MaskZeroOrNoHandlerGetsNoCalls) {
    MachinePtr m = NewMachine();
    MouseProbe probe;
    RunOnMachine(*m, [&](Machine& mm) {
        InstallProbe(mm, probe, 0);
        SetHostMouse(mm, 300, 300);
        Random(mm, 2);
        EXPECT_EQ(probe.calls, 0);
        MouseRegs regs;
        regs.ax = 0x14;
        regs.cx = 1;
        // These registers carry a movement mask but no handler, so the exchange removes the probe.
        MouseCall(mm, regs);
        EXPECT_EQ(regs.handler, ProbeHandler);  // the exchange returns the previous handler
        SetHostMouse(mm, 30, 30);
        Random(mm, 2);
        EXPECT_EQ(probe.calls, 0);
    });
}

}  // namespace
