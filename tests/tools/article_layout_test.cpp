/*
 * Lays out short UTF-8 texts with LayOutArticle, with and without pictures, and checks that the
 * CWI lines stay within 80 columns, keep clear of the pictures, lose no word and survive being
 * stored and read back. The helpers number the words of a text and encode them one by one, so that
 * input and output can be compared wherever the lines break. A picture box gives its first line,
 * number of lines, left pixel and width in pixels. Lines count from 1 and columns from 0, with 8
 * pixels to a column.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "pack/content_table.h"
#include "tools/pack/member_checks.h"
#include "tools/text/article_layout.h"
#include "tools/text/cwi.h"

namespace {

std::vector<std::string> Words(const std::vector<std::string>& lines) {
    std::vector<std::string> words;
    for (const std::string& line : lines) {
        std::istringstream in(line);
        for (std::string w; in >> w;) words.push_back(w);
    }
    return words;
}

// Every word carries its paragraph and its place, as in szó0_0 and szó0_1, so a lost, doubled or
// misplaced word shows in a comparison.
std::string Paragraphs(int count, int words_each) {
    std::string text;
    for (int p = 0; p < count; ++p) {
        for (int w = 0; w < words_each; ++w) text += "szó" + std::to_string(p) + "_" + std::to_string(w) + " ";
        text += "\n\n";
    }
    return text;
}

std::vector<std::string> CwiWords(std::string_view utf8) {
    std::string cwi;
    CwiFailure failure;
    std::istringstream in{std::string(utf8)};
    std::vector<std::string> words;
    for (std::string w; in >> w;) {
        EXPECT_TRUE(EncodeCwiLine(w, cwi, failure));
        words.push_back(cwi);
    }
    return words;
}

// Every line beside a picture leaves its columns and the blank column on each side empty.
void ExpectClearOfPictures(const std::vector<std::string>& lines, const std::vector<PictureBox>& boxes) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int line = static_cast<int>(i) + 1;
        EXPECT_LE(lines[i].size(), 80u) << "line " << line;
        for (const PictureBox& box : boxes) {
            if (line < box.first_line || line >= box.first_line + box.lines) continue;
            // For x 160 and width 300 the picture covers columns 20 to 57, since (160 + 300 - 1) /
            // 8 = 57, and columns 19 to 58 have to be blank.
            const int first = box.x_px / 8 - 1;
            const int last = (box.x_px + box.width_px - 1) / 8 + 1;
            // A picture at the left edge gives first = -1, which is raised to 0. A line that ends
            // before the picture has nothing to check.
            for (int c = std::max(first, 0); c <= last && c < static_cast<int>(lines[i].size()); ++c)
                EXPECT_EQ(lines[i][c], ' ') << "line " << line << " column " << c << ": " << lines[i];
        }
    }
}

TEST(ArticleLayoutTest, FlowsBesidePicturesAtLeftRightAndMiddle) {
    struct Case {
        const char* where;
        PictureBox box;
    };
    const Case cases[] = {
        {"left", {3, 13, 3, 200}},
        {"right", {2, 11, 458, 180}},
        {"middle", {1, 10, 160, 300}},
        {"off the grid", {4, 12, 509, 126}},
    };
    const std::string text = Paragraphs(4, 40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const LayoutResult r = LayOutArticle("a.txt", text, {c.box});
        ASSERT_TRUE(r.error.empty()) << r.error;
        ExpectClearOfPictures(r.lines, {c.box});
        EXPECT_EQ(Words(r.lines), CwiWords(text));
        // Text does run beside the picture, not only below it.
        bool beside = false;
        // The index stays in range because a layout reaches at least to the last picture line,
        // which ReachesDownToTheLastPictureLine checks.
        for (int line = c.box.first_line; line < c.box.first_line + c.box.lines; ++line)
            beside = beside || !r.lines[line - 1].empty();
        EXPECT_TRUE(beside);
    }
}

TEST(ArticleLayoutTest, TextReadsDownTheWiderSideOfAMiddlePicture) {
    struct Case {
        PictureBox box;
        bool left;
    };
    // The blank column beside the picture does not count as free: in the last case columns 0 to 23
    // and 56 to 79 remain, 24 on each side, and the tie goes to the left.
    const Case cases[] = {
        {{1, 10, 160, 300}, false},  // columns 20-57: 19 free on the left, 21 on the right
        {{1, 10, 400, 100}, true},   // columns 50-62
        {{1, 10, 200, 240}, true},   // columns 25-54: as wide on both sides
    };
    for (const Case& c : cases) {
        const LayoutResult r = LayOutArticle("a.txt", Paragraphs(1, 200), {c.box});
        ASSERT_TRUE(r.error.empty());
        const ColumnSpan blocked = BlockedColumns(c.box);
        for (int line = 1; line <= 10; ++line) {
            const std::string& text = r.lines[line - 1];
            // A first letter before the blocked columns means text on the left, and a line that
            // goes on past them means text on the right. An empty line is neither and fails in
            // every case.
            const bool on_left = text.find_first_not_of(' ') < static_cast<std::size_t>(blocked.first);
            const bool on_right = text.size() > static_cast<std::size_t>(blocked.last) + 1;
            EXPECT_EQ(on_left, c.left) << line << ": " << text;
            EXPECT_EQ(on_right, !c.left) << line << ": " << text;
        }
    }
}

TEST(ArticleLayoutTest, PlainPageFillsToEightyColumns) {
    const LayoutResult r = LayOutArticle("a.txt", Paragraphs(1, 100), {});
    ASSERT_TRUE(r.error.empty());
    // The last line is left out because it may be short. The words have at most 7 characters, so a
    // line of up to 72 would have taken one more; the bound of 68 leaves some room.
    for (std::size_t i = 0; i + 1 < r.lines.size(); ++i) {
        EXPECT_LE(r.lines[i].size(), 80u);
        EXPECT_GT(r.lines[i].size(), 68u);  // greedy filling leaves no short lines inside
    }
}

TEST(ArticleLayoutTest, KeptLinesStayAsTheyStandAndMoveBelowAPictureInTheirWay) {
    const std::string text =
        "Bevezető sor.\n"
        "  Név      | Erő | Ügyesség\n"
        "  Kard     |  12 |        3\n"
        "\n"
        "Vége.\n";
    const LayoutResult plain = LayOutArticle("t.txt", text, {});
    ASSERT_TRUE(plain.error.empty());
    std::string expected;
    CwiFailure f;
    ASSERT_TRUE(EncodeCwiLine("  Név      | Erő | Ügyesség", expected, f));
    // The runs of blanks inside the table row must survive, which filling the text word by word
    // would not allow.
    EXPECT_EQ(plain.lines[1], expected);
    EXPECT_EQ(plain.lines[3], "");

    // A picture over columns 10-30 of lines 2-4: the table waits below it.
    const PictureBox box{2, 3, 88, 160};
    const LayoutResult r = LayOutArticle("t.txt", text, {box});
    ASSERT_TRUE(r.error.empty());
    ExpectClearOfPictures(r.lines, {box});
    EXPECT_EQ(r.lines[4], expected);
}

TEST(ArticleLayoutTest, ReachesDownToTheLastPictureLine) {
    const PictureBox box{20, 13, 500, 120};
    const LayoutResult r = LayOutArticle("a.txt", "Rövid.\n", {box});
    ASSERT_TRUE(r.error.empty());
    // 20 + 13 - 1 = 32: a single line of text is followed by empty ones down to the end of the
    // picture.
    EXPECT_EQ(r.lines.size(), 32u);
    // Even an empty text gives one line.
    EXPECT_EQ(LayOutArticle("a.txt", "", {}).lines.size(), 1u);
}

TEST(ArticleLayoutTest, OverlongWordsAndLinesAndBadCharacters) {
    const std::string word(130, 'x');
    const LayoutResult split = LayOutArticle("a.txt", word + "\n", {});
    ASSERT_TRUE(split.error.empty());
    // 130 characters without a blank have to be broken: the first line is filled to 80 and the
    // rest goes on the second.
    ASSERT_EQ(split.lines.size(), 2u);
    EXPECT_EQ(split.lines[0].size(), 80u);

    // Two blanks and 79 letters make 81 columns. An indented line is kept as it stands, so it is
    // reported with file name and line number instead of being broken.
    const LayoutResult kept = LayOutArticle("a.txt", "  " + std::string(79, 'k') + "\n", {});
    EXPECT_NE(kept.error.find("a.txt:1"), std::string::npos) << kept.error;

    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"Jó.\nEz itt € jel.\n", "cikk.txt:2:8: character U+20AC '€'"},
        {"\xE2\x99\xAA zene\n", "cikk.txt:1:1: character U+266A '♪' would be stored as a line end"},
        {"a\x01", "cikk.txt:1:2: character U+0001 is a control character"},
        {"ok\n\xC3(\n", "cikk.txt:2:1: not UTF-8"},
    };
    for (const Case& c : cases) {
        const LayoutResult r = LayOutArticle("cikk.txt", c.text, {});
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
    }
}

TEST(ArticleLayoutTest, StoredMemberReadsBackLineForLine) {
    const LayoutResult r = LayOutArticle("a.txt", Paragraphs(3, 30), {{2, 5, 400, 160}});
    ASSERT_TRUE(r.error.empty());
    const std::vector<uint8_t> member = StoreArticle(r.lines);
    EXPECT_EQ(ArticleLines(member), r.lines);
    // Every line ends in CR LF; no stored line holds a CR or starts with LF.
    ASSERT_GE(member.size(), 2u);
    EXPECT_EQ(member[member.size() - 2], 0x0D);
    EXPECT_EQ(member.back(), 0x0A);
    std::size_t crs = 0;
    for (uint8_t b : member) crs += b == 0x0D;
    // A CR inside a line would make this count larger than the number of lines.
    EXPECT_EQ(crs, r.lines.size());
}

TEST(ArticleLayoutTest, BlockedColumnsKeepOneBlankColumnAndStayOnThePage) {
    EXPECT_EQ(BlockedColumns({1, 1, 458, 182}).first, 56);  // picture from column 57
    // The picture ends at pixel 458 + 182 - 1 = 639, in column 79. The blank column after it would
    // be 80, off the page, so the span stops at 79. In the same way 3 / 8 - 1 = -1 becomes 0 at
    // the left edge.
    EXPECT_EQ(BlockedColumns({1, 1, 458, 182}).last, 79);
    EXPECT_EQ(BlockedColumns({1, 1, 3, 100}).first, 0);
    EXPECT_EQ(BlockedColumns({1, 1, 3, 100}).last, 13);  // pixels 3-102 end in column 12
}

}  // namespace
