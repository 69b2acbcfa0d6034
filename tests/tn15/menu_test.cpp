/*
 * Tests the menu by replaying keys and clicks on an in-process machine and examining the picture
 * and palette it leaves. A test queues timed steps on a session, ending with one that asks the
 * program to leave, and only then runs it; captures made on the way are looked up by name
 * afterwards, so no check happens between two steps. Expected rows and bar positions both come
 * from the issue's content table. The highlight is read from the palette, since a selected row
 * differs in its colour entry and not in its pixel values.
 */
#include <gtest/gtest.h>

#include "tests/tn15/session.h"
#include "tn15/menu_screen.h"

namespace tn15_test {
namespace {

// The row whose bar colour carries the selection colour, 0 if none does.
int HighlightedRow(const Snapshot& s, Colour selection = kDefaultSelection) {
    // Pixels of row r carry index 230 + r whether it is selected or not, so entries 231 to 246
    // tell everything. All 16 are read even for a shorter menu, which also catches a selection
    // colour left on an unused row. With two matches the test fails and the later row is returned.
    int found = 0;
    for (int row = 1; row <= 16; ++row) {
        if (DacEntry(s, static_cast<uint8_t>(230 + row)) == selection) {
            EXPECT_EQ(found, 0) << "two rows highlighted";
            found = row;
        }
    }
    return found;
}

// Click on the middle of row `row` of menu `menu` (the pointer's corner; its hot point is 3, 1
// further).
void ClickRow(Session& session, int menu, int row, bool right = false) {
    const Geometry g = MenuGeometry(menu);
    // Row 3 of the ten-row main menu starts at 72 + 48 + 32 = 152, so the click has y = 158 and
    // the hot point 159, inside 152 to 167.
    session.Click(325, g.RowTop(row) + 6, right);
}

// Checks bars and titles of a whole menu, but not which row is selected. A failed assertion in
// here ends only this helper; the calling test goes on.
void ExpectMenuDrawn(const Snapshot& s, int menu) {
    const Geometry g = MenuGeometry(menu);
    const auto items = MenuItems(menu);
    // Must come before the pixel reads: ShownIndex falls back to page 0 when the frame matches
    // neither page.
    ASSERT_GE(ShownPage(s), 0);
    for (int row = 1; row <= g.rows; ++row) {
        const int top = g.RowTop(row);
        const auto bar = static_cast<uint8_t>(230 + row);
        // Two opposite corners and the pixels just beyond both edges pin the bar's width. The
        // longest title sets that width, so the rows share the same edges.
        EXPECT_EQ(ShownIndex(s, g.Left(), top), bar) << "row " << row;
        EXPECT_EQ(ShownIndex(s, g.Right(), top + 15), bar) << "row " << row;
        EXPECT_EQ(ShownIndex(s, g.Left() - 1, top), 0) << "row " << row;
        EXPECT_EQ(ShownIndex(s, g.Right() + 1, top), 0) << "row " << row;
        // The title's ink lies within 8 x its length around x = 325.
        const int length = kIssueContent[items[row - 1]].title.length;
        // An empty range turned inside out: a row without ink keeps 640 and -1, passes the first
        // two checks below and fails the third.
        int ink_left = 640, ink_right = -1;
        for (int y = top; y < top + 16; ++y) {
            for (int x = g.Left(); x <= g.Right(); ++x) {
                if (ShownIndex(s, x, y) == 255) {
                    ink_left = std::min(ink_left, x);
                    ink_right = std::max(ink_right, x);
                }
            }
        }
        // A title of 10 characters owns x = 285 to 364. Its ink may not leave that span, and the
        // leftmost ink must lie within 285 to 293.
        EXPECT_GE(ink_left, 325 - 4 * length) << "row " << row;
        EXPECT_LT(ink_right, 325 + 4 * length) << "row " << row;
        EXPECT_LE(ink_left, 325 - 4 * length + 8) << "row " << row;
    }
    EXPECT_EQ(ShownIndex(s, 320, g.RowTop(1) - 1), 0);
    EXPECT_EQ(ShownIndex(s, 320, g.RowTop(g.rows) + 16), 0);
}

TEST(MenuScreen, MainMenuShowsItsTenRowsCentredWithGameOverLast) {
    Session session = StartedSession("main_menu");
    session.Capture("menu");
    session.Leave();
    session.Run();
    const Snapshot& s = session.Shot("menu");
    ASSERT_EQ(MenuItems(1).size(), 10u);
    EXPECT_EQ(MenuItems(1).back(), 100);
    ExpectMenuDrawn(s, 1);
    EXPECT_EQ(HighlightedRow(s), 1);
    EXPECT_EQ(DacEntry(s, 0), kDefaultBackground);
    // The menu has ten rows, yet the entries up to row 16 must hold the background too.
    for (int row = 2; row <= 16; ++row) EXPECT_EQ(DacEntry(s, static_cast<uint8_t>(230 + row)), kDefaultBackground);
}

TEST(MenuScreen, KeysMoveTheHighlightAndWrapAround) {
    Session session = StartedSession("keys");
    struct Step {
        uint16_t key;
        int row;
    };
    // Each row is the state after all keys so far, so the order matters: from row 1, Up wraps to
    // 10, Down wraps back to 1 and the next Down gives 2. The last two keys must leave row 10
    // alone.
    const std::vector<Step> steps = {{bios::kUp, 10},  {bios::kDown, 1}, {bios::kDown, 2},
                                     {bios::kEnd, 10}, {bios::kDown, 1}, {bios::kHome, 1},
                                     {0x4900, 1},      {0x5100, 10},     {bios::kF1, 10},
                                     {bios::kQ, 10}};
    for (size_t i = 0; i < steps.size(); ++i) {
        session.Key(steps[i].key);
        session.Capture("step" + std::to_string(i));
    }
    session.Leave();
    session.Run();
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(HighlightedRow(session.Shot("step" + std::to_string(i))), steps[i].row) << "step " << i;
    }
}

TEST(MenuScreen, FirstClickHighlightsSecondClickChooses) {
    Session session = StartedSession("click");
    ClickRow(session, 1, 3);
    session.Capture("highlighted");
    ClickRow(session, 1, 3);
    session.Capture("submenu");
    session.Leave();
    session.Run();
    EXPECT_EQ(HighlightedRow(session.Shot("highlighted")), 3);
    // The first click must leave menu 1 up with row 3 selected; only the second brings menu 2,
    // which starts on row 1.
    ExpectMenuDrawn(session.Shot("highlighted"), 1);
    ExpectMenuDrawn(session.Shot("submenu"), 2);
    EXPECT_EQ(HighlightedRow(session.Shot("submenu")), 1);
}

// A press on a row dragged onto the toolbar acts on the row where the button went down: on the
// highlighted row 3 it opens that row's menu, it never reaches the last row ("GAME OVER").
TEST(MenuScreen, ADraggedClickActsOnTheRowWhereItWentDown) {
    Session session = StartedSession("drag");
    const Geometry g = MenuGeometry(1);
    ClickRow(session, 1, 3);
    // The click before has only highlighted row 3. Press, move and release are separate steps 30
    // ms apart, so the button goes up over the toolbar, whose images begin at y = 349.
    session.Mouse(325, g.RowTop(3) + 6);
    session.At(30, [](Machine& m) { SetHostButtons(m, true, false); });
    session.Mouse(325, 360, 30);
    session.At(30, [](Machine& m) { SetHostButtons(m, false, false); });
    session.Capture("after");
    session.Leave();
    const RunOutcome outcome = session.Run();
    EXPECT_EQ(outcome.exit_code, 0);
    ExpectMenuDrawn(session.Shot("after"), 2);
}

TEST(MenuScreen, LeavingASubmenuReturnsToMenuOneWithItsRowKept) {
    struct Way {
        const char* name;
        std::function<void(Session&)> leave;
    };
    // Each way starts in the submenu. The back button's image covers x 199 to 231 and y 349 to
    // 381, so (205, 355) hits it; the last way picks the submenu's last row.
    const std::vector<Way> ways = {
        {"Esc", [](Session& s) { s.Key(bios::kEsc); }},
        {"RightClick", [](Session& s) { s.Click(100, 100, true); }},
        {"BackButton", [](Session& s) { s.Click(205, 355); }},
        {"BackRow", [](Session& s) {
             s.Key(bios::kEnd);
             s.Key(bios::kEnter);
         }},
    };
    for (const Way& way : ways) {
        Session session = StartedSession(std::string("leave_") + way.name);
        // Three Downs from row 1 select row 4, the row that must be highlighted again after the
        // return.
        session.Key(bios::kDown);
        session.Key(bios::kDown);
        session.Key(bios::kDown);
        session.Key(bios::kEnter);  // menu 3
        // Moves within the submenu too, so that the main menu's row is checked after the submenu's
        // own has been changed.
        session.Key(bios::kDown);
        session.Capture("submenu");
        way.leave(session);
        // ShowsButton compares every pixel of the image, so a pointer drawn over it would fail the
        // check.
        session.Mouse(600, 250);  // the pointer off the buttons
        session.Capture("back");
        session.Leave();
        session.Run();
        ExpectMenuDrawn(session.Shot("submenu"), 3);
        EXPECT_TRUE(ShowsButton(session.Shot("submenu"), 16, 199)) << way.name;
        ExpectMenuDrawn(session.Shot("back"), 1);
        EXPECT_EQ(HighlightedRow(session.Shot("back")), 4) << way.name;
        EXPECT_TRUE(ShowsButton(session.Shot("back"), 15, 199)) << way.name;
    }
}

TEST(MenuScreen, InTheMainMenuBackAndRightClickDoNothing) {
    Session session = StartedSession("main_back");
    // Leaves the start row first, so that a menu reset to row 1 would be noticed.
    session.Key(bios::kDown);
    session.Click(205, 355);
    session.Click(100, 100, true);
    session.Capture("menu");
    session.Leave();
    session.Run();
    ExpectMenuDrawn(session.Shot("menu"), 1);
    EXPECT_EQ(HighlightedRow(session.Shot("menu")), 2);
}

TEST(MenuScreen, ToolbarShowsTheMenuStates) {
    Session session = StartedSession("toolbar");
    session.Capture("main");
    session.Key(bios::kDown);
    session.Key(bios::kDown);
    session.Key(bios::kEnter);
    session.Capture("sub");
    session.Leave();
    session.Run();
    struct Look {
        int image, x;
    };
    // Image number and left edge, with the top at 349. Image 21 is of the wide kind, 67 pixels
    // instead of 33, and covers 512 to 578.
    const std::vector<Look> main_looks = {{1, 19},   {5, 64},   {7, 109},  {3, 154},
                                          {15, 199}, {19, 244}, {17, 377}, {12, 422},
                                          {13, 467}, {21, 512}, {10, 591}};
    for (const Look& look : main_looks) {
        EXPECT_TRUE(ShowsButton(session.Shot("main"), look.image, look.x)) << look.image;
    }
    EXPECT_TRUE(ShowsButton(session.Shot("sub"), 16, 199));
    EXPECT_TRUE(ShowsButton(session.Shot("sub"), 13, 467));
}

TEST(MenuScreen, DisabledBookmarkAndJukeboxButtonsIgnoreClicks) {
    Session session = StartedSession("disabled_buttons");
    session.Key(bios::kDown);
    session.Click(480, 360);  // bookmarks
    session.Click(540, 360);  // jukebox
    // Row 2 must survive this key as well as the two clicks, which fall inside the images at 467
    // and 512.
    session.Key(bios::AltF(5));
    session.Capture("menu");
    session.Leave();
    session.Run();
    ExpectMenuDrawn(session.Shot("menu"), 1);
    EXPECT_EQ(HighlightedRow(session.Shot("menu")), 2);
}

TEST(MenuScreen, HelpWindowShowsAndReturnsToTheMenu) {
    struct Way {
        const char* name;
        std::function<void(Session&)> close;
    };
    const std::vector<Way> ways = {
        {"Esc", [](Session& s) { s.Key(bios::kEsc); }},
        {"BackButton", [](Session& s) { s.Click(205, 355); }},
        {"RightClick", [](Session& s) { s.Click(300, 200, true); }},
    };
    for (const Way& way : ways) {
        Session session = StartedSession(std::string("help_") + way.name);
        session.Key(bios::kDown);
        session.Click(430, 360);
        session.Mouse(600, 250);  // the pointer off the buttons
        session.Capture("help");
        session.Key(bios::kEnter);  // ignored
        session.Click(600, 360);    // exit is disabled here: ignored
        // Puts the pointer back where it was for the first capture, as the two frames are compared
        // pixel by pixel.
        session.Mouse(600, 250);
        session.Capture("still_help");
        way.close(session);
        session.Mouse(600, 250);
        session.Capture("menu");
        session.Leave();
        session.Run();
        const Snapshot& help = session.Shot("help");
        ASSERT_GE(ShownPage(help), 0);
        // One pixel of index 254 in the strip is enough; the text itself is not compared.
        bool header_ink = false;
        for (int x = 8; x < 96; ++x) {
            for (int y = 48; y < 64; ++y) header_ink = header_ink || ShownIndex(help, x, y) == 254;
        }
        EXPECT_TRUE(header_ink);
        EXPECT_TRUE(ShowsButton(help, 16, 168, 164));
        EXPECT_TRUE(ShowsButton(help, 22, 91, 244));
        EXPECT_TRUE(ShowsButton(help, 16, 199));
        EXPECT_TRUE(ShowsButton(help, 11, 422));
        EXPECT_TRUE(ShowsButton(help, 9, 591));
        const Geometry g = MenuGeometry(1);
        EXPECT_EQ(ShownIndex(help, g.Left(), g.RowTop(1)), 0);
        EXPECT_EQ(session.Shot("still_help").frame.rgb, help.frame.rgb) << way.name;
        const Snapshot& menu = session.Shot("menu");
        ExpectMenuDrawn(menu, 1);
        EXPECT_EQ(HighlightedRow(menu), 2) << way.name;
        EXPECT_TRUE(ShowsButton(menu, 12, 422));
        EXPECT_TRUE(ShowsButton(menu, 10, 591));
        // The same strip must hold no header ink after closing. The assertion stops at the first
        // such pixel and skips the remaining ways.
        for (int x = 8; x < 96; ++x) {
            for (int y = 48; y < 64; ++y) ASSERT_NE(ShownIndex(menu, x, y), 254) << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace tn15_test
