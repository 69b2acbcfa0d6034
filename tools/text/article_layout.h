// Articles from UTF-8 sources to article members: paragraphs filled into lines of at most 80
// characters around the article's pictures, lines that start with two spaces kept as they stand,
// then every line stored scrambled and ended by CR LF.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

struct LayoutResult {
    std::vector<std::string> lines;  // CWI, at most 80 characters each
    std::string error;               // "file:line:column: ..." when the source cannot be laid out
};

// `source_name` only names the file in messages. The result has at least one line and reaches
// down to the last line of every picture.
LayoutResult LayOutArticle(std::string_view source_name, std::string_view utf8,
                           const std::vector<PictureBox>& pictures);

// The member: every line scrambled, each followed by CR LF.
std::vector<uint8_t> StoreArticle(const std::vector<std::string>& lines);
