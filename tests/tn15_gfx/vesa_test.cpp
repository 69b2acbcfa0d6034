/*
 * Tests drawing through a 64 KB window onto a larger video memory, where the address of a pixel is
 * y * 640 + x and each 64 KB of it is one bank. The parameterised tests run with two window
 * granularities and check both the pixels written and the number of bank switches made. The
 * VesaDriver remembers the current bank between calls, so the log is often cleared after the mode
 * set, to count only the switches of the drawing under test. The remaining tests cover image
 * sizes, a failed mode set, the palette registers and the retrace wait.
 */
#include "tn15/gfx/vesa.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "tests/support/run_on_machine.h"

namespace tn15 {
namespace {

using fixture::CallsNamed;
using fixture::MakeMachine;
using fixture::RunOnMachine;

std::vector<uint8_t> MakeImage(uint16_t width, uint16_t height, uint8_t seed) {
    std::vector<uint8_t> image(kImageHeaderBytes + static_cast<size_t>(width) * height);
    SetImageSize(image.data(), width, height);
    for (size_t i = kImageHeaderBytes; i < image.size(); ++i) {
        // Values run from 1 to 250, so no pixel is 0 and none can be mistaken for untouched
        // memory.
        image[i] = static_cast<uint8_t>(1 + (i * 7 + seed) % 250);
    }
    return image;
}

uint8_t VideoByte(const Machine& m, uint32_t address) { return VideoMemory(m)[address]; }

class VesaTest : public ::testing::TestWithParam<uint32_t> {
protected:
    uint32_t GranularityKb() const { return GetParam(); }
    // Turns a 64 KB bank number into the window position in granularity units: bank 7 is position
    // 7 at 64 KB, but 7 * 64 / 4 = 112 at 4 KB.
    uint16_t Position(uint16_t bank) const {
        return static_cast<uint16_t>(bank * 64 / GranularityKb());
    }
};

TEST_P(VesaTest, ModeSetBuildsTheBankTableAndResetsTheDriver) {
    auto m = MakeMachine(GranularityKb());
    VesaDriver vesa;
    // Stale values from an earlier mode; the mode set must clear both, or the first drawing would
    // go to the wrong bank and page.
    vesa.current_bank = 5;
    vesa.draw_origin_y = 400;
    RunOnMachine(*m, [&](Machine& mm) {
        ASSERT_EQ(SetVesaMode(mm, vesa, 0x100, true), 0);
    });
    EXPECT_EQ(CurrentVideoMode(*m), 0x100);
    EXPECT_EQ(vesa.current_bank, 0);
    EXPECT_EQ(vesa.draw_origin_y, 0);
    EXPECT_EQ(vesa.bytes_per_line, 640);
    EXPECT_EQ(vesa.granularity_kb, GranularityKb());
    // Entry 255 checks that the table holds 16 bits: at 4 KB granularity it is 255 * 16 = 4,080.
    for (uint16_t n : {0, 1, 7, 255}) EXPECT_EQ(vesa.bank_position[n], Position(n)) << n;
    const auto windows = CallsNamed(*m, "int10/4F05");
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].b, 0u);
}

TEST_P(VesaTest, StraddlingRowsSwitchOncePerBoundary) {
    auto m = MakeMachine(GranularityKb());
    VesaDriver vesa;
    RunOnMachine(*m, [&](Machine& mm) {
        ASSERT_EQ(SetVesaMode(mm, vesa, 0x100, true), 0);
        ClearCallLog(mm);
        // Row 102 starts at 65,280 and crosses into bank 1 after 256 pixels.
        FillBox(mm, vesa, 0, 101, 639, 103, 9);
    });
    for (uint32_t a = 101 * 640; a < 104 * 640; ++a) ASSERT_EQ(VideoByte(*m, a), 9) << a;
    // The bytes just before and just after the box must remain 0, which catches a fill that is off
    // by one at either end.
    EXPECT_EQ(VideoByte(*m, 101 * 640 - 1), 0);
    EXPECT_EQ(VideoByte(*m, 104 * 640), 0);
    const auto windows = CallsNamed(*m, "int10/4F05");
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].b, Position(1));
    EXPECT_EQ(vesa.current_bank, 1);
}

TEST_P(VesaTest, RowEndingOnTheLastByteOfABankSwitchesOnceAndWritesNothingAfter) {
    auto m = MakeMachine(GranularityKb());
    VesaDriver vesa;
    RunOnMachine(*m, [&](Machine& mm) {
        ASSERT_EQ(SetVesaMode(mm, vesa, 0x100, true), 0);
        ClearCallLog(mm);
        // Row 102 starts at 65,280, so column 255 is byte 65,535, the last of bank 0. Row 103
        // starts at 65,920 in bank 1. One switch is needed between them, whether it is made at the
        // end of one row or the start of the next, but not both.
        FillBox(mm, vesa, 0, 102, 255, 103, 4);  // row 102 ends at 65,535
    });
    EXPECT_EQ(VideoByte(*m, 65535), 4);
    EXPECT_EQ(VideoByte(*m, 65536), 0);
    EXPECT_EQ(VideoByte(*m, 103 * 640 + 255), 4);
    EXPECT_EQ(VideoByte(*m, 103 * 640 + 256), 0);
    EXPECT_EQ(CallsNamed(*m, "int10/4F05").size(), 1u);
}

