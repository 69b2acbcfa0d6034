/*
 * Turns a frame's 80x25 text page into UTF-8, as a full dump with attributes or as trimmed console
 * text. Both walk the cells row by row, at row * 80 + column, and map each byte through the
 * frame's own code page.
 */
#include "host/text_dump.h"

#include "machine/codepage.h"

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;

}  // namespace

std::string FormatTextDump(const Frame& frame) {
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            AppendUtf8(out, GlyphToUnicode(frame.code_page, frame.chars[row * kColumns + column]));
        }
        out += '\n';
    }
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const uint8_t attr = frame.attrs[row * kColumns + column];
            if (column > 0) out += ' ';
            // High half first: attribute 0x1E becomes "1E".
            out += kHex[attr >> 4];
            out += kHex[attr & 15];
        }
        out += '\n';
    }
    return out;
}

std::string ConsoleText(const Frame& frame) {
    std::string out;
    size_t kept = 0;  // the text up to the last row that is not blank
    for (int row = 0; row < kRows; ++row) {
        const size_t row_start = out.size();
        for (int column = 0; column < kColumns; ++column) {
            AppendUtf8(out, GlyphToUnicode(frame.code_page, frame.chars[row * kColumns + column]));
        }
        while (out.size() > row_start && out.back() == ' ') out.pop_back();
        const bool blank = out.size() == row_start;
        out += '\n';
        // With text only in rows 0 and 2, `kept` ends after row 2: the empty row 1 survives as a
        // bare newline, and rows 3 to 24 are cut.
        if (!blank) kept = out.size();
    }
    out.resize(kept);
    return out;
}
