// tn15b in a window under Xvfb: the wheel scrolls an article as the cursor keys do. The sample
// issue's foreword, three notches down and three Up keys back, three notches up and three Down
// keys back, each compared with the window's own screenshots (F12).
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/host/test_files.h"
#include "tests/support/under_xvfb.h"

namespace tn15b_test {
namespace {

namespace fs = std::filesystem;
using xvfb::Quoted;

TEST(Window, TheWheelScrollsAnArticleLineByLine) {
    if (!xvfb::HaveXvfbAndXdotool()) GTEST_SKIP() << "Xvfb or xdotool missing";
    if (!fs::exists(TN_PACK_FILE)) GTEST_SKIP() << "no sample pack " << TN_PACK_FILE;
    const TempDir temp;
    const fs::path& dir = temp.path;
    fs::copy_file(TN_PACK_FILE, dir / "TN15.DAT");
    fs::create_directory(dir / "shots");
    // Colour, no VGA (no title picture), the first character set: no question is asked.
    const std::string program = Quoted(TN15B_EXE) + " --scale 1 --dir " + Quoted(dir.string()) + " --shots " +
                                Quoted((dir / "shots").string()) + " S N 1 >/dev/null";
    // shot: a screenshot of what the window shows, once the file is there. until_differs FILE and
    // until_same FILE: screenshots until one differs from FILE (or is the same), at most for 5 s.
    const std::string helpers =
        "cd " + Quoted((dir / "shots").string()) + "\n"
        "shot() {\n"
        "  n=$(ls | wc -l); xdotool key F12\n"
        "  for i in $(seq 100); do [ $(ls | wc -l) -gt $n ] && break; sleep 0.05; done\n"
        "  ls | sort | tail -n 1\n"
        "}\n"
        "until_differs() { for i in $(seq 50); do s=$(shot); cmp -s $s $1 || { echo $s; return 0; }; done; exit 95; }\n"
        "until_same() { for i in $(seq 50); do s=$(shot); cmp -s $s $1 && return 0; done; exit 96; }\n";
    const std::string input = helpers +
        "xdotool mousemove --window $wid 300 300\n"
        "menu=$(shot); xdotool key Return; top=$(until_differs $menu)\n"
        "xdotool click --repeat 3 5; down=$(until_differs $top)\n"
        "xdotool key Up Up Up; until_same $top\n"
        "xdotool key Down Down Down; until_same $down\n"
        "xdotool click --repeat 3 4; until_same $top\n"
        "xdotool key Escape; until_same $menu\n"
        "xdotool key Escape\n" + xvfb::ExpectEndWithin(5);
    EXPECT_EQ(xvfb::RunInWindow(dir, program, "^Tavir Nolke XV", input), 0);
}

}  // namespace
}  // namespace tn15b_test
