#include "tools/export/article_paragraphs.h"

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

struct Columns {
    int first = 0, last = kArticleColumns - 1;  // inclusive
};

// The columns the layout gave a line's text: the page less the pictures beside the line, the wider
// side of them (the left one when both are as wide), as the layout places text.
Columns TextColumns(int line_number, const std::vector<PictureBox>& pictures) {
    std::vector<Columns> free = {{}};
    for (const PictureBox& box : pictures) {
        if (line_number < box.first_line || line_number >= box.first_line + box.lines) continue;
        const ColumnSpan blocked = BlockedColumns(box);
        std::vector<Columns> next;
        for (const Columns& c : free) {
            if (blocked.last < c.first || blocked.first > c.last) {
                next.push_back(c);
                continue;
            }
            if (blocked.first > c.first) next.push_back({c.first, blocked.first - 1});
            if (blocked.last < c.last) next.push_back({blocked.last + 1, c.last});
        }
        free = std::move(next);
    }
    Columns wide{0, -1};
    for (const Columns& c : free)
        if (c.last - c.first > wide.last - wide.first) wide = c;
    return wide;
}

// The blank columns before the text beside a picture are the picture's, not an indent.
std::string WithoutPictureMargin(const std::string& line, int line_number,
                                 const std::vector<PictureBox>& pictures) {
    const auto margin = static_cast<std::size_t>(std::max(TextColumns(line_number, pictures).first, 0));
    if (margin == 0) return line;
    if (line.find_first_not_of(' ') < std::min(margin, line.size())) return line;  // written there after all
    return line.substr(std::min(margin, line.size()));
}

// The width the layout filled a line to: its columns, and at most the page's width (the longest
// joined line of the article, as a foreign pack may wrap narrower than 80).
int LineWidth(int line_number, int page_width, const std::vector<PictureBox>& pictures) {
    const Columns c = TextColumns(line_number, pictures);
    return std::min(c.last - c.first + 1, page_width);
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
