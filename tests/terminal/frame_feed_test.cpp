// The terminal host draws only when the machine hands out a new frame: an idle text screen must
// not keep making new ones.
#include <gtest/gtest.h>

#include "machine/host_api.h"

namespace {

struct FeedCounts {
    int hidden_cursor = 0;  // new frames while nothing changes and the cursor is hidden
    int shown_cursor = 0;   // ... while the cursor shows and blinks
    int blinking = 0;       // ... while a cell blinks
};
FeedCounts g_counts;  // the program below reports here; one test uses it

int NewFramesDuring(Machine& m, uint32_t delay_ms) {
    Frame f;
    LatestFrame(m, f, 0);
    uint64_t seen = f.feed_serial;
    int count = 0;
    for (uint32_t waited = 0; waited < delay_ms; waited += 10) {
        Delay(m, 10);
        if (LatestFrame(m, f, seen)) {
            seen = f.feed_serial;
            ++count;
        }
    }
    return count;
}

void IdleScreens(Machine& m, const std::vector<std::string>&) {
    SetCursorShape(m, 0x20, 7);
    Delay(m, 50);
    g_counts.hidden_cursor = NewFramesDuring(m, 1000);
    SetCursorShape(m, 6, 7);
    g_counts.shown_cursor = NewFramesDuring(m, 1000);
    SetCursorShape(m, 0x20, 7);
    SegmentMemory(m, 0xB800)[1] = 0x87;
    g_counts.blinking = NewFramesDuring(m, 1000);
}

TEST(FrameFeed, BlinkPhasesMakeNewFramesOnlyWhereTheyShow) {
    MachinePtr m = CreateMachine(MachineConfig{});
    SetFrameFeed(*m, true);
    RunProgram(*m, IdleScreens, {});
    EXPECT_EQ(g_counts.hidden_cursor, 0);
    // The cursor blinks every 8 frames, characters every 16, at 70 frames a second.
    EXPECT_GE(g_counts.shown_cursor, 7);
    EXPECT_GE(g_counts.blinking, 3);
    EXPECT_LE(g_counts.blinking, 5);
}

}  // namespace
