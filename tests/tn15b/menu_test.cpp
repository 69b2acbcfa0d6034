/*
 * Drives the menus with keys and mouse clicks and checks the text dumps taken along the way. The
 * expected box positions are not written down as numbers: IssueMenu works them out from the same
 * content records the program has, and the tests look for frames, titles and the highlight bar at
 * those places. Most tests share a fixture that writes the colour settings before the program
 * starts. Rows and columns count from 1 throughout, except in the script's mouse command.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "pack/content_table.h"
#include "tests/tn15b/fixture.h"
#include "tests/tn15b/settings_fixture.h"

namespace tn15b_test {
namespace {

constexpr uint8_t kHighlightMask = 0x50;  // default highlight colour 5 in the background bits

// The frame's top line is at top + 1 and an empty row follows, so entry k is at top + 2 + k. With
// 10 entries top is 6: the frame is in rows 7 and 20, the entries in rows 9 to 18, and rows 8 and
// 19 are empty. With left at 20 the frame is in columns 20 and 61 and the bar covers 22 to 59.
struct Box {
    int count = 0, widest = 0, left = 0, top = 0;
    int Row(int k) const { return top + 2 + k; }  // the k-th entry
    int FirstBarColumn() const { return left + 2; }
    int LastBarColumn() const { return 79 - left; }
};

// The geometry of a menu of the issue's shared records, worked out from the records.
Box IssueMenu(int menu) {
    Box box;
    for (int item = 1; item <= kContentItems; ++item) {
        // Records that the text edition does not share are left out, since they would make the box
        // too high or too wide.
        if (!SharedWithTextEdition(item) || kIssueContent[item].menu != menu) continue;
        ++box.count;
        box.widest = std::max<int>(box.widest, kIssueContent[item].title.length);
    }
    // The box is six columns wider than its longest title and centred on 80 columns. A longest
    // title of 30 gives (80 - 36) / 2 + 1 = 23, so the box covers columns 23 to 58. The lower
    // limit of 1 keeps the frame on the screen.
    box.left = std::max((80 - (box.widest + 6)) / 2 + 1, 1);
    box.top = (24 - (box.count + 4)) / 2 + 1;
    return box;
}

// Titles are stored in code-page bytes while the dumps hold UTF-8, so they are converted before
// comparing.
std::string Title(int item) { return Utf8(std::string(AsView(kIssueContent[item].title))); }

// Looks at the first bar column of each entry and returns the entry's number from 1, or 0 if none
// is highlighted. A second highlighted row fails the test, and the last one found is returned.
int HighlightedEntry(const TextScreen& screen, const Box& box) {
    int found = 0;
    for (int k = 1; k <= box.count; ++k) {
        // The mask 70h keeps only the three background colour bits, so the text colour and the top
        // bit do not matter.
        if ((screen.Attribute(box.Row(k), box.FirstBarColumn()) & 0x70) == kHighlightMask) {
            EXPECT_EQ(found, 0) << "two rows highlighted";
            found = k;
        }
    }
    return found;
}

// Takes columns and rows from 1, as in the dumps. The script counts from 0, hence the subtraction.
std::string Mouse(int column, int row) {
    return "mouse " + std::to_string(column - 1) + " " + std::to_string(row - 1) + "\n";
}

class MenuTest : public ::testing::Test {
protected:
    // The settings file has to be in place before Run, because each run starts the program anew in
    // this directory.
    MenuTest() : dir_("run") { dir_.Write("TN15B.CFG", ToFile(ColourSettings())); }
    RunResult Run(const std::string& script) { return RunTn15b(dir_, "wait 100\n" + script + "wait 100\n"); }
    TestDir dir_;
};

TEST_F(MenuTest, MainMenuShowsTenRowsInABoxWithGameOverLast) {
    const RunResult run = Run("textdump main.txt\n");
    const TextScreen s = run.Dump("main.txt");
    const Box box = IssueMenu(1);
    // Later checks use entry 10 and positions derived from the count, so the test stops here if
    // the records do not give ten entries.
    ASSERT_EQ(box.count, 10);
    const int right = 81 - box.left;
    EXPECT_EQ(s.Cell(box.top + 1, box.left), "┌");
    EXPECT_EQ(s.Cell(box.top + 1, box.left + 1), "─");
    EXPECT_EQ(s.Cell(box.top + 1, right), "╖");
    EXPECT_EQ(s.Cell(box.top + 2, box.left), "│");
    EXPECT_EQ(s.Cell(box.top + 2, right), "║");
    EXPECT_EQ(s.Cell(box.top + box.count + 4, box.left), "╘");
    EXPECT_EQ(s.Cell(box.top + box.count + 4, right - 1), "═");
    EXPECT_EQ(s.Cell(box.top + box.count + 4, right), "╝");
    EXPECT_EQ(s.Attribute(box.top + 1, box.left), 14) << "frames take their own entries";
    EXPECT_EQ(s.Text(box.Row(10), 1, 80).find("GAME OVER") != std::string::npos, true);
    const std::string first = Title(1);
    // Titles are centred in the widest one's space, which begins at left + 3. With a widest title
    // of 30, one of 20 characters starts 5 columns further in.
    const int column = box.left + 3 + (box.widest - kIssueContent[1].title.length) / 2;
    EXPECT_EQ(s.Text(box.Row(1), column, column + kIssueContent[1].title.length - 1), first);
    EXPECT_EQ(HighlightedEntry(s, box), 1);
    EXPECT_EQ(s.Text(1, 65, 79), "F2: Beállítások") << "the settings key is shown in every menu";
    EXPECT_EQ(s.Text(1, 33, 47), "Tavir Nolke XV.");
}

TEST_F(MenuTest, HighlightWrapsAndHomeEndJump) {
    const RunResult run = Run(
        "key Up\ntextdump up.txt\nkey Down\ntextdump down.txt\nkey End\ntextdump end.txt\n"
        "key Home\ntextdump home.txt\nkey Down\nkey Down\ntextdump two.txt\n");
    const Box box = IssueMenu(1);
    // The highlight starts at entry 1, so Up wraps to 10 and the next Down wraps back to 1. After
    // Home, two Downs reach entry 3.
    EXPECT_EQ(HighlightedEntry(run.Dump("up.txt"), box), 10);
    EXPECT_EQ(HighlightedEntry(run.Dump("down.txt"), box), 1);
    EXPECT_EQ(HighlightedEntry(run.Dump("end.txt"), box), 10);
    EXPECT_EQ(HighlightedEntry(run.Dump("home.txt"), box), 1);
    EXPECT_EQ(HighlightedEntry(run.Dump("two.txt"), box), 3);
    // The bar spans the inside but the outermost columns.
    const TextScreen s = run.Dump("two.txt");
    EXPECT_EQ(s.Attribute(box.Row(3), box.FirstBarColumn()) & 0x70, kHighlightMask);
    EXPECT_EQ(s.Attribute(box.Row(3), box.LastBarColumn()) & 0x70, kHighlightMask);
    EXPECT_EQ(s.Attribute(box.Row(3), box.left + 1) & 0x70, 0);
    EXPECT_EQ(s.Attribute(box.Row(3), 80 - box.left) & 0x70, 0);
}

TEST_F(MenuTest, MenusRememberTheirRowAndEscGoesToTheParent) {
    const Box main = IssueMenu(1);
    const Box stories = IssueMenu(2);
    const RunResult run = Run(
        "key Down\nkey Down\nkey Enter\nwait 50\ntextdump menu2.txt\nkey Down\nkey Esc\nwait 50\n"
        "textdump back.txt\nkey Enter\nwait 50\ntextdump again.txt\n");
    const TextScreen menu2 = run.Dump("menu2.txt");
    EXPECT_NE(menu2.Text(stories.Row(1), 1, 80).find(Title(11)), std::string::npos);
    EXPECT_EQ(HighlightedEntry(menu2, stories), 1);
    EXPECT_EQ(HighlightedEntry(run.Dump("back.txt"), main), 3);
    // Down moved the stories menu to its second entry before Esc. Opening the menu again must show
    // that entry, not the first one.
    EXPECT_EQ(HighlightedEntry(run.Dump("again.txt"), stories), 2);
}

TEST_F(MenuTest, EscInTheMainMenuEndsTheProgram) {
    const RunResult run = Run("key Esc\n");
    EXPECT_EQ(run.outcome.exit_code, 0);
    EXPECT_FALSE(run.outcome.timed_out);
    EXPECT_TRUE(run.HasFile("TN15.KJL"));
}

TEST_F(MenuTest, LeftClicksChooseEntriesOnly) {
    const Box box = IssueMenu(1);
    const int inside = box.left + 5;
    std::string script;
    // The frame, the empty rows above and below the entries, the outermost inner columns.
    for (auto [column, row] : {std::pair{box.left, box.Row(2)}, {inside, box.top + 1}, {inside, box.Row(0)},
                               {inside, box.Row(box.count + 1)}, {box.left + 1, box.Row(2)},
                               {80 - box.left, box.Row(2)}}) {
        script += Mouse(column, row) + "click left\nwait 50\n";
    }
    script += "textdump missed.txt\n" + Mouse(box.FirstBarColumn(), box.Row(2)) + "click left\nwait 100\n" +
              "textdump reader.txt\n";
    const RunResult run = Run(script);
    const TextScreen missed = run.Dump("missed.txt");
    // None of the six clicks chose an entry, and none moved the highlight either.
    EXPECT_EQ(HighlightedEntry(missed, box), 1);
    EXPECT_EQ(missed.Text(1, 33, 47), "Tavir Nolke XV.");
    const TextScreen reader = run.Dump("reader.txt");
    EXPECT_EQ(reader.Text(1, 1, 16), " Tavir Nolke XV.") << "a click on an entry chooses it at once";
    // Entry 2 is the credits article, whose numbered lines have the default prefix.
    EXPECT_EQ(reader.Text(2, 1, 5), "Sor 1");
}

TEST_F(MenuTest, RightButtonIsEscOutsideTheMainMenu) {
    const Box main = IssueMenu(1);
    const Box stories = IssueMenu(2);
    const RunResult run = Run(
        "mouse 40 3\nclick right\nwait 50\ntextdump main.txt\nkey Down\nkey Down\nkey Enter\nwait 50\n"
        "textdump menu2.txt\nclick right\nwait 50\ntextdump back.txt\n");
    EXPECT_EQ(run.outcome.exit_code, 0);
    // The first right click comes while the main menu is open. The dump shows the menu unchanged,
    // and the same run then goes on to open menu 2.
    EXPECT_EQ(HighlightedEntry(run.Dump("main.txt"), main), 1) << "nothing happens in the main menu";
    EXPECT_EQ(HighlightedEntry(run.Dump("menu2.txt"), stories), 1);
    const TextScreen back = run.Dump("back.txt");
    EXPECT_EQ(HighlightedEntry(back, main), 3);
    EXPECT_NE(back.Text(main.Row(10), 1, 80).find("GAME OVER"), std::string::npos);
}

TEST_F(MenuTest, SettingsKeyAndClickOpenMenuTenAndEscReturnsToTheMainMenu) {
    // The click at column 70 of row 1 falls on the settings key's label, which covers columns 65
    // to 79.
    const RunResult run = Run(
        "key F2\nwait 50\ntextdump settings.txt\nkey Esc\nwait 50\ntextdump main.txt\n" + Mouse(70, 1) +
        "click left\nwait 50\ntextdump clicked.txt\n");
    const TextScreen settings = run.Dump("settings.txt");
    bool found = false;
    // The whole screen is searched, because IssueMenu is not used to work out where this menu's
    // entries lie.
    for (const std::string& row : settings.rows) found = found || row.find("Színbeállítás") != std::string::npos;
    EXPECT_TRUE(found);
    EXPECT_EQ(settings.Text(1, 65, 79), "F2: Beállítások");
    EXPECT_NE(run.Dump("main.txt").Text(IssueMenu(1).Row(10), 1, 80).find("GAME OVER"), std::string::npos);
    bool clicked = false;
    for (const std::string& row : run.Dump("clicked.txt").rows) clicked = clicked || row.find("Színbeállítás") != std::string::npos;
    EXPECT_TRUE(clicked);
}

TEST_F(MenuTest, GameOverEndsTheProgram) {
    // Up wraps from the first entry to the last, which is GAME OVER.
    const RunResult run = Run("key Up\nkey Enter\n");
    EXPECT_EQ(run.outcome.exit_code, 0);
    EXPECT_FALSE(run.outcome.timed_out);
}

TEST(MenuWithoutMouse, KeysAloneWalkTheMenus) {
    const TestDir dir("run");
    dir.Write("TN15B.CFG", ToFile(ColourSettings()));
    RunOptions options;
    options.mouse = false;
    // The first Esc goes from menu 2 back to the main menu, and the second one leaves the program.
    const RunResult run = RunTn15b(dir, "wait 100\nkey Down\nkey Down\nkey Enter\nwait 50\ntextdump menu2.txt\nkey Esc\nkey Esc\nwait 100\n", options);
    EXPECT_EQ(HighlightedEntry(run.Dump("menu2.txt"), IssueMenu(2)), 1);
    EXPECT_EQ(run.outcome.exit_code, 0);
    EXPECT_FALSE(run.outcome.timed_out);
}

}  // namespace
}  // namespace tn15b_test
