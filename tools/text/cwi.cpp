/*
 * Encodes one source line at a time to CWI bytes and words the message when that fails.
 * EncodeCwiLine stops at the first character it cannot store and leaves its place and kind in a
 * CwiFailure, from which DescribeCwiFailure later builds the text.
 */
#include "tools/text/cwi.h"

#include <cstdio>

namespace {

bool IsControl(char32_t c) { return c < 0x20 || c == 0x7F; }
bool IsLineEnd(uint8_t byte) { return byte == 0x0A || byte == 0x0D; }

}  // namespace

bool EncodeCwiLine(std::string_view utf8, std::string& cwi, CwiFailure& failure) {
    cwi.clear();
    std::size_t pos = 0;
    std::size_t column = 0;
    while (pos < utf8.size()) {
        // Counted before decoding, so a failure names the character at fault; a two-byte character
        // still advances the column by one.
        ++column;
        const std::optional<char32_t> code_point = NextUtf8(utf8, pos);
        if (!code_point) {
            failure = {column, 0, true};
            return false;
        }
        // Handled ahead of the control character test, which would refuse it.
        if (*code_point == U'\t') {
            cwi.push_back('\t');
            continue;
        }
        const std::optional<uint8_t> byte =
            IsControl(*code_point) ? std::nullopt : UnicodeToByte(CodePage::Cwi, *code_point);
        if (!byte || IsLineEnd(*byte)) {
            failure = {column, *code_point, false};
            return false;
        }
        cwi.push_back(static_cast<char>(*byte));
    }
    return true;
}

std::string DescribeCodePoint(char32_t code_point) {
    // Room for any 32-bit value: "U+", up to eight digits and the final zero.
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code_point));
    std::string text = hex;
    if (code_point >= 0x20 && code_point != 0x7F) {
        text += " '";
        AppendUtf8(text, code_point);
        text += "'";
    }
    return text;
}

std::string DescribeCwiFailure(std::string_view file, std::size_t line, const CwiFailure& failure) {
    std::string text = std::string(file) + ":" + std::to_string(line) + ":" +
                       std::to_string(failure.column) + ": ";
    if (failure.malformed) return text + "not UTF-8";
    text += "character " + DescribeCodePoint(failure.code_point);
    if (IsControl(failure.code_point)) return text + " is a control character";
    // CwiFailure does not carry the byte, so the character is mapped again to tell the two reasons
    // apart.
    const std::optional<uint8_t> byte = UnicodeToByte(CodePage::Cwi, failure.code_point);
    if (byte && IsLineEnd(*byte)) return text + " would be stored as a line end";
    return text + " cannot be written in the CWI code page";
}

std::string CwiToUtf8(std::string_view cwi) { return GlyphsToUtf8(CodePage::Cwi, cwi); }
