/*
 * Shows PCX pictures from a freshly written pack on a simulated machine and checks video mode,
 * pixels, palette and keyboard. MakeViewer writes the pack and creates the machine; Show schedules
 * the keys that will end the wait, runs ShowPicture and copies the machine's state into a Shown
 * for the test to compare. The keys must be scheduled before the run, because ShowPicture does not
 * return until its wait ends. Tests about a click or a program that ends early call ShowPicture
 * themselves.
 */
#include "tn15/gfx/pcx_viewer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "tests/support/fixture_issue.h"
#include "tests/support/run_on_machine.h"
#include "tn15/gfx/display.h"

namespace tn15 {
namespace {

using fixture::CallsNamed;
using fixture::Member;

struct Viewer {
    MachinePtr machine;
    std::filesystem::path dir;
};

Viewer MakeViewer(const std::string& name, const std::vector<Member>& members) {
    Viewer v;
    // The directory is named after the test's case and emptied first, so names must differ between
    // tests and nothing is left over from an earlier run.
    v.dir = std::filesystem::path(::testing::TempDir()) / ("pcx_" + name);
    std::filesystem::remove_all(v.dir);
    fixture::WriteIssue(v.dir, members);
    MachineConfig config;
    config.dir = v.dir.string();
    // CallsNamed reads this log; the tests that expect no mode set depend on it.
    config.log_calls = true;
    config.time_limit_ms = 60'000;
    v.machine = CreateMachine(config);
    return v;
}

// A PCX member from raw image data (already run-length encoded) and a palette.
std::vector<uint8_t> RawPcx(uint16_t x_max, uint16_t y_max, const std::vector<uint8_t>& data,
                            const fixture::Palette8& palette) {
    // The PCX header is 128 bytes. Only the signature, the 8 bits per pixel and the two maxima are
    // filled in, low byte first; the rest stays 0. Xmax and Ymax are inclusive: 65 and 0 mean one
    // row of 66 pixels.
    std::vector<uint8_t> out(128, 0);
    out[0] = 10;
    out[3] = 8;
    out[8] = static_cast<uint8_t>(x_max);
    out[9] = static_cast<uint8_t>(x_max >> 8);
    out[10] = static_cast<uint8_t>(y_max);
    out[11] = static_cast<uint8_t>(y_max >> 8);
    out.insert(out.end(), data.begin(), data.end());
    // 0Ch marks the 256-colour palette, whose 768 bytes end the member.
    out.push_back(0x0C);
    out.insert(out.end(), palette.begin(), palette.end());
    return out;
}

// Entry i is the grey i, so an expected DAC value is simply i / 4: the DAC has six bits for each
// colour part.
fixture::Palette8 GreyRamp() {
    fixture::Palette8 p{};
    for (int i = 0; i < 256; ++i) p[3 * i] = p[3 * i + 1] = p[3 * i + 2] = static_cast<uint8_t>(i);
    return p;
}

// What the tests compare, copied out of the machine. keys_left starts as true, so a run that never
// gets to the end cannot pass for one that emptied the keyboard.
struct Shown {
    uint8_t picture_mode = 0;
    std::array<uint8_t, 768> dac_while_shown{};
    std::array<uint8_t, 768> dac_after{};
    std::vector<uint8_t> screen;  // mode 13h: the 64,000 bytes at A000h; VESA: page 0
    uint16_t video_mode = 0;
    bool keys_left = true;
};

// Shows one picture; a key arrives 200 ms later (the DAC is read just before it).
Shown Show(Viewer& v, const std::string& name, bool colour = true, uint8_t picture_mode = 0,
           const std::function<void(Machine&, Display&)>& before = {}) {
    Shown shown;
    shown.picture_mode = picture_mode;
    Display d;
    ScheduleHostWork(*v.machine, 200'000, [&shown](Machine& m) {
        shown.dac_while_shown = DacPalette(m);
        PushKey(m, 0x1C0D);
        // The second key checks that keys still waiting are thrown away: one keypress is enough to
        // end the wait, and keys_left must be false nevertheless.
        PushKey(m, 0x3920);
    });
    fixture::RunOnMachine(*v.machine, [&](Machine& m) {
        PackDirectory pack;
        ReadPackDirectory(m, pack);
        // The hook runs on the machine just before the picture, for tests that need a screen
        // already in use.
        if (before) before(m, d);
        // picture_mode goes both ways: it tells ShowPicture which mode is set and comes back with
        // the one the picture was given.
        ShowPicture(m, d, pack, name, colour, shown.picture_mode);
        shown.dac_after = DacPalette(m);
        shown.video_mode = CurrentVideoMode(m);
        shown.keys_left = KeyPressed(m);
        if (shown.video_mode == 0x13) {
            const auto screen = SegmentMemory(m, 0xA000);
            shown.screen.assign(screen.begin(), screen.begin() + 64000);
        } else {
            const auto memory = VideoMemory(m);
            // The copy is sized for mode 101h; in mode 100h the visible page is only its first 400
            // rows.
            shown.screen.assign(memory.begin(), memory.begin() + 640 * 480);
        }
    });
    return shown;
}

std::vector<uint8_t> Pattern(uint16_t width, uint16_t height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
    // Values run from 1 to 1 + 180 + 2 = 183 and are never 0, so picture pixels cannot be mistaken
    // for black margin.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(1 + (i % 7) * 30 + (i / width) % 3);
    return pixels;
}

// offset is the black margin on the left, (screen_width - width) / 2: 400 pixels in 640 give 120.
// A picture wider than the screen has 0.
struct ModeCase {
    const char* name;
    uint16_t width, height;
    uint8_t picture_mode;
    uint16_t video_mode;
    int screen_width;
    int offset;
};

class PictureModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(PictureModeTest, PicksTheModeAndCentresHorizontally) {
    const ModeCase& c = GetParam();
    const auto pixels = Pattern(c.width, c.height);
    Viewer v = MakeViewer(c.name, {{"P.PCX", fixture::EncodePcx(c.width, c.height, pixels, GreyRamp())}});
    const Shown shown = Show(v, "P.PCX");
    EXPECT_EQ(shown.picture_mode, c.picture_mode);
    EXPECT_EQ(shown.video_mode, c.video_mode);
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.screen_width; ++x) {
            const bool inside = x >= c.offset && x < c.offset + c.width;
            // A 700-pixel row is still indexed with its full width here, so a viewer that let the
            // cut part run into the next row would fail from row 1 on.
            const uint8_t expected = inside ? pixels[y * c.width + x - c.offset] : 0;
            ASSERT_EQ(shown.screen[y * c.screen_width + x], expected) << x << "," << y;
        }
    }
    EXPECT_FALSE(shown.keys_left);
    // The palette is left black when ShowPicture returns, though the pixels are still in memory.
    for (uint8_t b : shown.dac_after) ASSERT_EQ(b, 0);
    EXPECT_EQ(shown.dac_while_shown[0], 0);
    EXPECT_EQ(shown.dac_while_shown[3 * 200], 50);  // 200 / 4
}

