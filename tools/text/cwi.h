// Text of the sources (UTF-8) to and from the code pages of the pack, with the place of a
// character that does not fit.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "machine/codepage.h"

struct CwiFailure {
    std::size_t column = 0;  // 1-based, in characters
    char32_t code_point = 0;
    bool malformed = false;  // not UTF-8 at all
};

// One line of UTF-8 to CWI bytes. Control characters other than the tab are refused, and so are
// the characters stored as 0Ah or 0Dh, which would end an article line.
bool EncodeCwiLine(std::string_view utf8, std::string& cwi, CwiFailure& failure);

// "U+0151 'ő'" for messages.
std::string DescribeCodePoint(char32_t code_point);
// "file:line:column: ..." for a failed line.
std::string DescribeCwiFailure(std::string_view file, std::size_t line, const CwiFailure& failure);

// CWI bytes as UTF-8, every byte through its glyph.
std::string CwiToUtf8(std::string_view cwi);
