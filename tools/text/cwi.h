// Text of the sources (UTF-8) to and from the code pages of the pack, with the place of a
// character that does not fit.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "machine/codepage.h"

struct CwiFailure {
    std::size_t column = 0;  // 1-based, in characters
    char32_t code_point = 0;
    bool malformed = false;  // not UTF-8 at all
};

// The ASCII that `--plain-punctuation` writes for a typographic character the CWI code page
// lacks or that reads badly in it („ ” “ ‘ ’ ‚ dashes … • and the no-break spaces); empty for
// any other character.
std::string_view PlainPunctuation(char32_t code_point);
// How often each character was written as its plain stand-in.
using PunctuationCounts = std::map<char32_t, std::size_t>;

// One line of UTF-8 to CWI bytes. Control characters other than the tab are refused, and so are
// the characters stored as 0Ah or 0Dh, which would end an article line. Every character that
// cannot be written adds a failure and is written as '?', so the rest of the line still encodes.
// With `plain` given, the characters PlainPunctuation knows are written as their stand-ins and
// counted there.
void EncodeCwiLine(std::string_view utf8, std::string& cwi, std::vector<CwiFailure>& failures,
                   PunctuationCounts* plain = nullptr);
// The same, false at the line's first failure.
bool EncodeCwiLine(std::string_view utf8, std::string& cwi, CwiFailure& failure);

// "U+0151 'ő'" for messages.
std::string DescribeCodePoint(char32_t code_point);
// "file:line:column: ..." for a failed line.
std::string DescribeCwiFailure(std::string_view file, std::size_t line, const CwiFailure& failure);
// What kind of failure it is, for the counts of a build: "character not in the CWI code page"...
std::string_view CwiFailureKind(const CwiFailure& failure);

// CWI bytes as UTF-8, every byte through its glyph.
std::string CwiToUtf8(std::string_view cwi);
