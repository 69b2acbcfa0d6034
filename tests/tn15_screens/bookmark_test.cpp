/*
 * Plays scripted keys and clicks against the program to check that bookmarks are set, kept in
 * TN15.CFG and recalled, from the menus as well as from the reader. A test queues its input and
 * captures, starts the run with Session::Run or ReaderRun::Open, and reads the snapshots
 * afterwards; checks that need a moment in mid-run go through During. Settings travel as a file in
 * the Session tests and through prepare and settings_after in the ReaderRun one. Bookmark n is
 * element n - 1 of the array, item 0 marks an empty place, and line is the article's top line.
 */
#include <gtest/gtest.h>

#include "tests/tn15_screens/reader_run.h"
#include "tn15/config.h"
#include "tn15/reader_screen.h"
#include "tn15/toolbar.h"

namespace reader_screen {
namespace {

using tn15_test::DacEntry;
using tn15_test::kDefaultBackground;
using tn15_test::kDefaultSelection;
using tn15_test::ShowsButton;

// Shared by the stored article and by ExpectArticlePage, which also expects it as the line count
// in the position text.
constexpr int kLines = 100;

// Two articles that differ in length and wording, so a recall of the wrong one shows: item 38
// reads KULT.DAT with lines "Sor 1" to "Sor 100", item 19 reads ANTCARD2.DAT with "Lap 1" to "Lap
// 40". Only item 38 gets pictures.
ReaderIssue BookmarkIssue() {
    ReaderIssue issue;
    issue.AddArticle("KULT.DAT", ArticleMember(NumberedLines(kLines)));
    issue.AddPicturesOf(38);
    issue.AddArticle("ANTCARD2.DAT", ArticleMember(NumberedLines(40, "Lap")));
    return issue;
}

// Main menu row 6 opens menu 5, whose third row is item 38.
void OpenItem38FromTheMenus(Session& session) {
    // Five steps from row 1 reach row 6, and two steps from row 1 of menu 5 reach row 3. The
    // counts hold only while both menus still highlight their first row, as after a fresh start.
    for (int i = 0; i < 5; ++i) session.Key(keys::kDown);
    session.Key(keys::kEnter);
    session.Key(keys::kDown);
    session.Key(keys::kDown);
    session.Key(keys::kEnter);
}

void LeaveThroughTheExitScreen(Session& session) {
    // Needs a screen whose exit button is enabled, such as a menu; in a bookmark window the click
    // would do nothing. The Enter is for the exit screen that the click opens.
    ClickAt(session, kExitButton);
    session.Key(keys::kEnter, 300);
}

// Finds the highlight by palette, not by pixels: row n has DAC entry 230 + n, so row 3 is
// highlighted when entry 233 alone holds the selection colour. Returns 0 when no row has it and -1
// when several do, as a second match turns found into -1 and later ones keep it there.
int HighlightedRow(const Snapshot& s) {
    int found = 0;
    for (int row = 1; row <= 16; ++row) {
        if (DacEntry(s, static_cast<uint8_t>(230 + row)) == kDefaultSelection) found = found == 0 ? row : -1;
    }
    return found;
}

// Must be called before the run starts, or the program does not find these settings when it loads
// the file.
void WriteConfig(const Session& session, const tn15::Settings& settings) {
    const auto bytes = tn15::EncodeSettings(settings);
    fixture::WriteFile(session.dir() / "TN15.CFG", std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

tn15::Settings ReadConfig(const Session& session) {
    const std::vector<uint8_t> bytes = fixture::ReadFile(session.dir() / "TN15.CFG");
    std::array<uint8_t, tn15::kConfigFileBytes> raw{};
    EXPECT_EQ(bytes.size(), raw.size());
    // Copies the shorter of the two lengths: a short file leaves the rest of raw at zero, and a
    // long one cannot run past its end. The size check above is not fatal, so decoding goes on
    // after a mismatch.
    std::copy_n(bytes.begin(), std::min(bytes.size(), raw.size()), raw.begin());
    return tn15::DecodeSettings(raw);
}

// Gives the defaults to which a test adds its bookmarks. HighlightedRow depends on them, as it
// looks for the default selection colour.
tn15::Settings DefaultSettings() {
    tn15::Settings settings;
    tn15::ApplyDefaultSettings(settings);
    return settings;
}

void ExpectArticlePage(const Snapshot& s, int top, const ReaderIssue& issue, const std::string& what) {
    EXPECT_EQ(TextAreaDifference(s, ExpectedTextArea(NumberedLines(kLines), top, 38, issue, kIssuePlacements)), "")
        << what;
    EXPECT_TRUE(ShowsText(s, 24, 5, tn15::ReaderPositionText(static_cast<int16_t>(top), kLines), 120)) << what;
}

// Ctrl-F3 in the reader, out through the exit screen, a new start, Alt-F3 in the main menu: the
// same article at the same top line; Esc then shows its menu with its row highlighted.
TEST(Bookmarks, CtrlF3SurvivesARestartAndAltF3OpensItAgain) {
    const ReaderIssue issue = BookmarkIssue();
    Session first("bookmark_first", QuietMachine());
    first.WriteIssue(issue.members);
    first.PassStartUp();
    first.Mouse(kParked.x, kParked.y);
    OpenItem38FromTheMenus(first);
    // A page down moves 15 lines, one less than the 16 rows shown, so the top line goes from 1 to
    // 16 and then to 31.
    first.Key(keys::kPgDn);
    first.Key(keys::kPgDn);
    first.Capture("before_mark", 200);
    first.Key(keys::CtrlF(3));
    first.Capture("after_mark", 200);
    first.Key(keys::kEsc);
    LeaveThroughTheExitScreen(first);
    const RunOutcome outcome = first.Run();
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_FALSE(outcome.timed_out);
    ExpectArticlePage(first.Shot("before_mark"), 31, issue, "before Ctrl-F3");
    // No visible confirmation: the page stays as it was.
    EXPECT_EQ(first.Shot("after_mark").frame.rgb, first.Shot("before_mark").frame.rgb);
    const tn15::Settings saved = ReadConfig(first);
    EXPECT_EQ(saved.bookmarks[2].item, 38);
    EXPECT_EQ(saved.bookmarks[2].line, 31);
    // Bookmark 3 is left out of the list; a write that hit a neighbouring place as well would show
    // up here.
    for (int n : {1, 2, 4, 5, 6, 7, 8, 9, 10}) EXPECT_EQ(saved.bookmarks[n - 1].item, 0) << n;

    Session second("bookmark_second", QuietMachine());
    second.WriteIssue(issue.members);
    // The second session has its own directory, so this copy is what carries the bookmark across
    // the restart.
    fixture::WriteFile(second.dir() / "TN15.CFG", fixture::ReadFile(first.dir() / "TN15.CFG"));
    second.PassStartUp();
    second.Mouse(kParked.x, kParked.y);
    second.Key(keys::AltF(3));
    second.Capture("recalled", 300);
    second.Key(keys::kEsc);
    second.Capture("menu", 300);
    second.Leave();
    second.Run();
    ExpectArticlePage(second.Shot("recalled"), 31, issue, "recalled");
    const Snapshot& menu = second.Shot("menu");
    // No arrow key was pressed in this session, so row 3 has to come from the recalled item's
    // place in menu 5.
    EXPECT_EQ(HighlightedRow(menu), 3);
    EXPECT_EQ(DacEntry(menu, 0), kDefaultBackground);
    EXPECT_TRUE(ShowsButton(menu, 16, 199)) << "menu 5 has a back button";
    SaveShot(second, "recalled");
    SaveShot(second, "menu");
}

// Alt-F4 while menu 5 shows and bookmark 4 points into menu 3: after the article, menu 3 with
// the article's row; menu 5 keeps the row it had.
TEST(Bookmarks, RecallFromAnotherMenuRemembersBothRows) {
    const ReaderIssue issue = BookmarkIssue();
    tn15::Settings settings = DefaultSettings();
    settings.bookmarks[3] = {19, 5};  // item 19: menu 3, row 2
    Session session("bookmark_other_menu", QuietMachine());
    session.WriteIssue(issue.members);
    WriteConfig(session, settings);
    session.PassStartUp();
    session.Mouse(kParked.x, kParked.y);
    for (int i = 0; i < 5; ++i) session.Key(keys::kDown);
    session.Key(keys::kEnter);  // menu 5
    session.Key(keys::kDown);
    session.Key(keys::kDown);
    session.Key(keys::kDown);   // row 4
    session.Key(keys::AltF(4));
    session.Capture("article", 300);
    session.Key(keys::kEsc);
    session.Capture("menu3", 300);
    session.Key(keys::kEsc);
    session.Capture("menu1", 300);
    // Enter without an arrow key opens menu 5 again only if the main menu still has row 6
    // highlighted.
    session.Key(keys::kEnter);
    session.Capture("menu5", 300);
    session.Leave();
    session.Run();
    const Snapshot& article = session.Shot("article");
    EXPECT_TRUE(ShowsText(article, 0, 72, NumberedLines(40, "Lap")[4], 255)) << "line 5 at the top";
    EXPECT_TRUE(ShowsText(article, 328, 48, AsView(kIssueContent[19].subtitle), 254));
    EXPECT_EQ(HighlightedRow(session.Shot("menu3")), 2);
    EXPECT_EQ(HighlightedRow(session.Shot("menu1")), 6);
    EXPECT_EQ(HighlightedRow(session.Shot("menu5")), 4);
}

// A bookmark naming an item that is in no menu (a damaged or foreign settings file) is skipped
// and the menu keeps its highlighted row, by key and through the bookmark window.
TEST(Bookmarks, ABookmarkToNoMenuKeepsTheHighlightedRow) {
    tn15::Settings settings = DefaultSettings();
    settings.bookmarks[3] = {99, 5};
    Session session("bookmark_no_menu", QuietMachine());
    session.WriteIssue(BookmarkIssue().members);
    WriteConfig(session, settings);
    session.PassStartUp();
    session.Mouse(kParked.x, kParked.y);
    for (int i = 0; i < 3; ++i) session.Key(keys::kDown);
    session.Key(keys::AltF(4));
    session.Capture("by_key", 300);
    // Moves the highlight from row 4 to row 5, so the second capture cannot pass on the state of
    // the first, and the menu is seen to take keys after the skipped recall.
    session.Key(keys::kDown);
    ClickAt(session, kBookmarkButton);
    session.Key(keys::AltF(4), 300);
    session.Capture("by_window", 300);
    session.Leave();
    session.Run();
    EXPECT_EQ(HighlightedRow(session.Shot("by_key")), 4);
    EXPECT_EQ(HighlightedRow(session.Shot("by_window")), 5);
}

// The menu's bookmark window: used and empty boxes, a click on an empty box does nothing, a
// click on a used one opens its article; Esc and a right click close it.
TEST(Bookmarks, MenuBookmarkWindowRecallsByClick) {
    const ReaderIssue issue = BookmarkIssue();
    tn15::Settings settings = DefaultSettings();
    settings.bookmarks[2] = {38, 31};
    settings.bookmarks[6] = {19, 1};
    settings.bookmarks[9] = {100, 1};  // used, but not an article that can be recalled
    Session session("bookmark_menu_window", QuietMachine());
    session.WriteIssue(issue.members);
    WriteConfig(session, settings);
    session.PassStartUp();
    ClickAt(session, kBookmarkButton);
    session.Mouse(kParked.x, kParked.y);
    session.Capture("window", 200);
    // None of these may change the window: two keys without a meaning there, the empty bookmark 5
    // by key and by click, and box 10, whose item 100 cannot be recalled. The pointer is parked
    // again before the capture because the two shots are compared over the whole frame.
    session.Key(keys::kDown);
    session.Key(keys::kSmallA);
    session.Key(keys::AltF(5));  // empty
    ClickAt(session, BookmarkBox(5));
    ClickAt(session, BookmarkBox(10));
    session.Mouse(kParked.x, kParked.y);
    session.Capture("still_window", 200);
    session.Key(keys::kEsc);
    session.Capture("menu_after_esc", 300);
    ClickAt(session, kBookmarkButton);
    ClickAt(session, kInText, true);
    session.Mouse(kParked.x, kParked.y);
    session.Capture("menu_after_right_click", 300);
    ClickAt(session, kBookmarkButton);
    ClickAt(session, kBackButton);
    session.Mouse(kParked.x, kParked.y);
    session.Capture("menu_after_back", 300);
    ClickAt(session, kBookmarkButton);
    ClickAt(session, BookmarkBox(3));
    session.Mouse(kParked.x, kParked.y);
    session.Capture("recalled", 300);
    // The article was recalled from the main menu, yet Esc must lead to menu 5, where item 38 has
    // its row.
    session.Key(keys::kEsc);
    session.Capture("menu5", 300);
    session.Leave();
    session.Run();

    const Snapshot& window = session.Shot("window");
    EXPECT_TRUE(ShowsText(window, 8, 48, "Tavir Nolke", 254));
    EXPECT_TRUE(ShowsText(window, 328, 48, *Utf8ToBytes(CodePage::Cwi, "Könyvjelzők előhozása"), 254));
    // Centred: 31 characters of 8 pixels are 248 wide, and 196 + 124 = 320 is the middle of the
    // 640 pixel line.
    EXPECT_TRUE(ShowsText(window, 196, 88, *Utf8ToBytes(CodePage::Cwi, "Mire is jók ezek a könyvjelzők?"), 255));
    EXPECT_TRUE(ShowsText(window, 0, 248, *Utf8ToBytes(CodePage::Cwi, "üres pozíciót jelöl."), 255));
    // The double spaces are part of the expected picture: ShowsText compares each 8 pixel cell, so
    // dropping one would shift the rest of the line.
    EXPECT_TRUE(ShowsText(window, 0, 136,
                          *Utf8ToBytes(CodePage::Cwi, "(Mondjuk ezt  már valószínűleg  tudtad,  mert  egyszer "
                                                      "már sikerült...)  Ebben a"), 255));
    for (int n = 1; n <= 9; ++n) {
        // Each label has its own place and colour: label 1 is at x 40 + 97 = 137 in colour 83,
        // label 9 at x 457 in colour 91.
        EXPECT_TRUE(ShowsText(window, 40 * n + 97, 272, std::to_string(n), static_cast<uint8_t>(n + 82))) << n;
    }
    // Two digits are 16 pixels wide instead of 8, so this label starts 4 to the left of the 497
    // the formula gives and keeps the same middle, 501.
    EXPECT_TRUE(ShowsText(window, 493, 272, "10", 92));
    for (int n = 1; n <= 10; ++n) {
        // A box counts as used when its item is not 0, whether or not it can be recalled, so box
        // 10 is crossed too.
        const bool used = n == 3 || n == 7 || n == 10;
        // The used box is crossed: its corner-to-corner diagonal is in colour 63.
        EXPECT_EQ(tn15_test::ShownIndex(window, 40 * n + 88 + 13, 288 + 13), used ? 63 : 10) << n;
    }
    EXPECT_TRUE(ShowsButton(window, 16, 199));
    EXPECT_TRUE(ShowsButton(window, 13, 467)) << "every slot but back is disabled";
    EXPECT_TRUE(ShowsButton(window, 11, 422));
    EXPECT_EQ(session.Shot("still_window").frame.rgb, window.frame.rgb);
    for (const char* shot : {"menu_after_esc", "menu_after_right_click", "menu_after_back"}) {
        const Snapshot& menu = session.Shot(shot);
        EXPECT_EQ(HighlightedRow(menu), 1) << shot;
        EXPECT_TRUE(ShowsButton(menu, 14, 467)) << shot << ": the bookmark button is enabled";
        EXPECT_TRUE(ShowsButton(menu, 15, 199)) << shot << ": the main menu has no back";
    }
    ExpectArticlePage(session.Shot("recalled"), 31, issue, "recalled by a click");
    EXPECT_EQ(HighlightedRow(session.Shot("menu5")), 3);
    SaveShot(session, "window");
}

// The reader's bookmark window: a click on box 5 stores the top line, draws the box used, waits
// ten retraces and closes; Ctrl-F keys in the reader do the same silently.
TEST(Bookmarks, ReaderBookmarkWindowAndCtrlKeys) {
    const ReaderIssue issue = BookmarkIssue();
    ReaderRun run("bookmark_reader_window", issue);
    // Puts another item into bookmark 1 before the reader opens, so that box 1 is drawn used and
    // the later Ctrl-F1 has something to overwrite.
    run.prepare = [](tn15::Tn15State& s) { s.settings.bookmarks[0] = {61, 7}; };
    run.Key(keys::kPgDn, 400);  // top 16
    run.Click(kBookmarkButton);
    run.Park(50);
    run.Capture("window", 200);
    run.Key(keys::kSmallA);
    run.Key(keys::kDown);
    run.Capture("still_window", 200);
    run.Click(BookmarkBox(5));
    // The delays from here on add up: 30 ms for this capture, 30 + 0 + 90 = 120 for the check that
    // the window is open, 120 + 30 = 150 for the check that it is closed. Ten retraces take about
    // 143 ms, so changing one delay can move a check to the wrong side of the closing.
    run.Capture("marked", 30);
    // The bookmark is already stored while the window still waits.
    run.During(0, [](tn15::Tn15State& s) {
        EXPECT_EQ(s.settings.bookmarks[4].item, 38);
        EXPECT_EQ(s.settings.bookmarks[4].line, 16);
    });
    // Ten retraces at 70 Hz after the release: open at 120 ms, the reader back at 150 ms.
    run.During(90, [](tn15::Tn15State& s) { EXPECT_EQ(s.toolbar_state[tn15::kSlotHelp], tn15::kDisabled); });
    run.During(30, [](tn15::Tn15State& s) { EXPECT_EQ(s.toolbar_state[tn15::kSlotHelp], tn15::kEnabled); });
    run.Park(400);
    run.Capture("closed", 200);
    // The window also takes Ctrl-F keys, and Esc closes it without a change.
    run.Click(kBookmarkButton);
    // The top line is still 16, so bookmark 10 becomes {38, 16}.
    run.Key(keys::CtrlF(10), 200);
    run.Park(400);
    run.Capture("closed_by_key", 200);
    run.Click(kBookmarkButton);
    run.Key(keys::kEsc, 200);
    run.Click(kBookmarkButton, false, 300);
    run.Click(kInText, true, 200);
    run.Click(kBookmarkButton, false, 300);
    run.Click(kBackButton, false, 200);
    // Ctrl-F1 overwrites a used bookmark silently.
    run.Key(keys::kPgDn, 300);  // top 31
    run.Park(50);
    run.Capture("before_ctrl", 200);
    run.Key(keys::CtrlF(1));
    run.Capture("after_ctrl", 200);
    run.Key(keys::kEsc);
    run.Open(38);
    // Stops the test if the reader did not return, as the checks below rely on the settings taken
    // after it.
    ASSERT_TRUE(run.returned);

    const Snapshot& window = run.session.Shot("window");
    EXPECT_TRUE(ShowsText(window, 328, 48, *Utf8ToBytes(CodePage::Cwi, "Könyvjelzők beállítása"), 254));
    EXPECT_TRUE(ShowsText(window, 0, 248,
                          *Utf8ToBytes(CodePage::Cwi, "lenyomásával, vagy az ottani könyvjelzős menüpontot választva."),
                          255));
    EXPECT_EQ(tn15_test::ShownIndex(window, 40 * 1 + 88 + 13, 301), 63) << "box 1 is used";
    EXPECT_EQ(tn15_test::ShownIndex(window, 40 * 5 + 88 + 13, 301), 10) << "box 5 is empty";
    EXPECT_EQ(run.session.Shot("still_window").frame.rgb, window.frame.rgb);
    const Snapshot& marked = run.session.Shot("marked");
    EXPECT_EQ(tn15_test::ShownIndex(marked, 40 * 5 + 88 + 13, 301), 63) << "box 5 drawn used";
    EXPECT_TRUE(ShowsText(marked, 328, 48, *Utf8ToBytes(CodePage::Cwi, "Könyvjelzők beállítása"), 254))
        << "still open while the ten retraces pass";
    for (const char* shot : {"closed", "closed_by_key"}) {
        const Snapshot& closed = run.session.Shot(shot);
        ExpectArticlePage(closed, 16, issue, shot);
        // The subtitle stands at (328, 48), where the window had its title, so this shows that the
        // header was redrawn.
        EXPECT_TRUE(ShowsText(closed, 328, 48, AsView(kIssueContent[38].subtitle), 254)) << shot;
    }
    EXPECT_EQ(run.session.Shot("after_ctrl").frame.rgb, run.session.Shot("before_ctrl").frame.rgb);
    const auto& marks = run.settings_after.bookmarks;
    EXPECT_EQ(marks[0].item, 38);
    EXPECT_EQ(marks[0].line, 31);
    EXPECT_EQ(marks[4].item, 38);
    EXPECT_EQ(marks[4].line, 16);
    EXPECT_EQ(marks[9].item, 38);
    EXPECT_EQ(marks[9].line, 16);
    // Leaves out 1, 5 and 10, which were set above; the three windows closed by Esc, right click
    // and back button must not have stored anything.
    for (int n : {2, 3, 4, 6, 7, 8, 9}) EXPECT_EQ(marks[n - 1].item, 0) << n;
    SaveShot(run.session, "window");
    SaveShot(run.session, "marked");
}

}  // namespace
}  // namespace reader_screen
