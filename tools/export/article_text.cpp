#include "tools/export/article_text.h"

#include <algorithm>

#include "tools/text/cwi.h"

namespace {

bool IsBoxDrawing(char c) {
    const auto byte = static_cast<uint8_t>(c);
    return byte >= 0xB0 && byte <= 0xDF;
}

bool IsLetter(char c) {
    const auto byte = static_cast<uint8_t>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (byte >= 0x80 && byte < 0xB0) ||
           byte >= 0xE0;
}

bool MeantAsLine(const std::string& line) {
    if (line.starts_with(' ')) return true;
    if (std::any_of(line.begin(), line.end(), IsBoxDrawing)) return true;
    return line.find("  ") != std::string::npos;
}

std::string TrimRight(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The columns left of the text beside a picture on the left are the picture's, not indentation.
std::string WithoutPictureMargin(const std::string& line, int line_number,
                                 const std::vector<PictureBox>& pictures) {
    std::size_t margin = 0;
    for (const PictureBox& box : pictures) {
        if (line_number < box.first_line || line_number >= box.first_line + box.lines) continue;
        const ColumnSpan blocked = BlockedColumns(box);
        // Only a picture at the left edge leaves a margin; text right of it starts after it.
        if (blocked.first == 0 && kArticleColumns - 1 - blocked.last >= blocked.first)
            margin = std::max<std::size_t>(margin, static_cast<std::size_t>(blocked.last + 1));
    }
    if (margin == 0) return line;
    const std::size_t blank = std::min(margin, line.size());
    if (line.find_first_not_of(' ') < blank) return line;  // something is written there after all
    return line.substr(blank);
}

// The columns the layout had for a line: the page's width (the longest joined line of the article,
// as a foreign pack may wrap narrower than 80), less a picture beside it, as the layout places text.
int LineWidth(int line_number, int page_width, const std::vector<PictureBox>& pictures) {
    int first = 0, last = kArticleColumns - 1;
    for (const PictureBox& box : pictures) {
        if (line_number < box.first_line || line_number >= box.first_line + box.lines) continue;
        const ColumnSpan blocked = BlockedColumns(box);
        if (blocked.first - first >= last - blocked.last) last = std::min(last, blocked.first - 1);
        else first = std::max(first, blocked.last + 1);
    }
    return std::min(last - first + 1, page_width);
}

std::size_t FirstWordLength(const std::string& line) {
    const std::size_t end = line.find(' ');
    return end == std::string::npos ? line.size() : end;
}

}  // namespace

std::vector<ArticleBlock> ArticleBlocks(const std::vector<std::string>& cwi_lines,
                                        const std::vector<PictureBox>& pictures) {
    std::vector<ArticleBlock> blocks;
    std::string paragraph;  // CWI
    std::vector<std::string> kept;
    std::vector<bool> placed(pictures.size(), false);
    auto flush = [&] {
        if (!paragraph.empty()) blocks.push_back({ArticleBlock::Kind::Paragraph, {CwiToUtf8(paragraph)}, -1});
        paragraph.clear();
        if (!kept.empty()) {
            ArticleBlock block{ArticleBlock::Kind::Lines, {}, -1};
            for (const std::string& line : kept) block.lines.push_back(CwiToUtf8(line));
            blocks.push_back(std::move(block));
        }
        kept.clear();
    };
    // A picture goes before the block that holds its first line: the block still open at that
    // line is added after it.
    auto place_pictures = [&](int line_number) {
        for (std::size_t p = 0; p < pictures.size(); ++p) {
            if (placed[p] || pictures[p].first_line > line_number) continue;
            placed[p] = true;
            ArticleBlock picture{ArticleBlock::Kind::Picture, {}, static_cast<int>(p)};
            blocks.push_back(std::move(picture));
        }
    };
    std::vector<std::string> lines;
    int page_width = kMinTextColumns;
    for (std::size_t i = 0; i < cwi_lines.size(); ++i) {
        lines.push_back(TrimRight(WithoutPictureMargin(cwi_lines[i], static_cast<int>(i) + 1, pictures)));
        if (!MeantAsLine(lines.back())) page_width = std::max(page_width, static_cast<int>(lines.back().size()));
    }
    page_width = std::min(page_width, kArticleColumns);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int line_number = static_cast<int>(i) + 1;
        const std::string& line = lines[i];
        if (line.empty()) {
            flush();
            place_pictures(line_number);
            continue;
        }
        const bool as_line = MeantAsLine(line);
        // The layout breaks a line only where the next word does not fit; a word that would have
        // fitted on the line before starts a paragraph of its own (a list item, a signature).
        const bool deliberate = !paragraph.empty() && i > 0 &&
                                static_cast<int>(lines[i - 1].size() + 1 + FirstWordLength(line)) <=
                                    LineWidth(line_number - 1, page_width, pictures);
        if (as_line ? kept.empty() : (!kept.empty() || deliberate)) flush();
        place_pictures(line_number);
        if (as_line) {
            kept.push_back(line);
        } else if (paragraph.empty()) {
            paragraph = line;
        } else {
            const bool hyphen = paragraph.size() >= 2 && paragraph.back() == '-' &&
                                IsLetter(paragraph[paragraph.size() - 2]);
            paragraph += (hyphen ? "" : " ") + line;
        }
    }
    flush();
    place_pictures(INT32_MAX);
    return blocks;
}
