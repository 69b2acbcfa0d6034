#include "host/text_dump.h"

#include "machine/codepage.h"

std::string FormatTextDump(const Frame& frame) {
    constexpr int kColumns = 80;
    constexpr int kRows = 25;
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            AppendUtf8(out, GlyphToUnicode(CodePage::Cwi, frame.chars[row * kColumns + column]));
        }
        out += '\n';
    }
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const uint8_t attr = frame.attrs[row * kColumns + column];
            if (column > 0) out += ' ';
            out += kHex[attr >> 4];
            out += kHex[attr & 15];
        }
        out += '\n';
    }
    return out;
}
