/*
 * Tests the article reader from outside, by running the whole program on a script of keys, mouse
 * actions and waits and then examining what it left behind. A test writes its settings, and if
 * needed a bookmark file, into a run directory before the run. The script walks from the main menu
 * into an article and takes text dumps or screenshots at chosen moments; the checks read those,
 * the saved files, the exit code or the logged calls. Within one script the position carries over
 * from step to step, so the expected line numbers depend on everything sent before. Two small
 * tests at the end call the percentage and picture lookups directly.
 */
#include <gtest/gtest.h>

#include "pack/content_table.h"
#include "tests/tn15b/fixture.h"
#include "tests/tn15b/settings_fixture.h"
#include "tn15b/article_reader.h"

namespace tn15b_test {
namespace {

constexpr int kBarAttribute = 11;  // colour default of the status line

// Takes one-based screen cells, as the dump helpers do, and turns them into the zero-based ones of
// the script. It only moves the pointer; the click is a separate command.
std::string Mouse(int column, int row) {
    return "mouse " + std::to_string(column - 1) + " " + std::to_string(row - 1) + "\n";
}

std::string Keys(const std::string& name, int times) { return Repeat("key " + name + "\n", times); }

// Columns 64 to 67 of row 25 hold the number of the top line, right-aligned, so expected values
// need their leading blanks.
std::string LinePosition(const TextScreen& s) { return s.Text(25, 64, 67); }
std::string Percentage(const TextScreen& s) { return s.Text(25, 74, 76); }

// From the main menu: item 1 (BEVEZETO.DAT with its picture) is row 1, item 2 (CREDITS.DAT,
// 123 lines) row 2; item 11 (a story of 10 lines) is the first row of menu 2.
const std::string kOpenIntro = "key Enter\nwait 50\n";
// The opening scripts count Down keys from the first menu row, so the highlight has to be there
// when they start.
const std::string kOpenCredits = "key Down\nkey Enter\nwait 50\n";
// Two Downs and Enter open menu 2 from the third row; the second Enter opens the story on its
// first row.
const std::string kOpenStory = "key Down\nkey Down\nkey Enter\nwait 50\nkey Enter\nwait 50\n";

class ReaderTest : public ::testing::Test {
protected:
    // The settings file must exist before the program starts. A test that needs other settings
    // calls UseSettings again before Run, which overwrites it.
    ReaderTest() : dir_("run") { UseSettings(ColourSettings()); }
    void UseSettings(const SettingsBytes& settings) { dir_.Write("TN15B.CFG", ToFile(settings)); }
    RunResult Run(const std::string& script, RunOptions options = {}) {
        // The waits let the program reach its menu before the first key and finish its last action
        // before the run ends.
        return RunTn15b(dir_, "wait 100\n" + script + "wait 100\n", options);
    }
    TestDir dir_;
};

TEST_F(ReaderTest, StatusLineCellsTitleBarAndPage) {
    // Leaving the first article puts the highlight back on its row, the first, so the single Down
    // in the second opening script still reaches the credits.
    const RunResult run = Run(kOpenIntro + "textdump intro.txt\nkey Esc\nwait 50\n" + kOpenCredits + "textdump credits.txt\n");
    const TextScreen intro = run.Dump("intro.txt");
    // The pieces add up to 80 columns, and the mouse tests aim at them: long up arrows in 4 to 9,
    // long down arrows in 16 to 21, double up in 28 and 29, double down in 34 and 35, Vissza in 40
    // to 45, the picture cell in 50 to 54.
    const std::string expected = Utf8(std::string(3, ' ') + std::string(6, '\x18') + std::string(6, ' ') +
                                      std::string(6, '\x19') + std::string(6, ' ') + "\x18\x18" + std::string(4, ' ') +
                                      "\x19\x19" + std::string(4, ' ') + "Vissza" + std::string(4, ' ') +
                                      "\xAEK\x82p\xAF" + std::string(4, ' ') + "Sor:" + std::string(11, ' ') +
                                      std::string(4, ' ') + "%  ");
    // The line number and the percentage are filled in; blank them for the fixed cells.
    const TextScreen& s = intro;
    EXPECT_EQ(LinePosition(s), "   1");
    EXPECT_EQ(Percentage(s), "  0");
    std::string fixed;
    for (int c = 1; c <= 80; ++c) fixed += (c >= 64 && c <= 67) || (c >= 74 && c <= 76) ? " " : s.Cell(25, c);
    EXPECT_EQ(fixed, expected);
    for (int c = 1; c <= 80; ++c) EXPECT_EQ(s.Attribute(25, c), kBarAttribute) << "column " << c;

    const std::string title = Utf8(std::string(AsView(kIssueContent[1].title)));
    EXPECT_EQ(s.Text(1, 1, 16), " Tavir Nolke XV.");
    // The stored title has one byte per screen column, so this length gives the start column. The
    // converted UTF-8 string can be longer and must not be used for that.
    const int length = kIssueContent[1].title.length;
    EXPECT_EQ(s.Text(1, 80 - length, 79), title);
    EXPECT_EQ(s.Cell(1, 80), " ");
    EXPECT_EQ(s.Text(2, 1, 18), "Bevezető sor 1" + std::string(4, ' '));
    EXPECT_EQ(s.Attribute(2, 1), 10) << "article text takes the per-character colours";
    EXPECT_EQ(s.Attribute(2, 2), 2);
    EXPECT_EQ(s.Text(24, 1, 15), "Bevezető sor 23");

    EXPECT_EQ(run.Dump("credits.txt").Text(25, 50, 54), "     ") << "no picture, no «Kép»";
}

TEST_F(ReaderTest, PercentagesOfA123LineArticleAndKeyScrolling) {
    // The top line goes 1, 51 after fifty Downs, 91 after two pages of 20, and 100 after nine more
    // Downs. The next Down reaches 101, the last possible top, since 123 - 23 + 1 = 101.
    const RunResult run = Run(kOpenCredits + "textdump p0.txt\n" + Keys("Down", 50) + "textdump p50.txt\n" +
                              Keys("PgDn", 2) + Keys("Down", 9) + "textdump p99.txt\n" + "key Down\ntextdump p100.txt\n" +
                              "key Down\nkey PgDn\ntextdump limit.txt\nkey Up\ntextdump up.txt\nkey PgUp\n" +
                              "textdump pgup.txt\nkey Home\ntextdump home.txt\nkey End\ntextdump end.txt\n");
    const TextScreen p0 = run.Dump("p0.txt");
    EXPECT_EQ(LinePosition(p0), "   1");
    EXPECT_EQ(Percentage(p0), "  0");
    EXPECT_EQ(p0.Text(2, 1, 5), "Sor 1");
    const TextScreen p50 = run.Dump("p50.txt");
    EXPECT_EQ(LinePosition(p50), "  51");
    EXPECT_EQ(Percentage(p50), " 50");
    EXPECT_EQ(p50.Text(2, 1, 6), "Sor 51");
    const TextScreen p99 = run.Dump("p99.txt");
    EXPECT_EQ(LinePosition(p99), " 100");
    EXPECT_EQ(Percentage(p99), " 99");
    const TextScreen p100 = run.Dump("p100.txt");
    EXPECT_EQ(LinePosition(p100), " 101");
    EXPECT_EQ(Percentage(p100), "100");
    EXPECT_EQ(p100.Text(24, 1, 7), "Sor 123");
    EXPECT_EQ(LinePosition(run.Dump("limit.txt")), " 101");
    EXPECT_EQ(LinePosition(run.Dump("up.txt")), " 100");
    // A page is 20 lines, not the 23 visible ones, so three lines stay in view: 100 - 20 = 80.
    EXPECT_EQ(LinePosition(run.Dump("pgup.txt")), "  80");
    EXPECT_EQ(LinePosition(run.Dump("home.txt")), "   1");
    EXPECT_EQ(LinePosition(run.Dump("end.txt")), " 101");
}

TEST_F(ReaderTest, ShortArticleNeverMovesAndShowsBlanksBelow) {
    // All 10 lines fit on the page, so the only top line is 1. The right click on the long down
    // arrows, which jumps to the end in a long article, has nowhere to go either.
    const RunResult run = Run(kOpenStory + "key Down\nkey End\nkey PgDn\ntextdump story.txt\n" + Mouse(17, 25) +
                              "click right\nwait 50\ntextdump right.txt\n");
    for (const char* name : {"story.txt", "right.txt"}) {
        const TextScreen s = run.Dump(name);
        EXPECT_EQ(LinePosition(s), "   1") << name;
        EXPECT_EQ(Percentage(s), "100") << name;
        EXPECT_EQ(s.Text(2, 1, 9), "Novella 1");
        EXPECT_EQ(s.Text(11, 1, 10), "Novella 10");
        EXPECT_EQ(s.Text(12, 1, 80), std::string(80, ' '));
        EXPECT_EQ(s.Text(24, 1, 80), std::string(80, ' '));
    }
}

TEST_F(ReaderTest, StatusLineCellsScroll) {
    // Top lines along the way: two clicks on the double down arrows give 3, one on the double up
    // arrows gives 2, and the held button scrolls on from there. A right click on the long arrows
    // jumps to the end or the start.
    const RunResult run = Run(kOpenCredits + Mouse(35, 25) + "click left\nwait 20\n" + Mouse(34, 25) +
                              "click left\nwait 20\ntextdump two.txt\n" + Mouse(29, 25) + "click left\nwait 20\n" +
                              "textdump one.txt\n" + Mouse(18, 25) + "press left\nwait 30\nrelease left\nwait 20\n" +
                              "textdump held.txt\n" + Mouse(20, 25) + "click right\nwait 20\ntextdump end.txt\n" +
                              Mouse(5, 25) + "click right\nwait 20\ntextdump top.txt\n" + Mouse(42, 25) +
                              "click left\nwait 50\ntextdump menu.txt\n");
    EXPECT_EQ(LinePosition(run.Dump("two.txt")), "   3") << "one line per click on the double arrows";
    EXPECT_EQ(LinePosition(run.Dump("one.txt")), "   2");
    const int held = std::stoi(LinePosition(run.Dump("held.txt")));
    EXPECT_GT(held, 3) << "the long arrows scroll while the button is held";
    EXPECT_LE(held, 101);
    EXPECT_EQ(LinePosition(run.Dump("end.txt")), " 101");
    EXPECT_EQ(LinePosition(run.Dump("top.txt")), "   1");
    EXPECT_EQ(run.Dump("menu.txt").Text(1, 33, 47), "Tavir Nolke XV.") << "Vissza leaves the reader";
}

TEST_F(ReaderTest, RightClickAboveTheStatusLineLeaves) {
    const RunResult run = Run(kOpenCredits + Mouse(40, 10) + "click right\nwait 50\ntextdump menu.txt\n");
    EXPECT_EQ(run.Dump("menu.txt").Text(1, 65, 79), "F2: Beállítások");
}

TEST_F(ReaderTest, CtrlFSetsBookmarksThatLandInTheBookmarkFile) {
    // The first Esc leaves the reader and the second the main menu, which ends the program
    // normally.
    const RunResult run = Run(kOpenCredits + Keys("Down", 50) + "key Ctrl+F3\nkey Down\nkey Ctrl+F10\nkey Esc\nwait 50\nkey Esc\n");
    ASSERT_EQ(run.outcome.exit_code, 0);
    const std::string kjl = dir_.Read("TN15.KJL");
    ASSERT_EQ(kjl.size(), 50u);
    EXPECT_EQ(kjl.substr(10, 5), std::string("\x02\x33\x00\x00\x00", 5));
    EXPECT_EQ(kjl.substr(45, 5), std::string("\x02\x34\x00\x00\x00", 5)) << "Ctrl+F10 is the last bookmark";
    EXPECT_EQ(kjl.substr(0, 10), std::string(10, '\0'));
}

TEST_F(ReaderTest, OrderlyLeaveInTheReaderSavesTheBookmarks) {
    // The quit arrives while the article is still open, so the bookmarks have to be written
    // without passing through the menus.
    const RunResult run = Run(kOpenCredits + "key Down\nkey Ctrl+F1\nwait 20\nquit\n");
    EXPECT_EQ(run.outcome.exit_code, 0);
    EXPECT_EQ(dir_.Read("TN15.KJL").substr(0, 5), std::string("\x02\x02\x00\x00\x00", 5));
}

TEST_F(ReaderTest, AltFRecallsABookmarkAndShowsItsMenuAfterwards) {
    // Bookmark 3: item 24, the first article of menu 4, at line 7; bookmark 5: line 500 of item 2.
    std::string kjl(50, '\0');
    kjl.replace(10, 5, std::string("\x18\x07\x00\x00\x00", 5));
    // The line is stored as F4 01, low byte first: 0x01F4 = 500, far beyond the 123 lines of the
    // article.
    kjl.replace(20, 5, std::string("\x02\xF4\x01\x00\x00", 5));
    dir_.Write("TN15.KJL", kjl);
    const RunResult run = Run("key Alt+F4\nwait 20\ntextdump nothing.txt\nkey Alt+F3\nwait 50\ntextdump article.txt\n"
                              "key Esc\nwait 50\ntextdump menu4.txt\nkey Alt+F5\nwait 50\ntextdump beyond.txt\n"
                              "key Down\ntextdump moved.txt\n");
    bool main_menu = false;
    // That text stands in the main menu, so finding it shows that the menu is still on screen.
    for (const std::string& row : run.Dump("nothing.txt").rows) main_menu = main_menu || row.find("GAME OVER") != std::string::npos;
    EXPECT_TRUE(main_menu) << "an empty bookmark opens nothing";
    const TextScreen article = run.Dump("article.txt");
    EXPECT_EQ(LinePosition(article), "   7");
    EXPECT_EQ(article.Text(2, 1, 18), "ARKANUM.DAT 7     ");
    const TextScreen menu4 = run.Dump("menu4.txt");
    bool first_row_highlighted = false;
    for (int row = 1; row <= 25; ++row) {
        if (menu4.Text(row, 1, 80).find(Utf8(std::string(AsView(kIssueContent[24].title)))) != std::string::npos) {
            // The mask keeps the background bits of the attribute; 0x50 is what highlighting
            // leaves there on a black background.
            first_row_highlighted = (menu4.Attribute(row, 40) & 0x70) == 0x50;
        }
    }
    EXPECT_TRUE(first_row_highlighted) << "menu 4 with the article's row highlighted";
    const TextScreen beyond = run.Dump("beyond.txt");
    // A recalled line is limited to the last line of the article, 123, and not to the last scroll
    // position, 101. The next movement key brings the top back to 101.
    EXPECT_EQ(LinePosition(beyond), " 123");
    EXPECT_EQ(beyond.Text(2, 1, 7), "Sor 123");
    EXPECT_EQ(beyond.Text(3, 1, 80), std::string(80, ' '));
    EXPECT_EQ(LinePosition(run.Dump("moved.txt")), " 101");
}

TEST_F(ReaderTest, PSavesArticlesAndRingsTheBellForStories) {
    RunOptions options;
    // CalledWith can only find calls that were logged, so the option must be set before the run.
    options.log_calls = true;
    // Home puts the highlight back on the first row, where the story's opening script starts
    // counting.
    const RunResult run = Run(kOpenIntro + "key p\nwait 20\nkey Esc\nwait 50\nkey Home\n" + kOpenStory + "textdump before.txt\n" +
                                  "key P\nwait 20\ntextdump after.txt\n",
                              options);
    ASSERT_TRUE(dir_.Exists("TN15#1.TXT"));
    std::string expected = std::string(AsView(kIssueContent[1].title)) + "\r\n\r\n\r\n";
    // The file keeps the program's own character codes, so the ő is the single byte 0x93 here,
    // while screen dumps show it as UTF-8.
    for (int i = 1; i <= kIntroLines; ++i) expected += "Bevezet\x93 sor " + std::to_string(i) + "\r\n";
    EXPECT_EQ(dir_.Read("TN15#1.TXT"), expected);
    EXPECT_FALSE(dir_.Exists("TN15#11.TXT"));
    EXPECT_EQ(run.Dump("before.txt").rows, run.Dump("after.txt").rows) << "the bell leaves the screen unchanged";
    EXPECT_TRUE(run.CalledWith("crt/sound", 800));
}

TEST_F(ReaderTest, SavedFileIsNamedAfterTheItemNumber) {
    // Item 61 is the first row of menu 12, which the main menu's ninth row opens.
    const RunResult run = Run("key End\nkey Up\nkey Enter\nwait 50\nkey Enter\nwait 50\ntextdump reader.txt\nkey P\nwait 20\n");
    EXPECT_EQ(run.Dump("reader.txt").Text(25, 50, 54), "«Kép»") << "INTERNYU.DAT has a picture";
    ASSERT_TRUE(dir_.Exists("TN15#61.TXT"));
    EXPECT_EQ(dir_.Read("TN15#61.TXT").substr(0, kIssueContent[61].title.length), std::string(AsView(kIssueContent[61].title)));
}

TEST_F(ReaderTest, KShowsTheArticlePictureInMode13h) {
    SettingsBytes settings = ColourSettings();
    // This flag enables pictures; the next test shows that K does nothing without it.
    settings[kVgaByte] = 1;
    UseSettings(settings);
    // The picture is opened once with the key and once by clicking its cell on the status line.
    // Space closes it each time.
    const RunResult run = Run("key Space\nwait 50\n" + kOpenIntro + "key k\nwait 50\nscreenshot picture.png\nkey Space\nwait 50\n" +
                              "textdump back.txt\n" + Mouse(52, 25) + "click left\nwait 50\nscreenshot clicked.png\n" +
                              "key Space\nwait 50\ntextdump again.txt\n");
    for (const char* name : {"picture.png", "clicked.png"}) {
        const Picture p = run.Shot(name);
        ASSERT_EQ(p.width, 320) << name;
        ASSERT_EQ(p.height, 200);
        // 2.PCX is 300 pixels wide and 176 high: 10 columns of colour 0 on each side and below,
        // and colour 0 is the picture's own (0, 255, 0), not black.
        const uint32_t colour0 = p.At(100, 190);
        EXPECT_EQ(colour0 >> 16, 0u);
        // A VGA palette entry has only six bits per component, so full green may come back
        // slightly below 255.
        EXPECT_GT((colour0 >> 8) & 0xFF, 200u);
        EXPECT_EQ(p.At(9, 50), colour0);
        // The picture covers columns 10 to 309, so 9 and 310 are the last border columns beside
        // it.
        EXPECT_EQ(p.At(310, 50), colour0);
        EXPECT_NE(p.At(10, 50), colour0);
        EXPECT_NE(p.At(309, 50), colour0);
    }
    // After graphics mode the title bar, the page and the status line all have to be drawn again.
    for (const char* name : {"back.txt", "again.txt"}) {
        const TextScreen s = run.Dump(name);
        EXPECT_EQ(s.Text(1, 1, 16), " Tavir Nolke XV.");
        EXPECT_EQ(s.Text(2, 1, 14), "Bevezető sor 1");
        EXPECT_EQ(s.Text(25, 59, 62), "Sor:");
    }
}

TEST_F(ReaderTest, KWithoutVgaShowsNothing) {
    RunOptions options;
    options.log_calls = true;
    const RunResult run = Run(kOpenIntro + "textdump before.txt\nkey K\nwait 50\ntextdump after.txt\n", options);
    EXPECT_EQ(run.Dump("before.txt").rows, run.Dump("after.txt").rows);
    // Video BIOS function 0 sets the mode, and 0x13 is the 320 by 200 graphics mode.
    EXPECT_FALSE(run.CalledWith("int10/00", 0x13));
}

// Outside the fixture, so it writes the settings itself. The article does not fit into 8 KB of
// heap; the exit code and the reason together tell this from other failures.
TEST(ReaderMemory, AnArticleLargerThanTheHeapEndsWithTheHeapError) {
    const TestDir dir("run");
    dir.Write("TN15B.CFG", ToFile(ColourSettings()));
    RunOptions options;
    options.heap_kb = 8;
    const RunResult run = RunTn15b(dir, "wait 100\n" + kOpenCredits + "wait 100\n", options);
    EXPECT_EQ(run.outcome.exit_code, 203);
    EXPECT_NE(run.outcome.reason.find("heap"), std::string::npos);
}

TEST(ReadingPercentage, RoundsToTheNearestAndReads100AtTheEnd) {
    struct Case {
        int16_t top, count;
        int percent;
    };
    for (const Case& c : {Case{1, 123, 0}, Case{51, 123, 50}, Case{100, 123, 99}, Case{101, 123, 100},
                          Case{1, 10, 100}, Case{1, 23, 100}, Case{1, 24, 0}, Case{2, 24, 100},
                          Case{2, 203, 1}, Case{3, 203, 1}}) {
        EXPECT_EQ(tn15b::ReadingPercentage(c.top, c.count), c.percent) << c.top << " of " << c.count;
    }
}

// The lookup is case-sensitive, and an empty name means that the article has no picture.
TEST(ArticlePictureTable, ExactNamesOnly) {
    EXPECT_EQ(tn15b::ArticlePicture("INTERNYU.DAT"), "1.PCX");
    EXPECT_EQ(tn15b::ArticlePicture("TIMELORD.DAT"), "14.PCX");
    EXPECT_EQ(tn15b::ArticlePicture("internyu.dat"), "");
    EXPECT_EQ(tn15b::ArticlePicture("CREDITS.DAT"), "");
}

}  // namespace
}  // namespace tn15b_test
