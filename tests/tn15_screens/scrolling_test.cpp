/*
 * Drives the reader through a 100-line article by keys, buttons, screen edges and bookmark start
 * lines, and checks which line ends up on top. Nearly all of it is table driven: a loop queues the
 * input and one capture per case, Open or Load plays the script, and a second loop compares the
 * captures with the table. In the tests that play a whole table in one run, the page position
 * carries over from case to case, so the order of the rows matters. Picture placements for the
 * article are removed so that its pages hold text alone.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tests/tn15_screens/reader_run.h"
#include "tn15/reader_screen.h"

namespace reader_screen {
namespace {

constexpr int kLines = 100;  // largest top line 85

ReaderIssue HundredLines() {
    ReaderIssue issue;
    issue.AddArticle("KULT.DAT", ArticleMember(NumberedLines(kLines)));
    return issue;
}

// One input and the top line it must lead to. That line is absolute and depends on where the step
// before ended, so adding or removing a step can change the expected tops after it.
struct Step {
    enum Kind { Key, Click, RightClick } kind;
    uint16_t key = 0;
    Place place{};
    int top = 0;  // TopLine afterwards
    const char* what = "";
};

Step KeyStep(uint16_t key, int top, const char* what) { return {Step::Key, key, {}, top, what}; }
Step ClickStep(Place p, int top, const char* what) { return {Step::Click, 0, p, top, what}; }
Step RightStep(Place p, int top, const char* what) { return {Step::RightClick, 0, p, top, what}; }

// Checks a capture by its text rows, its position display and one button for each direction. It
// fits only the 100-line article opened as item 38, since both numbers are fixed inside.
void ExpectPage(const Session& session, const std::string& shot, int top, const ReaderIssue& issue,
                const PlacementTable& placements, const std::string& what) {
    const Snapshot& s = session.Shot(shot);
    EXPECT_EQ(TextAreaDifference(s, ExpectedTextArea(NumberedLines(kLines), top, 38, issue, placements)), "")
        << what;
    EXPECT_TRUE(ShowsText(s, 24, 5, tn15::ReaderPositionText(static_cast<int16_t>(top), kLines), 120)) << what;
    EXPECT_TRUE(tn15_test::ShowsButton(s, top < kLines - 15 ? 2 : 1, 19)) << what;
    EXPECT_TRUE(tn15_test::ShowsButton(s, top > 1 ? 8 : 7, 109)) << what;
}

// Keys, the four scroll buttons, the two screen edges and right clicks on buttons and edges.
TEST(ReaderScrolling, EveryWayOfScrollingEndsWithinTheArticle) {
    // Left clicks on the edges page by 15 like PgDn and PgUp: 1, 16, 31 and back. A right click on
    // a scroll button or an edge goes all the way in that direction, to 85 or to 1. Steps that
    // repeat a move at the start or end must leave the top where it is.
    const std::vector<Step> steps = {
        KeyStep(keys::kDown, 2, "Down"),
        KeyStep(keys::kPgDn, 17, "PgDn"),
        KeyStep(keys::kRight, 32, "Right"),
        KeyStep(keys::kLeft, 17, "Left"),
        KeyStep(keys::kPgUp, 2, "PgUp"),
        KeyStep(keys::kUp, 1, "Up"),
        KeyStep(keys::kUp, 1, "Up at the start"),
        KeyStep(keys::kPgUp, 1, "PgUp at the start"),
        KeyStep(keys::kEnd, 85, "End"),
        KeyStep(keys::kPgDn, 85, "PgDn at the end"),
        KeyStep(keys::kUp, 84, "Up from the end"),
        KeyStep(keys::kDown, 85, "Down from LineCount - 16"),
        KeyStep(keys::kDown, 85, "Down at the end"),
        KeyStep(keys::kHome, 1, "Home"),
        KeyStep(keys::kSmallA, 1, "a plain key"),
        KeyStep(keys::kEnter, 1, "Enter"),
        KeyStep(keys::kF1, 1, "F1"),
        ClickStep(kDownLineButton, 2, "line down button"),
        ClickStep(kDownPageButton, 17, "page down button"),
        ClickStep(kUpPageButton, 2, "page up button"),
        ClickStep(kUpLineButton, 1, "line up button"),
        ClickStep(kUpLineButton, 1, "line up button at the start"),
        ClickStep(kUpPageButton, 1, "page up button at the start"),
        ClickStep(kRightEdge, 16, "right edge"),
        ClickStep(kRightEdge, 31, "right edge again"),
        ClickStep(kLeftEdge, 16, "left edge"),
        ClickStep(kLeftEdge, 1, "left edge again"),
        ClickStep(kLeftEdge, 1, "left edge at the start"),
        RightStep(kDownLineButton, 85, "right click on line down"),
        ClickStep(kDownLineButton, 85, "line down button at the end"),
        ClickStep(kDownPageButton, 85, "page down button at the end"),
        ClickStep(kRightEdge, 85, "right edge at the end"),
        RightStep(kUpLineButton, 1, "right click on line up"),
        RightStep(kDownPageButton, 85, "right click on page down"),
        RightStep(kUpPageButton, 1, "right click on page up"),
        RightStep(kRightEdge, 85, "right click on the right edge"),
        RightStep(kLeftEdge, 1, "right click on the left edge"),
        ClickStep(kSaveButton, 1, "the save button"),
        ClickStep({540, 360}, 1, "the jukebox slot"),
        ClickStep(kInText, 1, "a left click in the text"),
    };
    const ReaderIssue issue = HundredLines();
    const PlacementTable placements = PlacementsWithout(38);
    ReaderRun run("scroll_ways", issue);
    run.prepare = [&](tn15::Tn15State& s) { s.placements = placements; };
    run.Capture("start", 400);
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        if (step.kind == Step::Key) {
            run.Key(step.key);
        } else {
            run.Click(step.place, step.kind == Step::RightClick);
        }
        // Takes the pointer off the button or edge just clicked, so that it covers nothing the
        // capture is compared on.
        run.Park(150);
        run.Capture("step_" + std::to_string(i), 150);
    }
    // A right click in the text leaves the reader.
    run.Click(kInText, true);
    // No Esc is queued in this script, so the run can return only through the right click above.
    run.Open(38);
    ASSERT_TRUE(run.returned) << "the right click in the text leaves";
    ExpectPage(run.session, "start", 1, issue, placements, "start");
    for (size_t i = 0; i < steps.size(); ++i) {
        ExpectPage(run.session, "step_" + std::to_string(i), steps[i].top, issue, placements,
                   std::to_string(i) + ": " + steps[i].what);
    }
    SaveShot(run.session, "step_1");
}

// Tells whether the pointer picture stands on the screen with its top left corner at x, y, by
// comparing it with the pixels stored in the data member.
bool ShowsPointerShape(const Snapshot& s, int shape, int x, int y) {
    static const std::vector<uint8_t> things = fixture::ThingsMember();
    // A shape takes 260 bytes, 4 ahead of its 16 x 16 = 256 pixels, and shapes count from 1. The
    // pixels of shape 1 thus start at 123070 and those of shape 2 at 123330.
    const size_t at = 123066 + static_cast<size_t>(shape - 1) * 260 + 4;
    int drawn = 0;
    for (int r = 0; r < 16; ++r) {
        for (int c = 0; c < 16; ++c) {
            const uint8_t pixel = things[at + static_cast<size_t>(r) * 16 + c];
            // Zero marks a transparent pixel, where the page shows through and any colour is
            // right.
            if (pixel == 0) continue;
            ++drawn;
            if (tn15_test::ShownIndex(s, x + c, y + r) != pixel) return false;
        }
    }
    // A shape without a single visible pixel would match everywhere, so it counts as not shown.
    return drawn > 0;
}

// The page arrows appear only against an edge the article can scroll past, beside the text.
TEST(ReaderScrolling, PointerShapesAtTheEdges) {
    struct Case {
        Place place;
        uint16_t key_before;  // 0: none
        int shape;
        const char* what;
    };
    // The first seven rows run at top 1, where only the right edge can scroll. End then moves to
    // top 85, which turns the roles of the edges around for the remaining rows. The band beside
    // the text covers y 46 to 328, tested on both sides of its lower limit.
    const std::vector<Case> cases = {
        {kRightEdge, 0, 2, "right edge, can scroll down"},
        {kLeftEdge, 0, 1, "left edge at the start"},
        {{639, 30}, 0, 1, "right edge above the text"},
        {{639, 46}, 0, 2, "right edge, top of the band"},
        {{639, 328}, 0, 2, "right edge, bottom of the band"},
        {{639, 329}, 0, 1, "right edge below the band"},
        {{620, 200}, 0, 1, "near the right edge"},
        {kRightEdge, keys::kEnd, 1, "right edge at the end"},
        {kLeftEdge, 0, 3, "left edge, can scroll up"},
        {{1, 200}, 0, 1, "near the left edge"},
        {kInText, 0, 1, "in the text"},
    };
    ReaderRun run("pointer_shapes", HundredLines());
    run.prepare = [](tn15::Tn15State& s) { s.placements = PlacementsWithout(38); };
    // The scripted steps write into this vector during Open, so it has its full size beforehand. A
    // 0 left in it means that no known shape matched.
    std::vector<int> shapes(cases.size(), 0);
    run.Capture("start", 400);
    for (size_t i = 0; i < cases.size(); ++i) {
        if (cases[i].key_before != 0) run.Key(cases[i].key_before);
        run.session.Mouse(cases[i].place.x, cases[i].place.y, 100);
        run.Capture("shape_" + std::to_string(i), 100);
        // The program's state can be reached only while it runs, so the shape is noted here and
        // judged after Open. The index is captured by value because the loop has ended by the time
        // the step runs.
        run.During(0, [&shapes, i](tn15::Tn15State& s) {
            for (int shape = 1; shape <= 3; ++shape) {
                if (std::memcmp(s.display.pointer.shape.data(), s.pointer_shapes[shape].data(), 260) == 0) {
                    shapes[i] = shape;
                }
            }
        });
    }
    run.Key(keys::kEsc);
    // Setting this after the script is queued is early enough, as it is read only when the reader
    // has returned.
    run.after = [](Machine&, tn15::Tn15State& s) {
        EXPECT_EQ(std::memcmp(s.display.pointer.shape.data(), s.pointer_shapes[1].data(), 260), 0)
            << "the reader leaves with shape 1";
        EXPECT_TRUE(s.display.pointer.visible) << "LoadArticle shows the pointer again";
    };
    run.Open(38);
    ASSERT_TRUE(run.returned);
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(shapes[i], cases[i].shape) << cases[i].what;
        const Snapshot& s = run.session.Shot("shape_" + std::to_string(i));
        // A 16 x 16 shape at the very edge is drawn shifted inwards to stay whole on the 640 x 400
        // screen: x 639 becomes 624, while 620 stays.
        const int x = std::min(cases[i].place.x, 624);
        const int y = std::min(cases[i].place.y, 384);
        EXPECT_TRUE(ShowsPointerShape(s, cases[i].shape, x, y)) << cases[i].what;
    }
    SaveShot(run.session, "shape_0");
    SaveShot(run.session, "shape_8");
}

// Keystrokes that pile up in the BIOS buffer faster than the reader redraws: only the newest
// one acts, so a held key never runs on.
TEST(ReaderScrolling, OnlyTheLastOfFastKeystrokesActs) {
    struct Case {
        std::vector<uint16_t> keys;
        int top;
        const char* what;
    };
    const std::vector<Case> cases = {
        {{keys::kPgDn, keys::kPgDn, keys::kDown}, 2, "PgDn, PgDn, Down"},
        {{keys::kDown, keys::kDown, keys::kDown, keys::kDown, keys::kDown}, 3, "five Downs"},
        {{keys::kSmallA, keys::kHome, keys::kEnd}, 85, "a, Home, End"},
        {{keys::kEnd, keys::kEnd, keys::kSmallA}, 85, "a plain key last"},
        {{keys::kDown, keys::kEsc, keys::kHome}, 1, "Esc in the middle is dropped too"},
    };
    ReaderRun run("fast_keys", HundredLines());
    run.prepare = [](tn15::Tn15State& s) { s.placements = PlacementsWithout(38); };
    run.Capture("start", 400);
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& pressed = cases[i].keys;
        // All keys of a row are pushed within a single step, so the reader finds them waiting
        // together. Separate Key calls would leave it time to act on each.
        run.session.At(100, [pressed](Machine& m) {
            for (uint16_t key : pressed) PushKey(m, key);
        });
        run.Capture("fast_" + std::to_string(i), 200);
    }
    run.Key(keys::kEsc);
    run.Open(38);
    ASSERT_TRUE(run.returned);
    const ReaderIssue issue = HundredLines();
    const PlacementTable placements = PlacementsWithout(38);
    ExpectPage(run.session, "fast_0", 2, issue, placements, cases[0].what);
    ExpectPage(run.session, "fast_1", 3, issue, placements, cases[1].what);
    ExpectPage(run.session, "fast_2", 85, issue, placements, cases[2].what);
    ExpectPage(run.session, "fast_3", 85, issue, placements, cases[3].what);
    ExpectPage(run.session, "fast_4", 1, issue, placements, cases[4].what);
}

// A start line past the end shows the last line alone at the top; the next key brings the top
// back within the usual limits. Start lines come as the low 16 bits of a bookmark's line.
TEST(ReaderScrolling, StartLineBeyondTheEnd) {
    struct Case {
        int32_t start;
        int top;
        const char* what;
    };
    // The low 16 bits come first and the limits after: 70000 - 65536 = 4464 is cut to 100, while
    // 65576 gives 40 and stays. Here the upper limit is the line count itself, not count - 15 as
    // in scrolling.
    const std::vector<Case> cases = {
        {500, 100, "beyond the end"},
        {100, 100, "the last line"},
        {70000, 100, "70000: its low 16 bits, 4464"},
        {65536 + 40, 40, "65576: its low 16 bits, 40"},
        {0, 1, "line 0 of a damaged settings file"},
        {-7, 1, "a negative line"},
    };
    const ReaderIssue issue = HundredLines();
    const PlacementTable placements = PlacementsWithout(38);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The start line is given only when the article is loaded, so each case needs a run of its
        // own.
        ReaderRun run("start_" + std::to_string(c.start), issue);
        run.prepare = [&](tn15::Tn15State& s) { s.placements = placements; };
        run.Capture("first", 400);
        run.Key(keys::kUp);
        run.Capture("after_up", 200);
        run.Key(keys::kEsc);
        // Goes through Load because Open takes no start line.
        run.Load("KULT.DAT", 38, true, c.start);
        ASSERT_TRUE(run.returned);
        const Snapshot& first = run.session.Shot("first");
        EXPECT_EQ(TextAreaDifference(first, ExpectedTextArea(NumberedLines(kLines), c.top, 38, issue, placements)), "");
        EXPECT_TRUE(ShowsText(first, 24, 5, tn15::ReaderPositionText(static_cast<int16_t>(c.top), kLines), 120));
        // At top 100 the sum is 115, past the count, so the down button must be disabled although
        // the page shows a single line.
        EXPECT_TRUE(tn15_test::ShowsButton(first, c.top + 15 < kLines ? 2 : 1, 19));
        // From top 100, Up asks for 99 and the usual limit brings it to 85. From 40 it gives 39,
        // and from 1 it asks for 0 and stays at 1.
        const int after_up = tn15::LimitTopLine(c.top - 1, kLines);
        EXPECT_EQ(TextAreaDifference(run.session.Shot("after_up"),
                                     ExpectedTextArea(NumberedLines(kLines), after_up, 38, issue, placements)), "");
        if (c.start == 500) SaveShot(run.session, "first");
    }
}

}  // namespace
}  // namespace reader_screen
