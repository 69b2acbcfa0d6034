/*
 * Converts single lines between UTF-8 and the CWI code page and words the failures. The
 * EncodeCwiLine that fills a list does the work; the other one runs it and passes on the first
 * failure. A failure keeps only its column, code point and a malformed flag, so CwiFailureKind and
 * DescribeCwiFailure work the reason out again with the same tests, which must stay in step with
 * the encoder's.
 */
#include "tools/text/cwi.h"

#include <cstdio>

namespace {

bool IsControl(char32_t c) { return c < 0x20 || c == 0x7F; }
// Tests the byte after conversion, since a printable character can have its place in the code page
// at one of these two values.
bool IsLineEnd(uint8_t byte) { return byte == 0x0A || byte == 0x0D; }

struct StandIn {
    char32_t code_point;
    std::string_view plain;
};
// The common typographic characters of prose written in a word processor.
constexpr StandIn kPlainPunctuation[] = {
    {U'„', "\""}, {U'”', "\""}, {U'“', "\""}, {U'‘', "'"},  {U'’', "'"},  {U'‚', "'"},
    {U'‐', "-"},  {U'‑', "-"},  {U'‒', "-"},  {U'–', "-"},  {U'—', "-"},  {U'―', "-"},
    {U'…', "..."}, {U'•', "*"}, {U'\u00A0', " "}, {U'\u202F', " "}, {U'\u2009', " "},
};

}  // namespace

std::string_view PlainPunctuation(char32_t code_point) {
    for (const StandIn& s : kPlainPunctuation)
        if (s.code_point == code_point) return s.plain;
    return {};
}

void EncodeCwiLine(std::string_view utf8, std::string& cwi, std::vector<CwiFailure>& failures,
                   PunctuationCounts* plain) {
    cwi.clear();
    std::size_t pos = 0;
    // Counts characters of the source, not bytes: a two-byte letter moves it by one, and so does
    // an ellipsis written as three dots.
    std::size_t column = 0;
    while (pos < utf8.size()) {
        ++column;
        const std::optional<char32_t> code_point = NextUtf8(utf8, pos);
        if (!code_point) {
            // One failure covers the bad byte and the continuation bytes (80h-BFh) after it, so E2
            // 82 41 gives a single '?' and then 'A'.
            failures.push_back({column, 0, true});
            cwi.push_back('?');
            ++pos;  // past the byte that starts no character
            while (pos < utf8.size() && (static_cast<uint8_t>(utf8[pos]) & 0xC0) == 0x80) ++pos;
            continue;
        }
        if (*code_point == U'\t') {
            cwi.push_back('\t');
            continue;
        }
        // Comes before the code page lookup, so a character in the table is replaced even where
        // the page has it.
        if (plain) {
            if (const std::string_view stand_in = PlainPunctuation(*code_point); !stand_in.empty()) {
                cwi.append(stand_in);
                ++(*plain)[*code_point];
                continue;
            }
        }
        // Control characters are turned away before the lookup, whatever the page would give for
        // them.
        const std::optional<uint8_t> byte =
            IsControl(*code_point) ? std::nullopt : UnicodeToByte(CodePage::Cwi, *code_point);
        if (!byte || IsLineEnd(*byte)) {
            failures.push_back({column, *code_point, false});
            cwi.push_back('?');
            continue;
        }
        cwi.push_back(static_cast<char>(*byte));
    }
}

// The whole line is encoded even on failure, with '?' in the gaps; `failure` is left as it was on
// success.
bool EncodeCwiLine(std::string_view utf8, std::string& cwi, CwiFailure& failure) {
    std::vector<CwiFailure> failures;
    EncodeCwiLine(utf8, cwi, failures);
    if (failures.empty()) return true;
    failure = failures.front();
    return false;
}

std::string DescribeCodePoint(char32_t code_point) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code_point));
    std::string text = hex;
    // A control character is shown by number only, so that it does not get into the message
    // itself.
    if (code_point >= 0x20 && code_point != 0x7F) {
        text += " '";
        AppendUtf8(text, code_point);
        text += "'";
    }
    return text;
}

std::string_view CwiFailureKind(const CwiFailure& failure) {
    // Must come first: a malformed failure carries code point 0, which would pass for a control
    // character.
    if (failure.malformed) return "bytes that are not UTF-8";
    if (IsControl(failure.code_point)) return "control characters";
    const std::optional<uint8_t> byte = UnicodeToByte(CodePage::Cwi, failure.code_point);
    if (byte && IsLineEnd(*byte)) return "characters stored as a line end";
    return "characters not in the CWI code page";
}

std::string DescribeCwiFailure(std::string_view file, std::size_t line, const CwiFailure& failure) {
    std::string text = std::string(file) + ":" + std::to_string(line) + ":" +
                       std::to_string(failure.column) + ": ";
    if (failure.malformed) return text + "not UTF-8";
    text += "character " + DescribeCodePoint(failure.code_point);
    if (IsControl(failure.code_point)) return text + " is a control character";
    const std::optional<uint8_t> byte = UnicodeToByte(CodePage::Cwi, failure.code_point);
    if (byte && IsLineEnd(*byte)) return text + " would be stored as a line end";
    std::string message = text + " cannot be written in the CWI code page";
    if (!PlainPunctuation(failure.code_point).empty())
        message += " (--plain-punctuation writes " +
                   std::string(PlainPunctuation(failure.code_point)) + " instead)";
    return message;
}

std::string CwiToUtf8(std::string_view cwi) { return GlyphsToUtf8(CodePage::Cwi, cwi); }
