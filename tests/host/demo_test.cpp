// The demo program as an executable: a headless tour of its screens, and under Xvfb the window
// host showing a frame, taking keys and clicks, and leaving in order on SIGTERM.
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
int RunDemoUnderXvfb(const TempDir& dir, const std::string& input) {
    return xvfb::RunInWindow(dir.path,
                             Quoted(TN_DEMO_EXE) + " --scale 1 --dir " + Quoted(dir.path.string()) + " --shots " +
                                 Quoted(dir.path.string()),
                             "^tn_demo$", input);
}

TEST(Demo, WindowShowsAFrameAndTakesKeysAndClicks) {
    if (!xvfb::HaveXvfbAndXdotool()) GTEST_SKIP() << "Xvfb or xdotool missing";
    TempDir dir;
    // A 640x480 window shows the 720x400 text screen on all of it: window pixel 100,100 is
    // frame pixel 112,83, cell 12,5.
    const int code = RunDemoUnderXvfb(dir, "xdotool mousemove --window $wid 100 100\n"
                                           "xdotool key a\n"
                                           "sleep 0.3\n"
                                           "xdotool mousedown 1; sleep 0.2; xdotool mouseup 1\n"
                                           "xdotool key ctrl+F3 F12\n"
                                           "sleep 0.3\n"
                                           "xdotool key Escape");
    ASSERT_EQ(code, 0);
    EXPECT_EQ(ReadFile(dir.path / "DEMO.LOG"), "key 0061\r\nclick left 12 5\r\nkey 6000\r\nkey 001B\r\nleave\r\n");
    int width = 0, height = 0;
    EXPECT_EQ(PixelAt(dir.path / "tn_demo-0001.png", 0, 0, width, height), 0x0000AAu);
    EXPECT_EQ(width, 720);
    EXPECT_EQ(height, 400);
}

TEST(Demo, SigtermMakesTheWindowedProgramLeaveInOrder) {
    if (!xvfb::HaveXvfbAndXdotool()) GTEST_SKIP() << "Xvfb or xdotool missing";
    TempDir dir;
    ASSERT_EQ(RunDemoUnderXvfb(dir, "kill -TERM $pid"), 0);
    EXPECT_EQ(ReadFile(dir.path / "DEMO.LOG"), "leave requested\r\n");
}

}  // namespace
