// tn15b in a window under Xvfb: the wheel scrolls an article as the cursor keys do. The sample
// issue's foreword, three notches down and three Up keys back, three Down keys and three notches
// up back, followed by the status line's line number.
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
    // Colour, no VGA (no title picture), the first character set: no question is asked.
    const std::string program =
        Quoted(TN15B_EXE) + " --scale 1 --dir " + Quoted(dir.string()) + " S N 1 >/dev/null";
    const std::string input =
        "xdotool mousemove --window $wid 300 300\n"
        "settled\n"
        "step 'xdotool key Return' 'Sor:    1 '\n"
        "step 'xdotool click --repeat 3 5' 'Sor:    4 '\n"
        "step 'xdotool key Up Up Up' 'Sor:    1 '\n"
        "step 'xdotool key Down Down Down' 'Sor:    4 '\n"
        "step 'xdotool click --repeat 3 4' 'Sor:    1 '\n"
        "xdotool key Escape; settled\n"
        "xdotool key Escape\n" +
        xvfb::ExpectEndWithin(5);
    EXPECT_EQ(xvfb::RunInWindow(dir, program, "^Tavir Nolke XV", input), 0);
}

}  // namespace
}  // namespace tn15b_test
