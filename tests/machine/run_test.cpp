/*
 * Runs small programs, given as lambdas, on a simulated machine and checks what the host gets
 * back: exit codes, notes, leave requests, the call log, frames and checkpoints. A test sets up a
 * MachineConfig, creates the machine and hands both machine and program to RunOnMachine, which
 * returns a RunOutcome. Timer ticks, host work, leave requests and the time limit reach a program
 * through its calls into the machine, which is why the waiting loops keep calling KeyPressed or
 * Random. The machine outlives a run, so its clock and heap can be read afterwards and a second
 * run can follow on it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include "machine_test_support.h"

namespace {

using fixture::RunOnMachine;
using machine_test::NewMachine;
using machine_test::WaitRetrace;

TEST(Variants, ParseTheMachineList) {
    MachineConfig config;
    std::string error;
    // The blank after the first comma is deliberate: spaces around an entry are accepted.
    ASSERT_TRUE(ParseMachineVariants("no-mouse, no-vesa,no-adlib,mono,vram=512,gran=4,heap=100",
                                     config, error))
        << error;
    EXPECT_FALSE(config.mouse);
    EXPECT_FALSE(config.vesa);
    EXPECT_FALSE(config.adlib);
    EXPECT_TRUE(config.mono);
    EXPECT_EQ(config.vram_kb, 512u);
    EXPECT_EQ(config.gran_kb, 4u);
    EXPECT_EQ(config.heap_kb, 100u);
    EXPECT_TRUE(ParseMachineVariants("", config, error));
    for (const char* bad : {"turbo", "vram=100", "vram=", "gran=3", "gran=128", "heap=0",
                            "heap=9999", "vram=512k", "heap=-1"}) {
        // A fresh config for each bad entry, so that no value set by an earlier one can carry
        // over.
        MachineConfig c;
        EXPECT_FALSE(ParseMachineVariants(bad, c, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(Run, HaltEndsTheProgramWithItsCodeAndReason) {
    MachinePtr m = NewMachine();
    bool after = false;
    RunOutcome outcome = RunOnMachine(*m, [&](Machine& mm) {
        // Halt does not return to the program, so the assignment after it must not be reached.
        Halt(mm, 3, "no pack");
        after = true;
    });
    EXPECT_EQ(outcome.exit_code, 3);
    EXPECT_EQ(outcome.reason, "no pack");
    EXPECT_FALSE(outcome.timed_out);
    EXPECT_FALSE(after);
}

TEST(Run, NotesReachTheHostOnceEachWhileTheProgramGoesOn) {
    const auto program = [](Machine& mm) {
        HostNote(mm, "picture A.PCX is a 24-bit PCX");
        HostNote(mm, "picture B.PCX is a 1-bit PCX");
        HostNote(mm, "picture A.PCX is a 24-bit PCX");
        Delay(mm, 10);
    };
    // Without a taker they wait for the end of the run.
    MachinePtr m = NewMachine();
    RunOutcome outcome = RunOnMachine(*m, program);
    EXPECT_EQ(outcome.exit_code, 0);
    // Three notes were sent but two are expected: the repeated line is dropped and the order of
    // first appearance is kept.
    EXPECT_EQ(outcome.notes, (std::vector<std::string>{"picture A.PCX is a 24-bit PCX", "picture B.PCX is a 1-bit PCX"}));
    // With one, each goes to it at once and none waits.
    MachineConfig config;
    std::vector<std::string> taken;
    // The callback holds a reference to taken, which is declared before the machine and therefore
    // outlives it.
    config.on_note = [&taken](const std::string& line) { taken.push_back(line); };
    MachinePtr with_taker = CreateMachine(config);
    outcome = RunOnMachine(*with_taker, program);
    EXPECT_EQ(taken, (std::vector<std::string>{"picture A.PCX is a 24-bit PCX", "picture B.PCX is a 1-bit PCX"}));
    EXPECT_TRUE(outcome.notes.empty());
}

TEST(Run, HaltInsideAnInterruptHandlerEndsTheRunToo) {
    MachinePtr m = NewMachine();
    RunOutcome outcome = RunOnMachine(*m, [&](Machine& mm) {
        // The handler captures nothing, so that it converts to a plain function pointer; the
        // machine reaches it through the context pointer instead. The loop below has no exit of
        // its own, so the test finishes only if Halt gets out through the handler and the
        // interrupted call.
        SetIntVec(mm, 8, InterruptVector{[](void* c) { Halt(*static_cast<Machine*>(c), 204); }, &mm});
        for (;;) KeyPressed(mm);
    });
    EXPECT_EQ(outcome.exit_code, 204);
    // The machine works normally afterwards.
    DisableInterrupts(*m);
    EnableInterrupts(*m);
    // A halt carried over from the first run would show here as an exit code other than 0.
    EXPECT_EQ(RunOnMachine(*m, [](Machine& mm) { Delay(mm, 10); }).exit_code, 0);
}

TEST(Run, LeaveRequestIsRaisedOnceAtTheNextCall) {
    MachinePtr m = NewMachine();
    int raised = 0;
    bool saved = false;
    // Queued before the run starts, for one second of machine time; the program is then in its
    // polling loop, and the exception comes out of one of those calls.
    ScheduleHostWork(*m, 1000000, [](Machine& mm) { RequestLeave(mm); });
    RunOutcome outcome = RunOnMachine(*m, [&](Machine& mm) {
        try {
            for (;;) {
                if (KeyPressed(mm)) ReadKey(mm);
            }
        } catch (const LeaveRequested&) {
            ++raised;
        }
        // The request stays pending after it was raised, but the calls that follow must not throw
        // again, or the program could not finish its saving.
        EXPECT_TRUE(LeavePending(mm));
        Delay(mm, 20);
        KeyPressed(mm);
        saved = true;
    });
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(saved);
    EXPECT_GE(MachineTimeUs(*m), 1000000u);
}

TEST(Run, LeaveIsNotRaisedInsideAnInterruptHandler) {
    MachinePtr m = NewMachine();
    // Shared between the test and the handler through the context pointer; it lives outside the
    // program so that it can be checked after the run.
    struct Probe {
        Machine* m;
        int ticks = 0;
        bool escaped = false;
    } probe{m.get()};
    RunOnMachine(*m, [&](Machine& mm) {
        SetIntVec(mm, 8, InterruptVector{[](void* c) {
                                             auto* p = static_cast<Probe*>(c);
                                             // The request is made inside the handler, so the very
                                             // next call, Random, would be the first place to
                                             // raise it. An exception there is caught on the spot
                                             // and recorded as escaped.
                                             if (++p->ticks == 2) RequestLeave(*p->m);
                                             try {
                                                 Random(*p->m, 3);
                                                 OutPort(*p->m, 0x20, 0x20);
                                             } catch (const LeaveRequested&) {
                                                 p->escaped = true;
                                             }
                                         },
                                         &probe});
        try {
            for (;;) KeyPressed(mm);
        } catch (const LeaveRequested&) {
        }
    });
    EXPECT_FALSE(probe.escaped);
    // The leave is raised in the main loop once the second tick's handler has returned, and so
    // before a third tick can come.
    EXPECT_EQ(probe.ticks, 2);
}

TEST(Run, LeaveWaitsForInterruptsToBeEnabled) {
    MachinePtr m = NewMachine();
    bool raised_at_sti = false;
    RunOnMachine(*m, [&](Machine& mm) {
        DisableInterrupts(mm);
        RequestLeave(mm);
        // Random and Delay stand outside the try block: if either raised the leave, the program
        // would end before the flag could be set.
        Random(mm, 2);
        Delay(mm, 10);
        try {
            EnableInterrupts(mm);
        } catch (const LeaveRequested&) {
            raised_at_sti = true;
        }
    });
    EXPECT_TRUE(raised_at_sti);
}

TEST(Run, TimeLimitAbortsAHungProgram) {
    MachineConfig config;
    config.time_limit_ms = 2000;
    MachinePtr m = NewMachine({}, config);
    RunOutcome busy = RunOnMachine(*m, [](Machine& mm) {
        for (;;) Random(mm, 5);
    });
    EXPECT_TRUE(busy.timed_out);
    EXPECT_NE(busy.exit_code, 0);
    EXPECT_GE(MachineTimeMs(*m), 2000u);
    // Together with the check above this means the clock reads exactly 2000 ms: the limit is
    // measured in machine time, and the run is cut off within the millisecond in which it is
    // reached.
    EXPECT_LT(MachineTimeMs(*m), 2001u);
}

TEST(Run, ExceptionFromTheProgramIsReported) {
    MachinePtr m = NewMachine();
    RunOutcome outcome =
        RunOnMachine(*m, [](Machine&) { throw std::runtime_error("index out of range"); });
    EXPECT_NE(outcome.exit_code, 0);
    // Searches for the text rather than comparing, so the reason may hold more than the
    // exception's message.
    EXPECT_NE(outcome.reason.find("index out of range"), std::string::npos);
}

TEST(Run, HostWorkRunsInTimeOrderAtBoundaries) {
    MachinePtr m = NewMachine();
    std::vector<uint64_t> seen;
    // Queued out of order and with 200000 twice; both of those entries have to run. Each callback
    // takes its own copy of the time, since the loop variable changes.
    for (uint64_t at : {300000u, 100000u, 200000u, 200000u})
        ScheduleHostWork(*m, at, [&seen, at](Machine& mm) {
            // Work may start later than asked, at the program's next call, but not earlier.
            EXPECT_GE(MachineTimeUs(mm), at);
            seen.push_back(at);
        });
    RunOnMachine(*m, [](Machine& mm) {
        while (MachineTimeMs(mm) < 400) KeyPressed(mm);
    });
    EXPECT_EQ(seen, (std::vector<uint64_t>{100000, 200000, 200000, 300000}));
}

TEST(Run, RandomIsTheRunTimeLibrarysGenerator) {
    MachineConfig config;
    config.seed_set = true;
    config.seed = 12345;
    MachinePtr a = NewMachine({}, config);
    MachinePtr b = NewMachine({}, config);
    // With seed_set, Randomize takes the configured seed, so two machines give the same sequence.
    Randomize(*a);
    Randomize(*b);
    for (int i = 0; i < 100; ++i) {
        uint16_t x = Random(*a, 47);
        EXPECT_LT(x, 47);
        EXPECT_EQ(x, Random(*b, 47));
    }
    MachinePtr fresh = NewMachine();
    // RandSeed 0: 0 * 134775813 + 1 = 1, high word 0; then 134775814 (high word 2056).
    EXPECT_EQ(Random(*fresh, 1000), 0);
    // The result is the high word of the state times the range, shifted down 16 bits: 2056 * 65535
    // = 134739960, which gives 2055.
    EXPECT_EQ(Random(*fresh, 65535), 2056 * 65535 >> 16);
}

TEST(CallLog, RecordsServicesInOrder) {
    MachineConfig config;
    config.log_calls = true;
    MachinePtr m = NewMachine({}, config);
    // The services are called straight from the test, with no program running; they are logged all
    // the same.
    VbeSetMode(*m, 0x100);
    VbeSetWindow(*m, 0, 3);
    OutPort(*m, 0x3C8, 5);
    SetVideoMode(*m, 3);
    MouseRegs regs;
    regs.ax = 0x14;
    MouseCall(*m, regs);
    std::vector<std::string> names;
    for (const ServiceCall& call : CallLog(*m)) names.push_back(call.service);
    EXPECT_EQ(names, (std::vector<std::string>{"int10/4F02", "int10/4F05", "out/3C8", "int10/00",
                                               "int33/14"}));
    // Entries keep the arguments in order: b of the second call is the window position 3, and a of
    // the fourth is the video mode 3.
    EXPECT_EQ(CallLog(*m)[1].b, 3u);
    EXPECT_EQ(CallLog(*m)[3].a, 3u);
    ClearCallLog(*m);
    EXPECT_TRUE(CallLog(*m).empty());
}

TEST(FrameFeed, NewFrameOnlyWhenTheScreenChanged) {
    MachinePtr m = NewMachine();
    SetFrameFeed(*m, true);
    Frame f;
    RunOnMachine(*m, [&](Machine& mm) {
        WaitRetrace(mm);
        WaitRetrace(mm);
        // Serial 0 stands for no frame seen yet, so whatever frame there is counts as new. A
        // failed ASSERT here leaves only the lambda, which ends the program.
        ASSERT_TRUE(LatestFrame(mm, f, 0));
        uint64_t seen = f.feed_serial;
        EXPECT_FALSE(LatestFrame(mm, f, seen));
        // A write straight to memory makes no call into the machine; the change has to be noticed
        // by the next retrace.
        SegmentMemory(mm, 0xB800)[0] = 'Q';
        WaitRetrace(mm);
        ASSERT_TRUE(LatestFrame(mm, f, seen));
        EXPECT_EQ(f.chars[0], 'Q');
        EXPECT_GT(f.feed_serial, seen);
    });
}

// In real time an idle program hands its screen to the feed as it goes idle (here: a Delay),
// without waiting for a retrace, and the host is told; what it wrote through a window it still
// held before a bank switch is not missed.
TEST(FrameFeed, RealTimeIdleProgramHandsOverItsScreenAtOnce) {
    MachineConfig config;
    config.virtual_clock = false;
    // Real time is running here, so the limit keeps a hang from blocking the test for longer than
    // ten seconds.
    config.time_limit_ms = 10'000;
    MachinePtr m = CreateMachine(config);
    // Atomic, so that the count holds even if the callback comes from another thread than the one
    // reading it.
    std::atomic<int> changes{0};
    SetFrameFeed(*m, true, [&changes] { ++changes; });
    RunOnMachine(*m, [&](Machine& mm) {
        ASSERT_EQ(VbeSetMode(mm, 0x100), 0x004F);
        const std::span<uint8_t> bank0 = SegmentMemory(mm, 0xA000);
        Delay(mm, 1);
        Frame f;
        ASSERT_TRUE(LatestFrame(mm, f, 0));
        const uint64_t first = f.feed_serial;
        const int told = changes.load();

        // Written through the span taken before the first Delay; there is no retrace wait, so the
        // Delay alone must hand over the picture.
        bank0[10] = 0x2A;
        Delay(mm, 1);
        ASSERT_TRUE(LatestFrame(mm, f, first));
        EXPECT_NE(f.rgb[10], f.rgb[9]);  // colour 2Ah on colour 0
        const uint64_t second = f.feed_serial;
        EXPECT_GT(changes.load(), told);

        bank0[11] = 0x15;  // the window is still held; then the program switches away from it
        VbeSetWindow(mm, 0, 1);
        Delay(mm, 1);
        ASSERT_TRUE(LatestFrame(mm, f, second));
        // Pixel 11 was written and pixel 12 was not, so they differ only if bank 0 was still
        // looked at after the switch to bank 1.
        EXPECT_NE(f.rgb[11], f.rgb[12]);
    });
}

}  // namespace

namespace {

// A run from a checkpoint finds the heap, the video mode, the time and the disk as saved, and
// its blocks at the same addresses; what the run before it did is gone.
TEST(Checkpoint, EveryRunStartsFromTheSavedMachine) {
    // Its file goes to the test's temporary folder, not wherever the test was started.
    MachineConfig config;
    config.dir = ::testing::TempDir();
    MachinePtr m = NewMachine("disk=0", config);
    uint8_t* kept = nullptr;
    RunOnMachine(*m, [&](Machine& mm) {
        // The pointer is used again in the later runs, which works only because a restore puts the
        // block back at the same address.
        kept = static_cast<uint8_t*>(HeapAlloc(mm, 1000));
        kept[0] = 7;
        SetVideoMode(mm, 0x13);
    });
    const uint32_t free_bytes = HeapMemAvail(*m);
    const uint64_t saved_us = MachineTimeUs(*m);
    const CheckpointPtr checkpoint = SaveCheckpoint(*m);
    // The third argument sets the free disk space for the run: of five bytes, DosWrite stores 0, 3
    // and 5 in turn.
    for (uint64_t disk : {uint64_t{0}, uint64_t{3}, UINT64_MAX}) {
        SCOPED_TRACE(disk);
        RestoreCheckpoint(*m, *checkpoint, disk);
        EXPECT_EQ(HeapMemAvail(*m), free_bytes);
        EXPECT_EQ(MachineTimeUs(*m), saved_us);
        RunOutcome outcome = RunOnMachine(*m, [&](Machine& mm) {
            EXPECT_EQ(CurrentVideoMode(mm), 0x13);
            EXPECT_EQ(kept[0], 7);
            // From here on the run undoes what the checkpoint holds: the byte, the block and the
            // video mode. The next round's checks pass only if the restore brings them all back.
            kept[0] = 9;
            HeapFree(mm, kept, 1000);
            EXPECT_NE(HeapAlloc(mm, 5000), nullptr);
            SetVideoMode(mm, 3);
            const DosHandle file = DosCreate(mm, "OUT.TXT");
            const uint8_t bytes[5] = {1, 2, 3, 4, 5};
            EXPECT_EQ(DosWrite(mm, file, bytes), static_cast<int32_t>(std::min<uint64_t>(disk, 5)));
            DosClose(mm, file);
            // Set for a second after the current time and left behind when the run ends, to see
            // whether a restore clears queued work.
            ScheduleHostWork(mm, MachineTimeUs(mm) + 1'000'000, [](Machine& later) { RequestLeave(later); });
        });
        EXPECT_EQ(outcome.exit_code, 0);
    }
    RestoreCheckpoint(*m, *checkpoint);
    RunOutcome outcome = RunOnMachine(*m, [&](Machine& mm) {
        EXPECT_EQ(kept[0], 7);
        for (int i = 0; i < 2000; ++i) KeyPressed(mm);  // the leave scheduled before is gone
    });
    EXPECT_FALSE(outcome.reader_asked);
}

}  // namespace
