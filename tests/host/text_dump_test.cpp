/*
 * Checks the two ways a text frame of 80 columns and 25 rows becomes UTF-8: the full dump, with
 * every cell and its attribute, and the console text, which is trimmed for reading. Both translate
 * bytes from the CWI code page and show a 00h cell as a blank.
 */
#include "host/text_dump.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(TextDump, RowsInUtf8ThenAttributesInHex) {
    Frame frame;
    frame.chars.fill(' ');
    frame.attrs.fill(0x07);
    const std::string word = "\xC9\xCD \x8Frv\xA1z";  // "╔═ Árvíz"
    for (size_t i = 0; i < word.size(); ++i) {
        frame.chars[80 + 2 + i] = static_cast<uint8_t>(word[i]);
        frame.attrs[80 + 2 + i] = 0x1F;
    }
    frame.chars[24 * 80 + 79] = 0;  // blank cell
    frame.attrs[24 * 80 + 79] = 0xCE;

    const std::string dump = FormatTextDump(frame);
    ASSERT_EQ(dump.back(), '\n');
    const std::vector<std::string> lines = Lines(dump);
    // 25 rows of text come first, then 25 of attributes, so row 1 is found again at index 26.
    ASSERT_EQ(lines.size(), 50u);
    EXPECT_EQ(lines[0], std::string(80, ' '));
    EXPECT_EQ(lines[1], "  ╔═ Árvíz" + std::string(70, ' '));
    EXPECT_EQ(lines[24], std::string(80, ' '));
    // Two cells before the word, eight in it and 70 after it make the 80 of the row.
    std::string attrs_row1 = "07 07";
    for (int i = 0; i < 8; ++i) attrs_row1 += " 1F";
    for (int i = 0; i < 70; ++i) attrs_row1 += " 07";
    EXPECT_EQ(lines[26], attrs_row1);
    EXPECT_EQ(lines[49].size(), 80u * 3 - 1);
    EXPECT_EQ(lines[49].substr(lines[49].size() - 5), "07 CE");
}

TEST(TextDump, ConsoleTextLeavesOffTrailingBlanksAndEmptyRows) {
    Frame frame;
    frame.chars.fill(' ');
    EXPECT_EQ(ConsoleText(frame), "");

    const auto put = [&frame](int row, int column, std::string_view text) {
        for (size_t i = 0; i < text.size(); ++i) frame.chars[row * 80 + column + i] = static_cast<uint8_t>(text[i]);
    };
    put(1, 0, "Nekem \x93 ");       // ő in the CWI code page, then a blank
    frame.chars[1 * 80 + 40] = 0;   // 00h shows as a blank
    put(3, 2, "\xDB\xDB");          // block characters, indented
    put(3, 79, "x");                // a full row keeps its inner blanks
    // Columns 2 and 3 hold blocks and 79 the x, so 75 blanks lie between. Blank rows 0 and 2 keep
    // their newline because text follows; those after row 3 are dropped.
    EXPECT_EQ(ConsoleText(frame), "\nNekem ő\n\n  ██" + std::string(75, ' ') + "x\n");
}

}  // namespace