// Up to 320x200 goes to mode 13h. Beyond that in either direction the picture gets 100h, and more
// than 400 rows get 101h.
INSTANTIATE_TEST_SUITE_P(
    Sizes, PictureModeTest,
    ::testing::Values(ModeCase{"Full13h", 320, 200, kPictureMode13h, 0x13, 320, 0},
                      ModeCase{"Narrow13h", 300, 200, kPictureMode13h, 0x13, 320, 10},
                      ModeCase{"Wide100h", 640, 400, kPictureMode100h, 0x100, 640, 0},
                      ModeCase{"Middle100h", 400, 300, kPictureMode100h, 0x100, 640, 120},
                      ModeCase{"Tall320", 320, 240, kPictureMode100h, 0x100, 640, 160},
                      ModeCase{"Tall101h", 640, 480, kPictureMode101h, 0x101, 640, 0},
                      // Each row cut at 640, the rest of it skipped: no row starts with the
                      // end of the one before.
                      ModeCase{"WiderThan640IsCut", 700, 100, kPictureMode100h, 0x100, 640, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShowPicture, OddXmaxShowsThePaddingByte) {
    // Xmax = 318: the rows are 320 bytes, the last one of each a pixel too.
    std::vector<uint8_t> data;
    // Each row is coded as 63 pixels of 7, then 4 x 63 = 252 of 8, then 5 of 9: 320 bytes, one
    // more than the 319 pixels that Xmax 318 stands for.
    for (int y = 0; y < 2; ++y) {
        data.push_back(192 + 63);
        data.push_back(7);
        for (int i = 0; i < 4; ++i) {
            data.push_back(192 + 63);
            data.push_back(8);
        }
        data.push_back(192 + 5);
        data.push_back(9);
    }
    Viewer v = MakeViewer("odd", {{"P.PCX", RawPcx(318, 1, data, GreyRamp())}});
    const Shown shown = Show(v, "P.PCX");
    EXPECT_EQ(shown.video_mode, 0x13);
    EXPECT_EQ(shown.screen[0], 7);
    EXPECT_EQ(shown.screen[318], 9);
    EXPECT_EQ(shown.screen[319], 9);
    // The second row starts again with 7, so the padding byte was taken as part of the first.
    EXPECT_EQ(shown.screen[320], 7);
}

TEST(ShowPicture, RunLengthCodes) {
    // One row of 66 pixels: C0h alone is colour 192; C1h C0h one pixel of 192; FFh 05h 63 of 5;
    // then 1 and the padding 2.
    const std::vector<uint8_t> data = {0xC0, 0xC1, 0xC0, 0xFF, 0x05, 0x01};
    // The codes give 1 + 1 + 63 + 1 = 66 pixels, exactly one row. An even width needs no padding.
    Viewer v = MakeViewer("rle", {{"P.PCX", RawPcx(65, 0, data, GreyRamp())}});
    const Shown shown = Show(v, "P.PCX");
    const int left = (320 - 66) / 2;
    EXPECT_EQ(shown.screen[left], 192);
    EXPECT_EQ(shown.screen[left + 1], 192);
    for (int i = 2; i < 65; ++i) ASSERT_EQ(shown.screen[left + i], 5) << i;
    EXPECT_EQ(shown.screen[left + 65], 1);
}

TEST(ShowPicture, RunsCrossRowEndsAndChunkBoundaries) {
    // 64-pixel rows; a run marker is the member's byte 4,095, the last of the first chunk: its
    // value is the first byte of the next chunk, and the run goes on into the next row.
    constexpr size_t kWidth = 64;
    std::vector<uint8_t> data;
    // 3,967 pixels are 61 x 64 + 63, so the first pixel of the run ends row 61 and the other five
    // begin row 62. The filler values stay at 100 or below, under C0h, and each byte is therefore
    // one pixel.
    const size_t marker_at = 4095 - 128;  // 61 rows and 63 pixels before it
    while (data.size() < marker_at) data.push_back(static_cast<uint8_t>(1 + data.size() % 100));
    std::vector<uint8_t> expected = data;
    // C6h is a run of 6: the marker lies at offset 4,095 of the member and its value at 4,096.
    data.push_back(0xC6);
    data.push_back(77);
    for (int i = 0; i < 6; ++i) expected.push_back(77);
    while (expected.size() < 63 * kWidth) {
        data.push_back(4);
        expected.push_back(4);
    }
    Viewer v = MakeViewer("chunks", {{"P.PCX", RawPcx(kWidth - 1, 62, data, GreyRamp())}});
    const Shown shown = Show(v, "P.PCX");
    ASSERT_EQ(shown.video_mode, 0x13);
    const size_t left = (320 - kWidth) / 2;
    for (size_t i = 0; i < expected.size(); ++i) {
        // Pixel 3,967, the first of the run, is expected in row 61 at column 128 + 63 = 191.
        ASSERT_EQ(shown.screen[(i / kWidth) * 320 + left + i % kWidth], expected[i]) << i;
    }
}

TEST(ShowPicture, GreyPalette) {
    fixture::Palette8 palette = GreyRamp();
    palette[3 * 9] = 30;
    palette[3 * 9 + 1] = 60;
    palette[3 * 9 + 2] = 91;
    Viewer v = MakeViewer("grey", {{"P.PCX", fixture::EncodePcx(8, 8, Pattern(8, 8), palette)}});
    const Shown shown = Show(v, "P.PCX", false);
    // The mean comes before the cut to six bits: (30 + 60 + 91) / 3 = 60, and 60 / 4 = 15. Cutting
    // first would give 7 + 15 + 22 = 44 and a grey of 14.
    EXPECT_EQ(shown.dac_while_shown[3 * 9], 15);
    EXPECT_EQ(shown.dac_while_shown[3 * 9 + 1], 15);
    EXPECT_EQ(shown.dac_while_shown[3 * 9 + 2], 15);
}

TEST(ShowPicture, SameModeIsNotSetAgainAndKeepsTheRest) {
    const auto pixels = Pattern(400, 300);
    Viewer v = MakeViewer("same_mode", {{"SMALL.PCX", fixture::EncodePcx(400, 300, pixels, GreyRamp())}});
    const Shown shown = Show(v, "SMALL.PCX", true, kPictureMode100h, [](Machine& m, Display& d) {
        ASSERT_EQ(SetVesaMode(m, d.vesa, 0x100, true), 0);
        FillBox(m, d.vesa, 0, 0, 639, 399, 44);
        // Drops the mode set made by this preparation, so that a 4F02h call found later could only
        // be ShowPicture's.
        ClearCallLog(m);
    });
    EXPECT_TRUE(CallsNamed(*v.machine, "int10/4F02").empty());
    // The old colour 44 survives in the left margin and below the 300 picture rows: without a mode
    // set nothing clears the screen, and only the picture's own pixels are written.
    EXPECT_EQ(shown.screen[0], 44);
    EXPECT_EQ(shown.screen[120], pixels[0]);
    EXPECT_EQ(shown.screen[350 * 640 + 300], 44);
}

TEST(ShowPicture, AMissingMemberEndsTheProgramWithoutTouchingTheScreen) {
    Viewer v = MakeViewer("missing", {{"P.PCX", fixture::EncodePcx(8, 8, Pattern(8, 8), GreyRamp())}});
    uint8_t picture_mode = 0;
    const RunOutcome outcome = fixture::RunOnMachine(*v.machine, [&](Machine& m) {
        PackDirectory pack;
        ReadPackDirectory(m, pack);
        Display d;
        ClearCallLog(m);
        // The pack holds P.PCX; the lower-case name is not found, since names are matched with
        // their case. The program ends inside this call, before a mode is set or picture_mode is
        // changed.
        ShowPicture(m, d, pack, "p.pcx", true, picture_mode);
        ADD_FAILURE() << "ShowPicture returned";
    });
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(CurrentVideoMode(*v.machine), 3);
    EXPECT_TRUE(CallsNamed(*v.machine, "int10/00").empty());
    EXPECT_EQ(picture_mode, 0);
}

TEST(ShowPicture, AMemberCutShortKeepsWhatTheScreenHeld) {
    auto pcx = fixture::EncodePcx(640, 400, Pattern(640, 400), GreyRamp());
    // The header survives, so the mode is still chosen from the full size. The 2,872 data bytes
    // left could fill 141 rows at most, even as runs of 63, and row 399 stays out of reach.
    pcx.resize(3000);
    Viewer v = MakeViewer("short", {{"P.PCX", pcx}});
    const Shown shown = Show(v, "P.PCX");
    EXPECT_EQ(shown.video_mode, 0x100);
    EXPECT_EQ(shown.screen[399 * 640], 0);
    for (uint8_t b : shown.dac_while_shown) ASSERT_EQ(b, 0);  // no palette after the data
}

TEST(ShowPicture, ALeftClickEndsTheWaitWhenThereIsAMouse) {
    Viewer v = MakeViewer("click", {{"P.PCX", fixture::EncodePcx(8, 8, Pattern(8, 8), GreyRamp())}});
    // No key is scheduled, so only this click at 100 ms can end the wait; the time taken inside
    // the run shows that it did.
    ScheduleHostWork(*v.machine, 100'000, [](Machine& m) { SetHostButtons(m, true, false); });
    uint32_t ended_ms = 0;
    fixture::RunOnMachine(*v.machine, [&](Machine& m) {
        PackDirectory pack;
        ReadPackDirectory(m, pack);
        Display d;
        d.mouse_present = true;
        uint8_t picture_mode = 0;
        ShowPicture(m, d, pack, "P.PCX", true, picture_mode);
        ended_ms = MachineTimeMs(m);
    });
    EXPECT_GE(ended_ms, 100u);
    EXPECT_LT(ended_ms, 200u);
}

}  // namespace
}  // namespace tn15
