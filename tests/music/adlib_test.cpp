/*
 * Checks the AdLib routines by the traffic they cause: detection, paced register writes, reset and
 * pitch. Code that touches the chip runs through RunOn as a program on a simulated machine, and
 * its effect is read back from TakeWrites as register writes or from the call log as port
 * accesses. Tests that count port accesses build the machine with logging on and clear the log
 * first, so only the routine under test is counted.
 */
#include "tn15/music/adlib.h"

#include <gtest/gtest.h>

#include "music_test_support.h"

namespace {

using namespace music_test;
using tn15::PitchOf;

TEST(AdlibDetection, AnswersOnlyWithACard) {
    for (bool card : {true, false}) {
        auto machine = MakeMachine(card);
        // Starting from the wrong answer makes the test fail if the body never runs.
        bool found = !card;
        RunOn(*machine, [&](Machine& m) { found = tn15::DetectAdlib(m); });
        EXPECT_EQ(found, card);
    }
}

TEST(AdlibDetection, LeavesTheTimersStoppedAndMasked) {
    auto machine = MakeMachine();
    RunOn(*machine, [&](Machine& m) {
        ASSERT_TRUE(tn15::DetectAdlib(m));
        // The top three status bits are the interrupt flag and the two timer flags.
        EXPECT_EQ(InPort(m, 0x388) & 0xE0, 0);
        const auto writes = TakeWrites(m);
        const std::vector<RegWrite> expected = {
            {0x04, 0x60}, {0x04, 0x80}, {0x02, 0xFF}, {0x04, 0x21}, {0x04, 0x60}, {0x04, 0x80}};
        EXPECT_EQ(writes, expected);
    });
}

// The pause reads between the index and data writes, counted in the call log.
std::vector<int> ReadsAfterEachOut(const Machine& m) {
    // Each write to 388h or 389h opens a new counter, and later status reads add to it; reads
    // before the first write are dropped.
    std::vector<int> reads;
    for (const ServiceCall& call : CallLog(m)) {
        if (call.service.rfind("out/38", 0) == 0) reads.push_back(0);
        else if (call.service == "in/388" && !reads.empty()) ++reads.back();
    }
    return reads;
}

TEST(AdlibWrites, PaceTheChipWithStatusReads) {
    auto machine = MakeMachine(true, true);
    RunOn(*machine, [&](Machine& m) {
        ClearCallLog(m);
        tn15::AdlibWrite(m, 0x20, 0x01);
        tn15::OplWrite(m, 0x21, 0x02);
        // Two register writes give four port writes: 6 reads follow each index, then 35 after
        // AdlibWrite's data but 22 after OplWrite's.
        EXPECT_EQ(ReadsAfterEachOut(m), (std::vector<int>{6, 35, 6, 22}));
    });
}

TEST(OplReset, SilencesEveryRegisterWhenTheChipAnswers) {
    auto machine = MakeMachine();
    RunOn(*machine, [&](Machine& m) {
        bool present = false;
        tn15::OplReset(m, present);
        EXPECT_TRUE(present);
        const auto writes = TakeWrites(m);
        std::vector<RegWrite> expected;
        for (int r = 0x01; r <= 0xFF; ++r) {
            expected.push_back({static_cast<uint8_t>(r),
                                static_cast<uint8_t>(r >= 0x40 && r <= 0x5F ? 0x3F : 0x00)});
        }
        expected.push_back({0x01, 0x20});
        // The probe's own two bytes come first.
        ASSERT_GE(writes.size(), expected.size());
        // Only the tail is compared: 255 registers plus the final write to 01h, 256 in all.
        EXPECT_EQ(std::vector<RegWrite>(writes.end() - static_cast<long>(expected.size()),
                                        writes.end()),
                  expected);
    });
}

TEST(OplReset, WithoutAChipWritesOnlyTheProbe) {
    auto machine = MakeMachine(false, true);
    RunOn(*machine, [&](Machine& m) {
        ClearCallLog(m);
        bool present = false;
        tn15::OplReset(m, present);
        EXPECT_FALSE(present);
        int outs = 0;
        for (const ServiceCall& call : CallLog(m)) {
            if (call.service.rfind("out/38", 0) == 0) ++outs;
        }
        EXPECT_EQ(outs, 2);
    });
}

TEST(Pitch, OfNotesAndOctaves) {
    EXPECT_EQ(PitchOf(1, 0), 1);
    EXPECT_EQ(PitchOf(12, 7), 2713);
    EXPECT_EQ(PitchOf(10, 4), 1611);
    EXPECT_EQ(PitchOf(1, 9), PitchOf(1, 1));  // the octave is taken modulo 8
}

TEST(Pitch, SoundedOnTheChannelRegisters) {
    struct Case {
        int16_t pitch;
        uint8_t a0, b0;
    };
    // The cases fit 344 steps per block above a base of 342: 2713 = 7 * 344 + 305, and 342 + 305 =
    // 647. Pitches outside 0 to 2713 sound as the nearest end.
    const Case cases[] = {
        {-5, 0x56, 0x21},    // 342 in block 0
        {3000, 0x87, 0x3E},  // 647 in block 7
        {344, 0x56, 0x25},   // 342 in block 1
        {343, 0xAD, 0x22},   // 685 in block 0
        {0, 0x56, 0x21},
        {2713, 0x87, 0x3E},
    };
    auto machine = MakeMachine();
    RunOn(*machine, [&](Machine& m) {
        for (const Case& c : cases) {
            tn15::SetChannelPitch(m, 4, c.pitch);
            EXPECT_EQ(TakeWrites(m), (std::vector<RegWrite>{{0xA4, c.a0}, {0xB4, c.b0}}))
                << "pitch " << c.pitch;
        }
    });
}

}  // namespace
