// Article sources through tnpack's layout: any bytes are laid out or refused with a place, and a
// laid-out article keeps to 80 columns, stays clear of its pictures and reads back line for line
// through the programs' line cutter.
#include <algorithm>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "pack/article_member.h"
#include "tools/text/article_layout.h"

namespace {

// The pictures of the content table's article `item`, or, for the other option values, one
// picture made from the option byte.
std::vector<PictureBox> Pictures(uint8_t options) {
    std::vector<PictureBox> boxes;
    if (options & 0x80) {
        const int x = (options & 0x0F) * 40;
        boxes.push_back({1 + (options >> 4 & 7), 1 + (options & 7), x, std::min(320, 640 - x)});
        return boxes;
    }
    const std::vector<uint8_t>& items = fuzz::ArticleItems();
    const uint8_t item = items[options % items.size()];
    for (int n = 1; n <= kPlacementCount; ++n) {
        const PicturePlacement& p = kIssuePlacements[n];
        if (p.item == item) boxes.push_back({p.first_line, p.strips, p.x, std::min(320, 640 - p.x)});
    }
    return boxes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::Input input = fuzz::SplitOptions(data, size);
    const std::vector<PictureBox> boxes = Pictures(input.options);
    const std::string_view text(reinterpret_cast<const char*>(input.bytes.data()), input.bytes.size());
    const LayoutResult layout = LayOutArticle("fuzz.txt", text, boxes);
    if (!layout.error.empty()) return 0;
    if (layout.lines.empty()) fuzz::Finding("an article without lines");
    for (const std::string& line : layout.lines) {
        if (line.size() > kArticleColumns) fuzz::Finding("a line longer than 80");
        if (line.find_first_of("\r\n") != std::string::npos) fuzz::Finding("a line end inside a line");
    }
    for (const PictureBox& box : boxes) {
        const ColumnSpan blocked = BlockedColumns(box);
        if (static_cast<int>(layout.lines.size()) < box.first_line + box.lines - 1)
            fuzz::Finding("an article shorter than its picture");
        for (int line = box.first_line; line < box.first_line + box.lines; ++line) {
            const std::string& text_line = layout.lines[static_cast<size_t>(line - 1)];
            for (int column = blocked.first; column <= blocked.last; ++column) {
                if (column < static_cast<int>(text_line.size()) && text_line[column] != ' ')
                    fuzz::Finding("text under a picture in line " + std::to_string(line));
            }
        }
    }
    const std::vector<uint8_t> member = StoreArticle(layout.lines);
    ArticleLineCutter cutter;
    size_t position = 0;
    ShortString<kMaxTextLine> line;
    size_t count = 0;
    while (NextArticleLine(cutter, member, position, true, line)) {
        if (count >= layout.lines.size() || AsView(line) != layout.lines[count])
            fuzz::Finding("a stored line reads back otherwise");
        ++count;
    }
    if (count != layout.lines.size()) fuzz::Finding("stored lines lost");
    return 0;
}
