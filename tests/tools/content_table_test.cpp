/*
 * Checks the menu records and picture placements of the issue, both as BuildContentTable fills
 * them and as the constant tables kIssueContent and kIssuePlacements hold them. The tables are
 * used from index 1, so loops and iterator ranges skip element 0. Texts are stored in the CWI code
 * page and are compared either as raw bytes or after conversion to UTF-8. The tests share no
 * changing state and can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "pack/content_table.h"
#include "tools/text/cwi.h"

namespace {

std::string Utf8(const ShortString<60>& s) { return CwiToUtf8(AsView(s)); }

// Scans the records upwards, so the result is in record order and back() is the menu's last row. A
// menu without rows gives an empty list.
std::vector<int> MenuRows(const ContentTable& table, int menu) {
    std::vector<int> rows;
    for (int item = 1; item <= kContentItems; ++item)
        if (table[item].menu == menu) rows.push_back(item);
    return rows;
}

TEST(ContentTableTest, MenusHoldTheirRowsInRecordOrder) {
    ContentTable table;
    MenuTable parent{}, last_row{};
    PlacementTable placements;
    BuildContentTable(table, parent, last_row, placements);
    EXPECT_EQ(MenuRows(table, 1), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 100}));
    EXPECT_EQ(Utf8(table[100].title), "GAME OVER");
    EXPECT_EQ(table[100].kind, ItemKind::Leave);
    EXPECT_EQ(MenuRows(table, 2), (std::vector<int>{11, 12, 13, 14, 17}));
    EXPECT_EQ(MenuRows(table, 12).size(), 12u);
    EXPECT_TRUE(MenuRows(table, 10).empty());
    // Each menu listed here must have at least one row, because back() on an empty vector is
    // undefined. Its last row has to lead back to menu 1.
    for (int menu : {2, 3, 4, 5, 6, 7, 12}) {
        const int back = MenuRows(table, menu).back();
        EXPECT_EQ(Utf8(table[back].title), "Vissza");
        EXPECT_EQ(AsView(table[back].target), "1");
    }
    for (int empty : {10, 15, 16, 22, 34, 41, 44, 51, 52, 58, 60, 73, 80, 99}) {
        EXPECT_EQ(table[empty].menu, 0) << empty;
        EXPECT_EQ(table[empty].title.length, 0) << empty;
    }
    EXPECT_EQ(parent[1], 0);
    // Menu 1 has parent 0 and is checked by itself above; the range starts at menu 2, and each of
    // those has menu 1 as its parent.
    EXPECT_TRUE(std::all_of(parent.begin() + 2, parent.end(), [](uint8_t p) { return p == 1; }));
    EXPECT_TRUE(std::all_of(last_row.begin() + 1, last_row.end(), [](uint8_t r) { return r == 1; }));
}

TEST(ContentTableTest, TextsAreInTheCwiCodePage) {
    // The literal is split because a hex escape takes every hex digit that follows: "\x82d" would
    // be read as one escape, and so would "\x93be".
    EXPECT_EQ(AsView(kIssueContent[1].title), "\x90l\x93" "besz\x82" "d");
    EXPECT_EQ(Utf8(kIssueContent[1].title), "Élőbeszéd");
    const std::string_view codex = AsView(kIssueContent[7].title);
    EXPECT_EQ(codex.back(), '\x01');
    EXPECT_EQ(Utf8(kIssueContent[40].title), "Underground : \"2021-et írunk, és az Álom halott\"");
    EXPECT_EQ(AsView(kIssueContent[62].title).back(), '\x01');
}

TEST(ContentTableTest, EveryArticleHasAnAuthorAndASubtitle) {
    int articles = 0;
    for (int item = 1; item <= kContentItems; ++item) {
        const MenuItem& record = kIssueContent[item];
        if (!IsArticleKind(record.kind)) continue;
        ++articles;
        EXPECT_GT(record.author.length, 0) << item;
        EXPECT_GT(record.subtitle.length, 0) << item;
        EXPECT_LE(record.subtitle.length, 39) << item;
    }
    EXPECT_EQ(articles, 47);
    // Copied from the title, cut to 39 characters.
    EXPECT_EQ(CwiToUtf8(AsView(kIssueContent[29].subtitle)), "A Call of Kutlu-kiegészítőkről");
    EXPECT_EQ(kIssueContent[68].subtitle.length, 36);
    EXPECT_EQ(CwiToUtf8(AsView(kIssueContent[38].subtitle)), "(avagy áldozzunk mesélőt!)");
    EXPECT_EQ(kIssueContent[11].kind, ItemKind::Story);
    EXPECT_EQ(kIssueContent[18].kind, ItemKind::Article);
}

TEST(ContentTableTest, PlacementsAndTheTextEditionsShare) {
    EXPECT_EQ(kIssuePlacements[1].item, 61);
    EXPECT_EQ(kIssuePlacements[12].first_line, 525);
    EXPECT_EQ(std::count_if(kIssuePlacements.begin() + 1, kIssuePlacements.end(),
                            [](const PicturePlacement& p) { return p.item == 38; }),
              5);
    // Thirteen strips of 16 rows make 208 rows, the height the build allows for a picture beside
    // an article's text.
    EXPECT_TRUE(std::all_of(kIssuePlacements.begin() + 1, kIssuePlacements.end(),
                            [](const PicturePlacement& p) { return p.flag == 0 && p.strips <= 13; }));
    EXPECT_EQ(PlacementPictureName(15), "15.PCX");
    EXPECT_EQ(PlacementPictureName(0), "");
    // The text edition takes records 1-72 and 100; 73-99 are free for its own menus.
    for (int item = 73; item < 100; ++item) {
        EXPECT_FALSE(SharedWithTextEdition(item));
        EXPECT_EQ(kIssueContent[item].menu, 0);
    }
    EXPECT_TRUE(SharedWithTextEdition(72));
    EXPECT_TRUE(SharedWithTextEdition(100));
}

}  // namespace
