#include <gtest/gtest.h>

#include "tools/export/article_paragraphs.h"

namespace {

using Kind = ArticleBlock::Kind;

std::string Describe(const std::vector<ArticleBlock>& blocks) {
    std::string out;
    for (const ArticleBlock& block : blocks) {
        if (block.kind == Kind::Picture) {
            out += "[picture " + std::to_string(block.picture) + "]";
        } else {
            out += block.kind == Kind::Paragraph ? "P:" : "L:";
            for (std::size_t i = 0; i < block.lines.size(); ++i) out += (i ? "|" : "") + block.lines[i];
        }
        out += "\n";
    }
    return out;
}

std::string Line(int columns, char fill = 'x') { return std::string(columns, fill); }

TEST(ArticleParagraphs, JoinsWrappedLinesAndKeepsTheLinesMeantAsLines) {
    // Lines filled to 30 columns: the widest line of an article is its page width.
    const std::string full = "aaaa bbbb cccc dddd eeee ffff";  // 29 columns
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::string blocks;
    } cases[] = {
        {"a wrapped paragraph is one", {full, "gggggg hhh"}, "P:" + full + " gggggg hhh\n"},
        {"an empty line ends a paragraph", {full, "", "next"}, "P:" + full + "\nP:next\n"},
        {"a word that fitted before was the author's break", {full, "x", "y"}, "P:" + full + " x\nP:y\n"},
        {"a list of short lines stays a list", {full, "", "- egy", "- kettő"}, "P:" + full + "\nP:- egy\nP:- kettő\n"},
        {"a line starting with a space is kept", {"  Fejezet", full}, "L:  Fejezet\nP:" + full + "\n"},
        {"kept lines in a row are one block", {"  a", "  b", "", "  c"}, "L:  a|  b\nL:  c\n"},
        {"columns keep a line", {"Erő   15", "Ügy   17"}, "L:Erő   15|Ügy   17\n"},
        {"box drawing keeps a line", {"╔══╗", "║ab║"}, "L:╔══╗|║ab║\n"},
        {"a hyphen ending a word joins without a space", {"aaaa bbbb cccc dddd eeee Kult-", "kiegészítők"},
         "P:aaaa bbbb cccc dddd eeee Kult-kiegészítők\n"},
        {"a dash between words keeps its spaces", {"aaaa bbbb cccc dddd eeee ffff -", "gggg"},
         "P:aaaa bbbb cccc dddd eeee ffff - gggg\n"},
        {"trailing blanks do not count", {full + "   ", "hhhhhhh"}, "P:" + full + " hhhhhhh\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> cwi;
        for (const std::string& utf8 : c.lines) {
            // The tests write UTF-8; the member is CWI. Only the characters used here.
            std::string bytes;
            for (std::size_t i = 0; i < utf8.size();) {
                const std::pair<const char*, char> map[] = {{"ő", '\x93'}, {"Ü", '\x9A'}, {"ű", '\x96'},
                                                            {"é", '\x82'}, {"í", '\xA1'}, {"╔", '\xC9'},
                                                            {"═", '\xCD'}, {"╗", '\xBB'}, {"║", '\xBA'}};
                bool done = false;
                for (const auto& [text, byte] : map)
                    if (utf8.compare(i, std::string_view(text).size(), text) == 0) {
                        bytes += byte, i += std::string_view(text).size(), done = true;
                        break;
                    }
                if (!done) bytes += utf8[i++];
            }
            cwi.push_back(bytes);
        }
        EXPECT_EQ(Describe(ArticleBlocks(cwi, {})), c.blocks) << c.what;
    }
}

TEST(ArticleParagraphs, PicturesGoBeforeTheParagraphBesideThemAndTheirMarginIsNoIndent) {
    // A picture at the left edge, 10 columns and its blank one, beside lines 2-3: the layout
    // starts those lines after it.
    const PictureBox left{2, 2, 0, 80};
    const std::string margin(11, ' ');
    const std::vector<std::string> lines = {Line(60, 'a') + " b", margin + Line(40, 'c'), margin + Line(40, 'd'),
                                            "", "e"};
    EXPECT_EQ(Describe(ArticleBlocks(lines, {left})),
              "[picture 0]\nP:" + Line(60, 'a') + " b " + Line(40, 'c') + " " + Line(40, 'd') + "\nP:e\n");

    // A picture on the right makes its lines narrower: a line that ends short there still wrapped.
    const PictureBox right{2, 1, 400, 200};
    const std::vector<std::string> narrow = {Line(70, 'a'), Line(45, 'b'), Line(20, 'c')};
    EXPECT_EQ(Describe(ArticleBlocks(narrow, {right})),
              "[picture 0]\nP:" + Line(70, 'a') + " " + Line(45, 'b') + " " + Line(20, 'c') + "\n");

    // A picture below the last line still appears, at the end; one beside an empty line before
    // the next paragraph goes before it.
    const std::vector<std::string> short_text = {"one", "", "two"};
    EXPECT_EQ(Describe(ArticleBlocks(short_text, {{2, 1, 400, 100}, {9, 1, 400, 100}})),
              "P:one\n[picture 0]\nP:two\n[picture 1]\n");
}

}  // namespace
