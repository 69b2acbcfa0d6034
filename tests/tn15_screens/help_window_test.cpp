/*
 * Checks the reader's help window over an article: its look, the three ways to close it and the
 * page that comes back. The exit button is tried twice, behind the open window, where it must do
 * nothing, and in the plain reader, where it ends the program. Both tests queue input and captures
 * on a ReaderRun and start them with Open, so the shots can be read only after that call.
 */
#include <gtest/gtest.h>

#include "tests/tn15_screens/reader_run.h"
#include "tn15/reader_screen.h"

namespace reader_screen {
namespace {

using tn15_test::ShowsButton;

void ExpectHelpPage(const Snapshot& s) {
    // ShowsText takes code page bytes and compares one 8 pixel cell for each, so UTF-8 text must
    // be converted first; an accented letter would otherwise fill two cells.
    const auto cwi = [](const char* utf8) { return *Utf8ToBytes(CodePage::Cwi, utf8); };
    EXPECT_TRUE(ShowsText(s, 8, 48, "Tavir Nolke", 254));
    EXPECT_TRUE(ShowsText(s, 328, 48, cwi("Segítség!, avagy mi mit csinál?"), 254));
    // The captions follow the button rows, which are 40 pixels apart, 9 pixels below their top: 84
    // + 9 = 93 for the first, 284 + 9 = 293 for the last.
    EXPECT_TRUE(ShowsText(s, 264, 93, cwi("Mozgás (ugye egyértelmű?)"), 255));
    EXPECT_TRUE(ShowsText(s, 264, 133, cwi("Ez is, csak le van tiltva"), 255));
    EXPECT_TRUE(ShowsText(s, 264, 173, cwi("Visszalépés a menübe, aktív / nem az"), 255));
    EXPECT_TRUE(ShowsText(s, 264, 213, cwi("Képkirajzolás (már ha van) (ON/OFF)"), 255));
    EXPECT_TRUE(ShowsText(s, 264, 253, cwi("Állományba mentés"), 255));
    EXPECT_TRUE(ShowsText(s, 264, 293, cwi("Könyvjelző beállítása (bővebben ott)"), 255));
    struct Button {
        int n, x, y;
    };
    // Graphics come in pairs, an odd number for the disabled look and the next even one for the
    // enabled look: 15 and 16 are the back button. The first row shows the four movement buttons
    // enabled, the second the same four disabled.
    const Button buttons[] = {
        {2, 88, 84},   {6, 128, 84},   {8, 168, 84},   {4, 208, 84},
        {1, 88, 124},  {5, 128, 124},  {7, 168, 124},  {3, 208, 124},
        {16, 168, 164}, {15, 208, 164}, {20, 168, 204}, {19, 208, 204},
        {18, 168, 244}, {17, 208, 244}, {14, 168, 284}, {13, 208, 284},
    };
    for (const Button& b : buttons) EXPECT_TRUE(ShowsButton(s, b.n, b.x, b.y)) << b.n;
    // Only back is enabled on the toolbar.
    const Button toolbar[] = {{1, 19, 349},  {5, 64, 349},  {7, 109, 349}, {3, 154, 349},
                              {16, 199, 349}, {19, 244, 349}, {17, 377, 349}, {11, 422, 349},
                              {13, 467, 349}, {21, 512, 349}, {9, 591, 349}};
    // The prefix tells a failure here from one in the loop above, as both lists share numbers: 13
    // is expected at (208, 284) and at (467, 349).
    for (const Button& b : toolbar) EXPECT_TRUE(ShowsButton(s, b.n, b.x, b.y)) << "toolbar " << b.n;
}

// The help window opens over the article, ignores other keys and clicks, and closes with Esc, a
// right click above the toolbar or the back button; the article comes back as it was, and the
// page behind keeps the article's header for the next scroll.
TEST(ReaderHelp, OpensAndClosesEveryWay) {
    ReaderIssue issue;
    issue.AddArticle("KULT.DAT", ArticleMember(NumberedLines(100)));
    const PlacementTable placements = PlacementsWithout(38);
    ReaderRun run("help_window", issue);
    // The reader must use the same table as the expected pages below. The issue has no pictures,
    // so those pages are text alone.
    run.prepare = [&](tn15::Tn15State& s) { s.placements = placements; };
    run.Key(keys::kPgDn, 400);  // top 16
    run.Capture("article", 200);
    run.Click(kHelpButton);
    run.Park();
    run.Capture("help", 200);
    run.Key(keys::kDown);
    run.Key(keys::kSmallA);
    run.Key(keys::kEnter);
    run.Click(kDownLineButton);
    // If this click got through, the program would end and the check of run.returned would fail.
    run.Click(kExitButton);
    run.Park();
    run.Capture("still_help", 200);
    run.Key(keys::kEsc);
    run.Capture("closed_by_esc", 200);
    run.Key(keys::kPgDn);  // the page that showed the help
    run.Capture("scrolled", 200);
    run.Click(kHelpButton);
    run.Click(kInText, true);
    run.Park();
    run.Capture("closed_by_right_click", 200);
    run.Click(kHelpButton);
    run.Click(kBackButton);
    run.Park();
    run.Capture("closed_by_back", 200);
    run.Key(keys::kEsc);
    run.Open(38);
    ASSERT_TRUE(run.returned);
    ExpectHelpPage(run.session.Shot("help"));
    EXPECT_EQ(run.session.Shot("still_help").frame.rgb, run.session.Shot("help").frame.rgb);
    const auto lines = NumberedLines(100);
    // The tops follow the two page downs, 1 + 15 = 16 and 16 + 15 = 31; opening and closing the
    // help must not move them.
    const struct {
        const char* shot;
        int top;
    } shown[] = {{"article", 16}, {"closed_by_esc", 16}, {"scrolled", 31},
                 {"closed_by_right_click", 31}, {"closed_by_back", 31}};
    for (const auto& c : shown) {
        const Snapshot& s = run.session.Shot(c.shot);
        EXPECT_EQ(TextAreaDifference(s, ExpectedTextArea(lines, c.top, 38, issue, placements)), "") << c.shot;
        // The help had its own header in these two places, so a header that was not restored is
        // caught here.
        EXPECT_TRUE(ShowsText(s, 8, 48, AsView(kIssueContent[38].author), 254)) << c.shot;
        EXPECT_TRUE(ShowsText(s, 328, 48, AsView(kIssueContent[38].subtitle), 254)) << c.shot;
        EXPECT_TRUE(ShowsText(s, 24, 5, tn15::ReaderPositionText(static_cast<int16_t>(c.top), 100), 120)) << c.shot;
        // At these three places the help showed the disabled graphics 1, 7 and 17; the enabled 2,
        // 8 and 18 prove that the toolbar was restored.
        EXPECT_TRUE(ShowsButton(s, 2, 19)) << c.shot;
        EXPECT_TRUE(ShowsButton(s, 8, 109)) << c.shot;
        EXPECT_TRUE(ShowsButton(s, 18, 377)) << c.shot;
    }
    SaveShot(run.session, "help");
}

// The exit button ends the program from inside the reader, through the exit screen.
TEST(ReaderHelp, ExitButtonLeavesTheProgram) {
    ReaderIssue issue;
    issue.AddArticle("KULT.DAT", ArticleMember(NumberedLines(100)));
    issue.AddPicturesOf(38);
    ReaderRun run("reader_exit", issue);
    run.Key(keys::kPgDn, 400);  // picture 5 is loaded
    run.Click(kExitButton);
    run.Key(keys::kEnter, 300);
    const RunOutcome outcome = run.Open(38);
    // The program ended inside the reader, so the call never came back; exit code 0 without a
    // timeout tells this from a crash or a hang.
    EXPECT_FALSE(run.returned);
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_FALSE(outcome.timed_out);
    // Mode 3 is the BIOS 80 x 25 colour text mode, so the graphics mode was left on the way out.
    EXPECT_EQ(CurrentVideoMode(run.session.machine()), 3);
    EXPECT_TRUE(std::filesystem::exists(run.session.dir() / "TN15.CFG"));
}

}  // namespace
}  // namespace reader_screen
