// Articles from UTF-8 sources to article members: paragraphs filled into lines of at most 80
// characters around the article's pictures, lines that start with two spaces kept as they stand,
// then every line stored scrambled and ended by CR LF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/text/cwi.h"

inline constexpr int kArticleColumns = 80;
inline constexpr int kCellPixels = 8;
// Beside a picture the text takes the wider side; a side narrower than this stays empty.
inline constexpr int kMinTextColumns = 10;

// Where one picture sits: lines first_line .. first_line + lines - 1, pixels x .. x + width - 1.
struct PictureBox {
    int first_line = 0;
    int lines = 0;
    int x_px = 0;
    int width_px = 0;
};

// Columns a picture takes, widened by the blank column kept on each side (clamped to the page).
struct ColumnSpan {
    int first = 0, last = 0;  // inclusive
};
ColumnSpan BlockedColumns(const PictureBox& box);

// One thing in the source that keeps it from becoming an article.
struct TextFault {
    std::size_t line = 0, column = 0;  // 1-based; column 0 when the whole line is meant
    std::string kind;                  // "characters not in the CWI code page", for the counts
    std::string message;               // "file:line:column: ..."
};

struct LayoutResult {
    std::vector<std::string> lines;  // CWI, at most 80 characters each
    std::vector<TextFault> faults;   // every one in the source, in source order
    std::string error;               // the first fault's message, empty when there is none
    PunctuationCounts plain;         // the characters written as plain punctuation
};

struct LayoutOptions {
    bool plain_punctuation = false;  // typographic characters written as their ASCII stand-ins
};

// `source_name` only names the file in messages. The result has at least one line and reaches
// down to the last line of every picture. The whole source is read whatever faults it has, so
// that all of them are reported at once.
LayoutResult LayOutArticle(std::string_view source_name, std::string_view utf8,
                           const std::vector<PictureBox>& pictures, const LayoutOptions& options = {});

// The member: every line scrambled, each followed by CR LF.
std::vector<uint8_t> StoreArticle(const std::vector<std::string>& lines);
