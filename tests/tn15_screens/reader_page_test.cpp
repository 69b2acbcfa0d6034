/*
 * Checks the reader's position text and top-line limits as plain functions, then runs the whole
 * program and compares captured screens with pages computed by the test. Each screen test keeps
 * the same order: add articles and pictures to an issue, build a run from it, queue keys and
 * captures ending with Esc, and only then call Open, which plays the queued script. Snapshots are
 * fetched by name afterwards, so nothing can be compared before Open has returned.
 */
#include <gtest/gtest.h>
#include <set>

#include "tests/tn15_screens/reader_run.h"
#include "tn15/reader_screen.h"

namespace reader_screen {
namespace {

using tn15_test::ShowsButton;

TEST(ReaderPosition, TextHasItsFixedPartsAndRightAlignedNumbers) {
    struct Case {
        int16_t top, count;
        const char* text;
    };
    // The first number is the last line on the page, top + 15 capped at the line count: top 85 of
    // 100 gives 100, top 1 of 10 gives 10. The percentage is that number over the count, rounded
    // to the nearest: 16 / 3200 is 0.5 percent and becomes 1, while 16 / 3201 falls just below and
    // becomes 0.
    const Case cases[] = {
        {1, 100, "Sor :    16 /  100  ( 16%)"},
        {85, 100, "Sor :   100 /  100  (100%)"},
        {1, 10, "Sor :    10 /   10  (100%)"},
        {1, 1, "Sor :     1 /    1  (100%)"},
        {1, 400, "Sor :    16 /  400  (  4%)"},
        {1, 32, "Sor :    16 /   32  ( 50%)"},
        {1, 1600, "Sor :    16 / 1600  (  1%)"},   // exactly one percent
        {1, 3200, "Sor :    16 / 3200  (  1%)"},   // one half rounds up
        {1, 3201, "Sor :    16 / 3201  (  0%)"},
        {9985, 10000, "Sor :  10000 / 10000  (100%)"},  // wider than its field: written in full
        {600, 621, "Sor :   615 /  621  ( 99%)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tn15::ReaderPositionText(c.top, c.count), c.text) << c.top << " of " << c.count;
    }
}

TEST(ReaderPosition, TopLineLimits) {
    // A page holds 16 lines, so the largest top is count - 15, which is 85 for 100 lines. For 10
    // lines that would be -5, and the lower limit of 1 wins.
    EXPECT_EQ(tn15::LimitTopLine(200, 100), 85);
    EXPECT_EQ(tn15::LimitTopLine(-14, 100), 1);
    EXPECT_EQ(tn15::LimitTopLine(50, 100), 50);
    EXPECT_EQ(tn15::LimitTopLine(5, 10), 1);  // a short article never scrolls
}

// Pairs a capture with the top line it must show; filled while the script is queued, read once the
// run is over.
struct PageCheck {
    int top;
    std::string shot;
};

// Toolbar looks of the reader for a kind-1 article on a page without a large picture.
void ExpectReaderToolbar(const Snapshot& s, bool down, bool up, bool save, const std::string& where) {
    // The scroll and save looks come in pairs, the enabled one numbered one above the disabled
    // one. The other six buttons keep one fixed look wherever the page stands.
    EXPECT_TRUE(ShowsButton(s, down ? 2 : 1, 19)) << where;
    EXPECT_TRUE(ShowsButton(s, down ? 6 : 5, 64)) << where;
    EXPECT_TRUE(ShowsButton(s, up ? 8 : 7, 109)) << where;
    EXPECT_TRUE(ShowsButton(s, up ? 4 : 3, 154)) << where;
    EXPECT_TRUE(ShowsButton(s, 16, 199)) << where;
    EXPECT_TRUE(ShowsButton(s, 19, 244)) << where;
    EXPECT_TRUE(ShowsButton(s, save ? 18 : 17, 377)) << where;
    EXPECT_TRUE(ShowsButton(s, 12, 422)) << where;
    EXPECT_TRUE(ShowsButton(s, 14, 467)) << where;
    EXPECT_TRUE(ShowsButton(s, 21, 512)) << where;
    EXPECT_TRUE(ShowsButton(s, 10, 591)) << where;
}

// Item 38 of the sample issue with its five pictures, read from the first page to the last
// with PgDn: every page's text rows and picture strips, its position display and buttons.
TEST(ReaderPages, Item38PageByPageWithItsFivePictures) {
    const auto kult = SamplePackMember("KULT.DAT");
    if (!kult) GTEST_SKIP() << "the sample pack is not built";
    ReaderIssue issue;
    issue.AddArticle("KULT.DAT", *kult);
    issue.AddPicturesOf(38);
    ASSERT_EQ(issue.pictures.size(), 5u);
    const std::vector<std::string> lines = MemberLines(*kult);
    const int count = static_cast<int>(lines.size());
    // More than 540 lines take the loop below at least to top 526, so page_16, page_91 and
    // page_181 are sure to be captured.
    ASSERT_GT(count, 540);

    ReaderRun run("item38_pages", issue);
    std::vector<PageCheck> pages;
    run.Capture("page_1", 400);
    pages.push_back({1, "page_1"});
    // PgDn moves by 15 of the 16 lines, which keeps one line of overlap and gives the tops 16, 31,
    // 46 and so on.
    for (int top = 16; top <= count - 15; top += 15) {
        run.Key(keys::kPgDn);
        const std::string name = "page_" + std::to_string(top);
        run.Capture(name, 100);
        pages.push_back({top, name});
    }
    // This press is cut to the largest top: with 550 lines the loop ends at 526 and the page lands
    // on 535, not 541. With 541 lines it is already at 526 and stays there.
    run.Key(keys::kPgDn);
    run.Capture("last", 100);
    pages.push_back({count - 15, "last"});
    run.Key(keys::kEsc);
    run.Open(38);
    ASSERT_TRUE(run.returned);
    EXPECT_EQ(run.heap_after, run.heap_before) << "the article and its strips are freed";

    std::set<int> pictures_seen;
    for (const PageCheck& page : pages) {
        const Snapshot& s = run.session.Shot(page.shot);
        ASSERT_GE(tn15_test::ShownPage(s), 0) << page.shot;
        const auto expected = ExpectedTextArea(lines, page.top, 38, issue, kIssuePlacements);
        EXPECT_EQ(TextAreaDifference(s, expected), "") << "page from line " << page.top;
        EXPECT_TRUE(ShowsText(s, 24, 5, tn15::ReaderPositionText(static_cast<int16_t>(page.top),
                                                                 static_cast<int16_t>(count)), 120))
            << page.shot;
        EXPECT_TRUE(ShowsText(s, 8, 48, AsView(kIssueContent[38].author), 254)) << page.shot;
        EXPECT_TRUE(ShowsText(s, 328, 48, AsView(kIssueContent[38].subtitle), 254)) << page.shot;
        // At top = count - 15 the last line is on screen, so both down buttons must be disabled
        // there, as both up buttons must be at top 1.
        ExpectReaderToolbar(s, page.top + 15 < count, page.top > 1, true, page.shot);
        // PagePicture gives 0 for a page without a picture. The set gathers the numbers met on all
        // pages, so the check after the loop fails if paging passes a picture by.
        if (const int n = PagePicture(kIssuePlacements, 38, page.top); n != 0) pictures_seen.insert(n);
    }
    EXPECT_EQ(pictures_seen, (std::set<int>{5, 10, 11, 12, 13}));
    // The article picture's colours are on the DAC as they are, 8-bit components / 4.
    const Snapshot& with_picture = run.session.Shot("page_16");
    const ArticlePicture& fifth = issue.pictures.at(5);
    // Palette entries 0 to 70 land on DAC entries 160 to 230; dividing by 4 fits them into the
    // DAC's 6 bits, so 255 becomes 63.
    for (int i = 0; i <= 70; ++i) {
        const tn15_test::Colour want{static_cast<uint8_t>(fifth.palette[3 * i] / 4),
                                     static_cast<uint8_t>(fifth.palette[3 * i + 1] / 4),
                                     static_cast<uint8_t>(fifth.palette[3 * i + 2] / 4)};
        EXPECT_EQ(tn15_test::DacEntry(with_picture, static_cast<uint8_t>(160 + i)), want) << i;
    }
    SaveShot(run.session, "page_1");
    SaveShot(run.session, "page_16");
    SaveShot(run.session, "page_91");
    SaveShot(run.session, "page_181");
    SaveShot(run.session, "last");
}

// Two placements of the article meet the same page: only the higher-numbered one is drawn.
TEST(ReaderPages, OverlappingPlacementsShowTheHigherNumberedPicture) {
    ReaderIssue issue;
    issue.AddArticle("KULT.DAT", ArticleMember(NumberedLines(60)));
    const PlacementTable placements = PlacementsWithout(38, {
        {2, {38, 4, 5, 400, 0}},   // lines 5-8
        {7, {38, 3, 10, 96, 0}},   // lines 10-12
    });
    issue.AddPicture(2, MakeArticlePicture(200, 64, 2));
    issue.AddPicture(7, MakeArticlePicture(160, 40, 7));
    ReaderRun run("overlap", issue);
    run.prepare = [&](tn15::Tn15State& s) { s.placements = placements; };
    run.Capture("both", 400);
    run.Key(keys::kDown);  // top 2: still both
    run.Capture("both_2", 100);
    run.Key(keys::kPgDn);  // top 17: none
    run.Capture("none", 100);
    run.Key(keys::kEsc);
    run.Open(38);
    ASSERT_TRUE(run.returned);
    const auto lines = NumberedLines(60);
    const Snapshot& both = run.session.Shot("both");
    EXPECT_EQ(TextAreaDifference(both, ExpectedTextArea(lines, 1, 38, issue, placements)), "");
    // Picture 2's place (x 400, rows of lines 5-8) shows text only.
    for (int y = 56 + 16 * 5; y < 56 + 16 * 9; ++y) {
        for (int x = 400; x < 600; ++x) {
            ASSERT_LT(tn15_test::ShownIndex(both, x, y), 160) << x << ", " << y;
        }
    }
    EXPECT_EQ(tn15_test::ShownIndex(both, 96, 56 + 16 * 10), 160 + 70);  // picture 7's frame
    EXPECT_EQ(TextAreaDifference(run.session.Shot("both_2"), ExpectedTextArea(lines, 2, 38, issue, placements)), "");
    EXPECT_EQ(TextAreaDifference(run.session.Shot("none"), ExpectedTextArea(lines, 17, 38, issue, placements)), "");
    SaveShot(run.session, "both");
}

// A story (kind 12) offers no saving: its save button is disabled.
TEST(ReaderPages, StoryShowsTheSaveButtonDisabledAndShortArticleCannotScroll) {
    ReaderIssue issue;
    issue.AddArticle("CSILL02.DAT", ArticleMember(NumberedLines(12)));
    ReaderRun run("story", issue);
    run.Capture("story", 400);
    // Twelve lines give 12 - 15 = -3 as the largest top, which is raised to 1, so none of these
    // keys may move the page.
    for (uint16_t key : {keys::kDown, keys::kPgDn, keys::kEnd, keys::kRight}) run.Key(key);
    run.Capture("after_keys", 200);
    run.Key(keys::kEsc);
    run.Open(11);
    ASSERT_TRUE(run.returned);
    const auto lines = NumberedLines(12);
    for (const char* shot : {"story", "after_keys"}) {
        const Snapshot& s = run.session.Shot(shot);
        EXPECT_EQ(TextAreaDifference(s, ExpectedTextArea(lines, 1, 11, issue, kIssuePlacements)), "") << shot;
        ExpectReaderToolbar(s, false, false, false, shot);
        EXPECT_TRUE(ShowsText(s, 24, 5, "Sor :    12 /   12  (100%)", 120)) << shot;
    }
    SaveShot(run.session, "story");
}

}  // namespace
}  // namespace reader_screen
