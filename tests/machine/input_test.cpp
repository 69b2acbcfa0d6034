/*
 * Tests the keyboard buffer and the mouse driver through the calls a program would make, with
 * keys, buttons and pointer moves supplied from the host side. Keys pushed or scheduled appear in
 * the BIOS buffer, where the tests look at the head and tail words as well as at what ReadKey
 * returns. The timing tests measure in machine time how soon a polling loop notices a scheduled
 * key; the mouse tests send register sets to the driver and compare what comes back.
 */
#include <gtest/gtest.h>

#include "machine_test_support.h"

namespace {

using fixture::RunOnMachine;
using machine_test::NewMachine;

// Counts keys in the ring of 16 two-byte entries at 0x1E to 0x3C. With head 0x3A and tail 0x20 the
// difference is -26, and adding the ring's 32 bytes gives 6, so 3 keys wait.
int Waiting(Machine& m) {
    int difference = PeekBda16(m, 0x1C) - PeekBda16(m, 0x1A);
    if (difference < 0) difference += 32;
    return difference / 2;
}

TEST(Keyboard, BufferHeadAndTailWordsCountTheWaitingKeys) {
    MachinePtr m = NewMachine();
    EXPECT_EQ(PeekBda16(*m, 0x1A), 0x1E);
    EXPECT_EQ(PeekBda16(*m, 0x1C), 0x1E);
    EXPECT_FALSE(KeyPressed(*m));
    // The low byte is the character, the high byte the scan code. 0x4800 has no character, so it
    // takes two reads, 0 and then 0x48.
    for (uint16_t key : {0x1E61, 0x4800, 0x1C0D}) PushKey(*m, key);
    EXPECT_TRUE(KeyPressed(*m));
    EXPECT_EQ(Waiting(*m), 3);
    EXPECT_EQ(PeekBda16(*m, 0x1E), 0x1E61);  // the entries are the BIOS words
    EXPECT_EQ(ReadKey(*m), 'a');
    EXPECT_EQ(Waiting(*m), 2);
    EXPECT_EQ(ReadKey(*m), 0);
    EXPECT_EQ(Waiting(*m), 1);  // the scan code is held by the reader, not the buffer
    EXPECT_TRUE(KeyPressed(*m));
    EXPECT_EQ(ReadKey(*m), 0x48);
    EXPECT_EQ(ReadKey(*m), 13);
    EXPECT_FALSE(KeyPressed(*m));
}

TEST(Keyboard, BufferWrapsAndHoldsFifteenKeys) {
    MachinePtr m = NewMachine();
    for (int round = 0; round < 3; ++round) {
        // Of 20 keys the last five are dropped, as one of the 16 entries stays empty to tell full
        // from empty. Taking 15 out each round shifts the start, so later rounds wrap.
        for (int i = 0; i < 20; ++i) PushKey(*m, static_cast<uint16_t>(0x1000 | ('a' + i)));
        KeyPressed(*m);
        EXPECT_EQ(Waiting(*m), 15);
        uint16_t head = PeekBda16(*m, 0x1A);
        uint16_t tail = PeekBda16(*m, 0x1C);
        EXPECT_GE(head, 0x1E);
        EXPECT_LE(head, 0x3C);
        EXPECT_GE(tail, 0x1E);
        EXPECT_LE(tail, 0x3C);
        for (int i = 0; i < 15; ++i) EXPECT_EQ(ReadKey(*m), 'a' + i);
        EXPECT_EQ(Waiting(*m), 0);
    }
}

TEST(Keyboard, EnhancedKeysReadAsExtendedKeys) {
    MachinePtr m = NewMachine();
    PushKey(*m, 0x48E0);
    EXPECT_EQ(ReadKey(*m), 0);
    EXPECT_EQ(ReadKey(*m), 0x48);
}

TEST(Keyboard, ReadKeyWaitsForScheduledInput) {
    MachinePtr m = NewMachine();
    ScheduleHostWork(*m, 500000, [](Machine& mm) { PushKey(mm, 0x011B); });
    uint8_t key = 0;
    RunOnMachine(*m, [&](Machine& mm) { key = ReadKey(mm); });
    EXPECT_EQ(key, 27);
    EXPECT_GE(MachineTimeUs(*m), 500000u);
    EXPECT_LT(MachineTimeUs(*m), 501000u);
}

// Declared early for the tests above its definition; the default arguments stand here and may not
// be repeated there.
MouseRegs Call(Machine& m, uint16_t ax, uint16_t cx = 0, uint16_t dx = 0);

TEST(Keyboard, PollingLoopSeesAKeyAtOnce) {
    // The loop starts at every phase, so that the key comes at every point of it.
    for (int phase = 0; phase < 5; ++phase) {
        constexpr uint64_t at_us = 300000;
        MachinePtr m = NewMachine();
        ScheduleHostWork(*m, at_us, [](Machine& mm) { PushKey(mm, 0x1C0D); });
        uint64_t seen_us = 0;
        RunOnMachine(*m, [&](Machine& mm) {
            for (int i = 0; i < phase; ++i) Call(mm, 0x03);
            // A menu loop: buttons and position one query each, then the keyboard.
            for (;;) {
                for (int i = 0; i < 4; ++i) Call(mm, 0x03);
                if (KeyPressed(mm)) break;
            }
            seen_us = MachineTimeUs(mm);
        });
        EXPECT_GE(seen_us, at_us);
        EXPECT_LT(seen_us, at_us + 100) << phase;
    }
}

TEST(Keyboard, AWaitingKeyKeepsMousePollsFromIdling) {
    // A screen that asks the mouse many times between two looks at the keyboard must still find a
    // keystroke without machine time jumping to the next event.
    constexpr uint64_t at_us = 300000;
    MachinePtr m = NewMachine();
    ScheduleHostWork(*m, at_us, [](Machine& mm) { PushKey(mm, 0x1C0D); });
    uint64_t seen_us = 0;
    RunOnMachine(*m, [&](Machine& mm) {
        for (;;) {
            for (int i = 0; i < 64; ++i) Call(mm, 0x03);
            if (KeyPressed(mm)) break;
        }
        seen_us = MachineTimeUs(mm);
    });
    EXPECT_GE(seen_us, at_us);
    // The key may come at the start of 64 polls, so the limit is wider than the 100 of the test
    // before.
    EXPECT_LT(seen_us, at_us + 1000);
}

MouseRegs Call(Machine& m, uint16_t ax, uint16_t cx, uint16_t dx) {
    MouseRegs regs;
    regs.ax = ax;
    regs.cx = cx;
    regs.dx = dx;
    MouseCall(m, regs);
    return regs;
}

TEST(MouseDriver, ResetPositionRangesAndButtons) {
    MachinePtr m = NewMachine();
    MouseRegs reset = Call(*m, 0x00);
    EXPECT_EQ(reset.ax, 0xFFFF);
    EXPECT_EQ(reset.bx, 2);
    Call(*m, 0x07, 0, 2496);
    Call(*m, 0x08, 1536, 0);  // reversed limits are taken in order
    Call(*m, 0x04, 1280, 800);
    MouseRegs state = Call(*m, 0x03);
    EXPECT_EQ(state.cx, 1280);
    EXPECT_EQ(state.dx, 800);
    // 5000 is cut to the upper limit 2496. 0xFFFF counts as -1 and becomes 0, not the upper limit
    // 1536.
    Call(*m, 0x04, 5000, 0xFFFF);
    state = Call(*m, 0x03);
    EXPECT_EQ(state.cx, 2496);
    EXPECT_EQ(state.dx, 0);
    SetHostButtons(*m, true, false);
    EXPECT_EQ(Call(*m, 0x03).bx, 1);
    SetHostButtons(*m, false, true);
    EXPECT_EQ(Call(*m, 0x03).bx, 2);
}

struct MappingCase {
    uint16_t vbe_mode;  // 0: text mode, 0x13: mode 13h
    int px, py;
    uint16_t x, y;
};

class HostPointer : public testing::TestWithParam<MappingCase> {};

TEST_P(HostPointer, FollowsTheHostPointerAbsolutely) {
    const MappingCase& c = GetParam();
    MachinePtr m = NewMachine();
    if (c.vbe_mode == 0x13) {
        SetVideoMode(*m, 0x13);
    } else if (c.vbe_mode) {
        ASSERT_EQ(VbeSetMode(*m, c.vbe_mode), 0x004F);
    }
    Call(*m, 0x00);
    if (c.vbe_mode >= 0x100) {
        Call(*m, 0x07, 0, 2496);
        Call(*m, 0x08, 0, c.vbe_mode == 0x100 ? 1536 : 1856);
    }
    CaptureFrame(*m);  // the machine maps through the mode on the screen
    SetHostMouse(*m, c.px, c.py);
    MouseRegs state = Call(*m, 0x03);
    EXPECT_EQ(state.cx, c.x);
    EXPECT_EQ(state.dx, c.y);
}

// Text cells are 9 by 16 pixels and 8 by 8 units, so pixel 719,399 is cell 79,24 and gives
// 632,192. Mode 13h doubles x only. The others use 4 units a pixel, cut to the limits: 639 * 4 =
// 2556 becomes 2496.
INSTANTIATE_TEST_SUITE_P(Modes, HostPointer,
                         testing::Values(MappingCase{0, 0, 0, 0, 0}, MappingCase{0, 719, 399, 632, 192},
                                         MappingCase{0, 100, 50, 88, 24},
                                         MappingCase{0x13, 319, 199, 638, 199},
                                         MappingCase{0x100, 320, 200, 1280, 800},
                                         MappingCase{0x100, 639, 399, 2496, 1536},
                                         MappingCase{0x101, 639, 479, 2496, 1856}));

TEST(MouseDriver, WithoutAMouseNothingAnswers) {
    MachinePtr m = NewMachine("no-mouse");
    MouseRegs reset = Call(*m, 0x00);
    EXPECT_EQ(reset.ax, 0);
    SetHostMouse(*m, 100, 100);
    // ax comes back as it was sent, so the call had no effect on it.
    EXPECT_EQ(Call(*m, 0x03).ax, 0x03);
}

}  // namespace