TEST_P(VesaTest, StartingAtOffsetZeroOfTheCurrentBankCallsNoBios) {
    auto m = MakeMachine(GranularityKb());
    VesaDriver vesa;
    RunOnMachine(*m, [&](Machine& mm) {
        ASSERT_EQ(SetVesaMode(mm, vesa, 0x100, true), 0);
        // Row 150 starts at 96,000, inside bank 1, which spans 65,536 to 131,071. The next fill
        // begins on that bank's first byte, so the remembered bank already fits.
        FillBox(mm, vesa, 0, 150, 10, 150, 1);  // leaves bank 1 current
        ClearCallLog(mm);
        FillBox(mm, vesa, 256, 102, 300, 102, 2);  // 102 * 640 + 256 = 65,536
    });
    EXPECT_EQ(VideoByte(*m, 65536), 2);
    EXPECT_TRUE(CallsNamed(*m, "int10/4F05").empty());
}

TEST_P(VesaTest, GetThenPutLeavesTheScreenUnchangedAcrossBanks) {
    auto m = MakeMachine(GranularityKb());
    VesaDriver vesa;
    std::vector<uint8_t> before, after;
    RunOnMachine(*m, [&](Machine& mm) {
        ASSERT_EQ(SetVesaMode(mm, vesa, 0x100, true), 0);
        const auto pattern = MakeImage(640, 400, 3);
        PutImage(mm, vesa, 0, 0, pattern.data());
        before.assign(VideoMemory(mm).begin(), VideoMemory(mm).begin() + 640 * 400);
        // Corners are inclusive, so the area is 339 - 100 + 1 = 240 by 210 - 90 + 1 = 121 pixels.
        // It runs from byte 57,700 to 134,739 and so crosses two bank boundaries, at 65,536 and
        // 131,072.
        std::vector<uint8_t> saved(ImageSize(100, 90, 339, 210));
        GetImage(mm, vesa, 100, 90, 339, 210, saved.data());
        EXPECT_EQ(ImageWidth(saved.data()), 240);
        EXPECT_EQ(ImageHeight(saved.data()), 121);
        EXPECT_EQ(ImagePixels(saved.data())[0], before[90 * 640 + 100]);
        // The buffer was sized by ImageSize, so its last byte is the lower right pixel only if
        // that size has no slack.
        EXPECT_EQ(saved.back(), before[210 * 640 + 339]);
        PutImage(mm, vesa, 100, 90, saved.data());
        after.assign(VideoMemory(mm).begin(), VideoMemory(mm).begin() + 640 * 400);
    });
    EXPECT_EQ(before, after);
}

TEST_P(VesaTest, TransparentPutSkipsZeros) {
    auto m = MakeMachine(GranularityKb());
    VesaDriver vesa;
    RunOnMachine(*m, [&](Machine& mm) {
        ASSERT_EQ(SetVesaMode(mm, vesa, 0x100, true), 0);
        FillBox(mm, vesa, 0, 95, 639, 110, 7);
        std::vector<uint8_t> zeros(kImageHeaderBytes + 640 * 16, 0);
        SetImageSize(zeros.data(), 640, 16);
        // The first put is all zeros and must change nothing. The second has a colour only in its
        // first and last pixel, so a skip that loses its place over the bank boundary at 65,536
        // would put the 5 somewhere else.
        PutImageTransparent(mm, vesa, 0, 95, zeros.data());
        std::vector<uint8_t> dots = zeros;
        ImagePixels(dots.data())[0] = 3;
        ImagePixels(dots.data())[640 * 16 - 1] = 5;
        PutImageTransparent(mm, vesa, 0, 95, dots.data());
    });
    for (uint32_t a = 95 * 640; a < 111 * 640; ++a) {
        const uint8_t expected = a == 95 * 640 ? 3 : a == 111 * 640 - 1 ? 5 : 7;
        ASSERT_EQ(VideoByte(*m, a), expected) << a;
    }
}

TEST_P(VesaTest, FillOnTheSecondPageLeavesTheShownPageAlone) {
    auto m = MakeMachine(GranularityKb());
    VesaDriver vesa;
    RunOnMachine(*m, [&](Machine& mm) {
        ASSERT_EQ(SetVesaMode(mm, vesa, 0x100, true), 0);
        // With an origin of 400 rows, drawing starts at 400 * 640 = 256,000, the first byte after
        // the shown page. Coordinates passed to FillBox stay relative to that page.
        vesa.draw_origin_y = 400;
        FillBox(mm, vesa, 0, 0, 639, 399, 200);
    });
    const auto memory = VideoMemory(*m);
    EXPECT_TRUE(std::all_of(memory.begin(), memory.begin() + 256000, [](uint8_t b) { return b == 0; }));
    EXPECT_TRUE(std::all_of(memory.begin() + 256000, memory.begin() + 512000,
                            [](uint8_t b) { return b == 200; }));
    EXPECT_EQ(memory[512000], 0);
}

