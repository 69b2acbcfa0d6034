// The demo program as an executable: a headless tour of its screens, and under Xvfb the window
// host showing a frame, taking keys and clicks, and leaving in order on SIGTERM and SIGHUP.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "png_read.h"
#include "test_files.h"
#include "tests/support/under_xvfb.h"

namespace fs = std::filesystem;

namespace {

using xvfb::Quoted;
using xvfb::RunShell;

uint32_t PixelAt(const fs::path& png, int x, int y, int& width, int& height) {
    PngPicture picture;
    if (!ReadPng(png.string(), picture)) return 0xDEADBEEF;
    width = picture.width;
    height = picture.height;
    return picture.rgb[static_cast<size_t>(y) * picture.width + x];
}

TEST(Demo, HeadlessTourOfEveryScreen) {
    TempDir dir;
    WriteFile(dir.path / "tour.txt",
              "# the demo's screens in turn\n"
              "wait 200\nscreenshot text.png\nkey a\nmouse 10 20\nclick left\nwait 100\ntextdump text.txt\n"
              "key Enter\nwait 100\nscreenshot 13h.png\n"
              "key Enter\nwait 100\nscreenshot page0.png\nkey Space\nwait 100\nscreenshot page1.png\n"
              "key Enter\nwait 100\nscreenshot 101h.png\nkey Esc\n");
    const std::string command = Quoted(TN_DEMO_EXE) + " --script " + Quoted((dir.path / "tour.txt").string()) +
                                " --dir " + Quoted(dir.path.string());
    ASSERT_EQ(RunShell(command), 0);

    EXPECT_EQ(ReadFile(dir.path / "DEMO.LOG"),
              "key 0061\r\nclick left 10 20\r\nkey 000D\r\nkey 000D\r\nkey 0020\r\nkey 000D\r\nkey 001B\r\nleave\r\n");
    const std::string dump = ReadFile(dir.path / "text.txt");
    EXPECT_NE(dump.find("Árvíztűrő tükörfúrógép"), std::string::npos);
    EXPECT_NE(dump.find("Last key: 0061"), std::string::npos);
    EXPECT_NE(dump.find("Mouse: column 10 row 20 buttons 0"), std::string::npos);

    struct Shot {
        const char* file;
        int width, height;
        int x, y;
        uint32_t rgb;
    };
    const Shot shots[] = {
        {"text.png", 720, 400, 0, 0, 0x0000AA},     // blue background of attribute 17h
        {"13h.png", 320, 200, 40, 40, 0xFFFFFF},    // the white frame
        {"page0.png", 640, 400, 30, 30, 0xFF0000},  // red mark of page 0
        {"page1.png", 640, 400, 30, 30, 0x00FF00},  // green mark of page 1 after the flip
        {"101h.png", 640, 480, 0, 0, 0xFFFFFF},
    };
    for (const Shot& shot : shots) {
        int width = 0, height = 0;
        EXPECT_EQ(PixelAt(dir.path / shot.file, shot.x, shot.y, width, height), shot.rgb) << shot.file;
        EXPECT_EQ(width, shot.width) << shot.file;
        EXPECT_EQ(height, shot.height) << shot.file;
    }
}

// Starts the demo in a window on an X server of its own, waits for its window and runs `input`.
// `environment` goes before the command line (VARIABLE=value ...); standard error goes to
// stderr.txt.
int RunDemoUnderXvfb(const TempDir& dir, const std::string& input, const std::string& environment = "",
                     const std::string& options = "--scale 1") {
    return xvfb::RunInWindow(dir.path,
                             environment + " " + Quoted(TN_DEMO_EXE) + " " + options + " --dir " + Quoted(dir.path.string()) +
                                 " --shots " + Quoted(dir.path.string()) + " 2>" +
                                 Quoted((dir.path / "stderr.txt").string()),
                             "^tn_demo$", input);
}

TEST(Demo, WindowShowsAFrameAndTakesKeysAndClicks) {
    if (!xvfb::HaveXvfbAndXdotool()) GTEST_SKIP() << "Xvfb or xdotool missing";
    TempDir dir;
    // A 640x480 window shows the 720x400 text screen on all of it: window pixel 100,100 is
    // frame pixel 112,83, cell 12,5.
    const int code = RunDemoUnderXvfb(dir, "step 'xdotool mousemove --window $wid 100 100' 'column 12 row  5'\n"
                                           "step 'xdotool key a' 'Last key: 0061'\n"
                                           "step 'xdotool mousedown 1' 'buttons 1'\n"
                                           "step 'xdotool mouseup 1' 'buttons 0'\n"
                                           "step 'xdotool key ctrl+F3' 'Last key: 6000'\n"
                                           "step 'xdotool key F12' 'notice screenshot saved: tn_demo-0001.png'\n"
                                           "tn_until test -s " + Quoted((dir.path / "tn_demo-0001.png").string()) + "\n"
                                           "step 'xdotool key F11' 'notice muted (F11: sound on)'\n"
                                           "step 'xdotool key F11' 'notice sound on'\n"
                                           "xdotool key Escape");
    ASSERT_EQ(code, 0);
    EXPECT_EQ(ReadFile(dir.path / "DEMO.LOG"), "key 0061\r\nclick left 12 5\r\nkey 6000\r\nkey 001B\r\nleave\r\n");
    int width = 0, height = 0;
    EXPECT_EQ(PixelAt(dir.path / "tn_demo-0001.png", 0, 0, width, height), 0x0000AAu);
    EXPECT_EQ(width, 720);
    EXPECT_EQ(height, 400);
}

// Desktops take Ctrl+F1..F10 and Alt+F1..F10 (Alt+F4 closes the window): Alt with a digit, and
// Ctrl+F or Ctrl+G then a digit stand for them. Esc takes a prefix back; another key goes as itself.
TEST(Demo, WindowFallbackKeysStandForTheFunctionKeys) {
    if (!xvfb::HaveXvfbAndXdotool()) GTEST_SKIP() << "Xvfb or xdotool missing";
    TempDir dir;
    const int code = RunDemoUnderXvfb(dir, "xdotool mousemove --window $wid 100 100\n"
                                           "step 'xdotool key alt+1 alt+0 ctrl+f 3 ctrl+g 0 ctrl+f Escape a ctrl+g x' "
                                           "'Last key: 0078'\n"
                                           "xdotool key Escape");
    ASSERT_EQ(code, 0);
    EXPECT_EQ(ReadFile(dir.path / "DEMO.LOG"),
              "key 6800\r\nkey 7100\r\nkey 6000\r\nkey 7100\r\nkey 0061\r\nkey 0078\r\nkey 001B\r\nleave\r\n");
}

// A press and a release that arrive together (a touchpad tap, xdotool's click) are held apart
// long enough for the polling program to see the button down.
TEST(Demo, WindowHoldsAClickThatArrivesInOnePiece) {
    if (!xvfb::HaveXvfbAndXdotool()) GTEST_SKIP() << "Xvfb or xdotool missing";
    TempDir dir;
    // A click is seen as the button down, then up: the log keeps every frame the window showed.
    const int code = RunDemoUnderXvfb(dir, "step 'xdotool mousemove --window $wid 100 100' 'column 12 row  5'\n"
                                           "mark; xdotool click 1; seen 'buttons 1'; seen 'buttons 0'\n"
                                           "mark; xdotool click 3; seen 'buttons 2'; seen 'buttons 0'\n"
                                           "xdotool key Escape");
    ASSERT_EQ(code, 0);
    EXPECT_EQ(ReadFile(dir.path / "DEMO.LOG"), "click left 12 5\r\nclick right 12 5\r\nkey 001B\r\nleave\r\n");
}

// Without a display the window host says so and ends with code 2, instead of running on SDL's
// off-screen driver where nobody sees it; that driver is taken when SDL_VIDEODRIVER asks for it.
// Without a sound device it says once that it runs without sound, and nothing else.
TEST(Demo, WindowWithoutADisplayOrASoundDevice) {
    TempDir dir;
    const std::string demo = Quoted(TN_DEMO_EXE) + " --dir " + Quoted(dir.path.string());
    const std::string err = " 2>" + Quoted((dir.path / "stderr.txt").string());
    EXPECT_EQ(RunShell("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 10 " + demo + err), 2);
    const std::string complaint = ReadFile(dir.path / "stderr.txt");
    EXPECT_NE(complaint.find("tn_demo: there is no display"), std::string::npos) << complaint;
    EXPECT_EQ(complaint.find('\n'), complaint.size() - 1) << complaint;

    // SDL's off-screen driver keeps allocations until exit, as the X client libraries do.
    const std::string offscreen = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
                                  "env -u DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy TN_WINDOW_FRAMES=" +
                                  Quoted((dir.path / "frames.log").string()) + " " + demo + err +
                                  " & pid=$!; i=0; until [ -s " + Quoted((dir.path / "frames.log").string()) +
                                  " ] || [ $i -ge 400 ]; do sleep 0.025; i=$((i+1)); done; kill -TERM $pid; wait $pid";
    EXPECT_EQ(RunShell("timeout 20 sh -c " + Quoted(offscreen)), 0);
    EXPECT_EQ(ReadFile(dir.path / "DEMO.LOG"), "leave requested\r\n");
    EXPECT_EQ(ReadFile(dir.path / "stderr.txt"), "");

    if (!xvfb::HaveXvfbAndXdotool()) GTEST_SKIP() << "Xvfb or xdotool missing";
    // ALSA without a configuration has no device, and its library complains at length.
    WriteFile(dir.path / "asound.conf", "");
    ASSERT_EQ(RunDemoUnderXvfb(dir, "xdotool key --window $wid Escape",
                               "SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH=" + Quoted((dir.path / "asound.conf").string())),
              0);
    const std::string without_sound = ReadFile(dir.path / "stderr.txt");
    EXPECT_NE(without_sound.find("running without sound"), std::string::npos) << without_sound;
    EXPECT_EQ(without_sound.find('\n'), without_sound.size() - 1) << without_sound;
}

// The X server of these tests has no window manager: full screen is the window's own to carry
// out, at once, and the program's pointer follows to where the host pointer now is without the
// mouse moving. A scale larger than the screen is lowered to what fits (on this 1280x1024
// screen, with room for a title bar, that is 1).
TEST(Demo, WindowFullScreenWithoutAWindowManagerAndScaleThatFits) {
    if (!xvfb::HaveXvfbAndXdotool()) GTEST_SKIP() << "Xvfb or xdotool missing";
    TempDir dir;
    // The 640x480 window sits at 320,272 of the 1280x1024 screen: its pixel 100,100 is screen
    // pixel 420,372, which in full screen (the text screen at 1280x960 from row 32) is frame pixel
    // 236,141, cell 26,8.
    const std::string geometry = Quoted((dir.path / "geometry.txt").string());
    ASSERT_EQ(RunDemoUnderXvfb(dir, "step 'xdotool mousemove --window $wid 100 100' 'column 12 row  5'\n"
                                    "step 'xdotool key alt+Return' 'column 26 row  8'\n"
                                    "xdotool getwindowgeometry $wid >" + geometry + "\n"
                                    "xdotool key F12\n"
                                    "tn_until test -s " + Quoted((dir.path / "tn_demo-0001.png").string()) + "\n"
                                    "xdotool key Escape"),
              0);
    EXPECT_NE(ReadFile(dir.path / "geometry.txt").find("Geometry: 1280x1024"), std::string::npos)
        << ReadFile(dir.path / "geometry.txt");
    // The mouse driver's text cursor inverts its cell: the box's blue background turns brown.
    int width = 0, height = 0;
    EXPECT_EQ(PixelAt(dir.path / "tn_demo-0001.png", 26 * 9 + 1, 8 * 16 + 1, width, height), 0xAA5500u);
    EXPECT_EQ(PixelAt(dir.path / "tn_demo-0001.png", 12 * 9 + 1, 5 * 16 + 1, width, height), 0x0000AAu);

    TempDir large;
    ASSERT_EQ(RunDemoUnderXvfb(large,
                               "xdotool getwindowgeometry $wid >" + Quoted((large.path / "geometry.txt").string()) +
                                   "\nxdotool key --window $wid Escape",
                               "", "--scale 8"),
              0);
    EXPECT_NE(ReadFile(large.path / "geometry.txt").find("Geometry: 640x480"), std::string::npos)
        << ReadFile(large.path / "geometry.txt");
    EXPECT_EQ(ReadFile(large.path / "stderr.txt"), "tn_demo: --scale 8 does not fit the screen; using 1\n");
}

TEST(Demo, SigtermAndSighupMakeTheWindowedProgramLeaveInOrder) {
    if (!xvfb::HaveXvfbAndXdotool()) GTEST_SKIP() << "Xvfb or xdotool missing";
    for (const char* sig : {"TERM", "HUP"}) {
        SCOPED_TRACE(sig);
        TempDir dir;
        ASSERT_EQ(RunDemoUnderXvfb(dir, std::string("kill -") + sig + " $pid"), 0);
        EXPECT_EQ(ReadFile(dir.path / "DEMO.LOG"), "leave requested\r\n");
    }
}

}  // namespace
