/*
 * Checks that a character and attribute written to a new machine's text memory come back in a
 * captured frame 720 pixels wide.
 */
#include <gtest/gtest.h>

#include "machine/host_api.h"

namespace {

TEST(MachineSmoke, TextModeFrameShowsWrittenCharacter) {
    MachineConfig config;
    MachinePtr m = CreateMachine(config);
    auto text = SegmentMemory(*m, 0xB800);
    ASSERT_EQ(text.size(), 32768u);
    text[0] = 'A';
    text[1] = 0x1F;
    Frame f = CaptureFrame(*m);
    EXPECT_EQ(f.width, 720);
    EXPECT_EQ(f.chars[0], 'A');
    EXPECT_EQ(f.attrs[0], 0x1F);
}

}  // namespace
