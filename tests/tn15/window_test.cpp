// tn15 in a window under Xvfb: the last screen a program ends with stays for the reader, the
// farewell screen closes the window at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/host/test_files.h"
#include "tests/support/fixture_issue.h"
#include "tests/support/under_xvfb.h"

namespace tn15_test {
namespace {

namespace fs = std::filesystem;
using xvfb::Quoted;

// A directory of its own for each run, with the fixture issue: runs of the suite side by side
// never share one.
struct IssueDir : TempDir {
    IssueDir() { fixture::WriteIssue(path, fixture::IssueMembers()); }
};

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream out;
    out << in.rdbuf();
    return out.str();
}

int RunTn15InWindow(const fs::path& dir, const std::string& input) {
    const std::string program = Quoted(TN15_EXE) + " --scale 1 --machine no-adlib --seed 4 --dir " +
                                Quoted(dir.string()) + " >" + Quoted((dir / "stdout.txt").string());
    return xvfb::RunInWindow(dir, program, "^Tavir Nolke XV", "xdotool mousemove --window $wid 100 100\n" + input);
}

TEST(Window, KeepsTheLastScreenOfAProgramThatEndedByItself) {
    if (!xvfb::HaveXvfbAndXdotool()) GTEST_SKIP() << "Xvfb or xdotool missing";
    const IssueDir issue;
    const fs::path& dir = issue.path;
    // After "N" the program has ended; the window is still there and says so, until a key.
    const int code = RunTn15InWindow(dir,
                                     "mark; xdotool key n\n"
                                     "title_has ended\n"
                                     "seen 'notice The program has ended: a key or a click closes the window.'\n"
                                     "kill -0 $pid || exit 92\n"
                                     "xdotool getwindowname $wid >" + Quoted((dir / "title.txt").string()) + "\n"
                                     "xdotool key space\n" + xvfb::ExpectEndWithin(5));
    ASSERT_EQ(code, 0);
    EXPECT_NE(Slurp(dir / "title.txt").find("ended"), std::string::npos) << Slurp(dir / "title.txt");
    EXPECT_NE(Slurp(dir / "stdout.txt").find("Akkor próbáld a TN15B.EXE-t!\n"), std::string::npos);
}

TEST(Window, ClosesAtOnceAfterTheFarewellScreen) {
    if (!xvfb::HaveXvfbAndXdotool()) GTEST_SKIP() << "Xvfb or xdotool missing";
    const IssueDir issue;
    const fs::path& dir = issue.path;
    // Enter to the question; the title picture in its graphics mode, drawn; a key for it (again while no
    // frame follows: the picture forgets keys typed before it waits; the menu ignores Space); the
    // menu drawn, Esc in it, then the farewell screen's own key until the program has ended: the
    // window must never stay with a title saying so.
    const int code = RunTn15InWindow(dir,
                                     "mark; xdotool key Return; seen_mode '1[0-9A-F]*'; settled\n"
                                     "for i in $(seq 10); do\n"
                                     "  mark; xdotool key space; tn_n=0\n"
                                     "  until tn_has_frame || [ $tn_n -ge 20 ]; do sleep 0.025; tn_n=$((tn_n + 1)); done\n"
                                     "  tn_has_frame && break\n"
                                     "done\n"
                                     "settled\n"
                                     "xdotool key Escape\n"
                                     "for i in $(seq 30); do\n"
                                     "  kill -0 $pid 2>/dev/null || break\n"
                                     "  xdotool getwindowname $wid 2>/dev/null | grep -q ended && { kill $pid; exit 93; }\n"
                                     "  mark; xdotool key Return\n"
                                     "  tn_n=0; until tn_has_frame || ! kill -0 $pid 2>/dev/null || [ $tn_n -ge 20 ]; do\n"
                                     "    sleep 0.025; tn_n=$((tn_n + 1)); done\n"
                                     "done\n" +
                                         xvfb::ExpectEndWithin(1));
    ASSERT_EQ(code, 0);
    EXPECT_NE(Slurp(dir / "stdout.txt").find("Exiting...\n"), std::string::npos);
}

// Started from a menu without a pack, the program ends at once: the reason is not only on standard
// error, which nobody sees there, but in a message box that stays until it is answered.
TEST(Window, ShowsWhyTheProgramEndedBeforeItCloses) {
    if (!xvfb::HaveXvfbAndXdotool()) GTEST_SKIP() << "Xvfb or xdotool missing";
    const TempDir dir;
    const std::string program = Quoted(TN15_EXE) + " --scale 1 --machine no-adlib --dir " + Quoted(dir.path.string()) +
                                " 2>" + Quoted((dir.path / "stderr.txt").string());
    // SDL names its message box in a way xdotool does not read; xwininfo does.
    const int code = xvfb::RunInWindow(dir.path, program, "^Tavir Nolke XV",
                                       "tn_box() { xwininfo -root -tree | grep -q '\"tn15 - message\"'; }\n"
                                       "tn_until tn_box\n"
                                       "kill -0 $pid || exit 92\n"
                                       "box=$(xwininfo -root -tree | awk '/\"tn15 - message\"/ {print $1}')\n"
                                       "xdotool windowfocus --sync $box key Return\n" + xvfb::ExpectEndWithin(5),
                                       false);
    ASSERT_EQ(code, 0);
    EXPECT_NE(Slurp(dir.path / "stderr.txt").find("TN15.DAT is missing"), std::string::npos)
        << Slurp(dir.path / "stderr.txt");
}

// A second instance in a folder says so where its reader looks, the window's title, and not only
// on standard error.
TEST(Window, TitleSaysTheFolderIsInUse) {
    if (!xvfb::HaveXvfbAndXdotool() || xvfb::RunShell("command -v flock >/dev/null") != 0)
        GTEST_SKIP() << "Xvfb, xdotool or flock missing";
    const IssueDir issue;
    const fs::path& dir = issue.path;
    // flock(1) holds the lock as the first instance would.
    const std::string program = "flock " + Quoted((dir / ".tn15.lock").string()) + " " + Quoted(TN15_EXE) +
                                " --scale 1 --machine no-adlib --seed 4 --dir " + Quoted(dir.string()) + " 2>" +
                                Quoted((dir / "stderr.txt").string());
    const int code = xvfb::RunInWindow(dir, program, "^Tavir Nolke XV",
                                       "title_has 'folder in use by another tn15, settings not saved'\n"
                                       "xdotool getwindowname $wid >" + Quoted((dir / "title.txt").string()) + "\n"
                                       "xdotool key n\n"
                                       "title_has ended\n"
                                       "xdotool key space\n" + xvfb::ExpectEndWithin(5));
    ASSERT_EQ(code, 0) << Slurp(dir / "title.txt");
    EXPECT_NE(Slurp(dir / "stderr.txt").find("is in use by another tn15"), std::string::npos)
        << Slurp(dir / "stderr.txt");
}

// A display that is not there is named as the reader set it, not by the console driver SDL tries
// after it, and the run ends as a host error.
TEST(Window, NamesTheDisplayItCannotOpen) {
    // A console that KMS could draw on would take the window instead of failing.
    if (fs::exists("/dev/dri/card0")) GTEST_SKIP() << "a KMS console is there";
    int number = 4711;
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(number))) ++number;
    const std::string display = ":" + std::to_string(number);
    const TempDir dir;
    const int code = xvfb::RunShell("env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=" + display +
                                    " ASAN_OPTIONS=detect_leaks=0 " + Quoted(TN15_EXE) + " --dir " +
                                    Quoted(dir.path.string()) + " 2>" + Quoted((dir.path / "stderr.txt").string()));
    EXPECT_EQ(code, 2);
    EXPECT_EQ(Slurp(dir.path / "stderr.txt"),
              "tn15: cannot open display " + display + " (--headless runs without a display)\n");
}

}  // namespace
}  // namespace tn15_test