// A full page crosses three 64 KB boundaries on page 0 and four on page 1; no row costs a switch.
TEST_P(VesaTest, FullScreenRedrawSwitchesOncePerBoundaryCrossed) {
    auto m = MakeMachine(GranularityKb());
    VesaDriver vesa;
    uint32_t page0 = 0, page1 = 0;
    std::vector<ServiceCall> windows;
    RunOnMachine(*m, [&](Machine& mm) {
        ASSERT_EQ(SetVesaMode(mm, vesa, 0x100, true), 0);
        const auto image = MakeImage(640, 400, 1);
        // The counter is read as a difference, because switches made by the mode set also count.
        uint32_t start = BankSwitchCount(mm);
        PutImage(mm, vesa, 0, 0, image.data());
        page0 = BankSwitchCount(mm) - start;
        vesa.draw_origin_y = 400;
        ClearCallLog(mm);
        start = BankSwitchCount(mm);
        PutImage(mm, vesa, 0, 0, image.data());
        page1 = BankSwitchCount(mm) - start;
        windows = CallsNamed(mm, "int10/4F05");
    });
    EXPECT_EQ(page0, 3u);
    EXPECT_EQ(page1, 4u);  // page 1 starts in bank 3, where page 0 ended
    ASSERT_EQ(windows.size(), 4u);
    // Page 1 spans bytes 256,000 to 511,999, from bank 3 to bank 7, so the windows asked for are
    // 4, 5, 6 and 7 in that order.
    for (uint16_t i = 0; i < 4; ++i) EXPECT_EQ(windows[i].b, Position(static_cast<uint16_t>(4 + i)));
    EXPECT_EQ(vesa.current_bank, 7);
}

// At 64 KB a bank number equals its window position, which would hide a missing conversion; 4 KB
// makes the two differ by a factor of 16.
INSTANTIATE_TEST_SUITE_P(Granularities, VesaTest, ::testing::Values(64u, 4u),
                         [](const auto& info) { return std::to_string(info.param) + "KB"; });

TEST(VesaDriver, ImageSizeCountsInclusiveCorners) {
    // Four header bytes plus one byte per pixel: 208 * 16 + 4 = 3,332.
    EXPECT_EQ(ImageSize(1, 1, 208, 16), 3332u);
    EXPECT_EQ(ImageSize(1, 1, 33, 33), 1093u);
    EXPECT_EQ(ImageSize(0, 329, 639, 399), 45444u);
    EXPECT_EQ(ImageSize(0, 27, 639, 105), 50564u);
}

TEST(VesaDriver, ModeSetFailsWithoutVesaAndKeepsTheMode) {
    MachineConfig config;
    config.vesa = false;
    config.log_calls = true;
    auto m = CreateMachine(config);
    VesaDriver vesa;
    // A non-zero origin shows whether the failed call touched the driver state, since a successful
    // one resets it to 0.
    vesa.draw_origin_y = 400;
    int16_t status = 0;
    RunOnMachine(*m, [&](Machine& mm) {
        SetVideoMode(mm, 3);
        status = SetVesaMode(mm, vesa, 0x100, true);
    });
    EXPECT_EQ(status, -1);
    EXPECT_EQ(CurrentVideoMode(*m), 3);
    EXPECT_EQ(vesa.draw_origin_y, 400);
    EXPECT_TRUE(CallsNamed(*m, "int10/4F02").empty());
}

TEST(VesaDriver, DacEntryIsWrittenWithInterruptsOffAroundTheComponents) {
    auto m = MakeMachine();
    RunOnMachine(*m, [&](Machine& mm) {
        ClearCallLog(mm);
        SetDacEntry(mm, 17, 10, 20, 30);
    });
    std::vector<std::string> services;
    for (const ServiceCall& call : CallLog(*m)) {
        // Only the first six calls are compared; whatever is logged after them does not matter
        // here.
        if (services.size() < 6) services.push_back(call.service);
    }
    // The index goes out before interrupts are disabled. The three component writes must not be
    // separated, because the DAC steps through red, green and blue by itself.
    const std::vector<std::string> expected = {"out/3C8", "cli", "out/3C9", "out/3C9", "out/3C9",
                                               "sti"};
    EXPECT_EQ(services, expected);
    const auto dac = DacPalette(*m);
    EXPECT_EQ(dac[17 * 3], 10);
    EXPECT_EQ(dac[17 * 3 + 1], 20);
    EXPECT_EQ(dac[17 * 3 + 2], 30);
}

TEST(VesaDriver, WaitRetraceReturnsAtTheStartOfARetrace) {
    auto m = MakeMachine(64, false);
    RunOnMachine(*m, [&](Machine& mm) {
        for (int i = 0; i < 3; ++i) {
            WaitRetrace(mm);
            // Bit 3 of port 3DAh is set during vertical retrace, so it must still be set just
            // after the wait returns.
            EXPECT_NE(InPort(mm, 0x3DA) & 0x08, 0);
        }
    });
}

}  // namespace
}  // namespace tn15
