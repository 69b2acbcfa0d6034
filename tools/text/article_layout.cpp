/*
 * Turns a UTF-8 article source into lines of CWI bytes set around the pictures, and those lines
 * into the stored member. LayOutArticle reads the source line by line, gathers words until a blank
 * or kept line closes the paragraph, and hands them to Layout. The number of lines Layout already
 * holds decides which pictures stand beside the next one, so lines can only be added from top to
 * bottom. A fault anywhere leaves the result without lines, since a partial article is not handed
 * on.
 */
#include "tools/text/article_layout.h"

#include <algorithm>

#include "pack/pack.h"
#include "tools/text/cwi.h"
#include "tools/text/text_lines.h"

namespace {

constexpr int kTabColumns = 8;

struct Segment {
    int first = 0, last = 0;  // inclusive free columns
    int Width() const { return last - first + 1; }
};

bool Covers(const PictureBox& box, int line) {
    return line >= box.first_line && line < box.first_line + box.lines;
}

// Starts from the whole width and cuts out the columns of each picture covering the line. A
// picture blocking columns 39-60 leaves 0-38 and 61-79, 39 and 19 columns wide, so the text gets
// 0-38.
std::vector<Segment> TextSegment(int line, const std::vector<PictureBox>& pictures) {
    std::vector<Segment> free = {{0, kArticleColumns - 1}};
    for (const PictureBox& box : pictures) {
        if (!Covers(box, line)) continue;
        const ColumnSpan blocked = BlockedColumns(box);
        std::vector<Segment> next;
        for (const Segment& s : free) {
            if (blocked.last < s.first || blocked.first > s.last) {
                next.push_back(s);
                continue;
            }
            // A picture in the middle of a strip leaves both ends, one at the edge leaves one, and
            // one as wide as the strip leaves nothing. The pieces stay in order from left to
            // right, which is what lets the left side win a tie below.
            if (blocked.first > s.first) next.push_back({s.first, blocked.first - 1});
            if (blocked.last < s.last) next.push_back({blocked.last + 1, s.last});
        }
        free = std::move(next);
    }
    // Text reads down one side of a picture, never across it: the wider side (the left one when
    // both are as wide) takes the line.
    std::vector<Segment> wide;
    for (const Segment& s : free)
        if (s.Width() >= kMinTextColumns && (wide.empty() || s.Width() > wide.front().Width()))
            wide = {s};
    // Holds one strip or none; with none the caller leaves the line blank.
    return wide;
}

// Only blanks may stand in a picture's columns, so a kept line can have text on both sides of it,
// unlike a filled paragraph.
bool FitsBesidePictures(const std::string& text, int line, const std::vector<PictureBox>& pictures) {
    for (const PictureBox& box : pictures) {
        if (!Covers(box, line)) continue;
        const ColumnSpan blocked = BlockedColumns(box);
        for (int c = blocked.first; c <= blocked.last && c < static_cast<int>(text.size()); ++c)
            if (text[c] != ' ') return false;
    }
    return true;
}

std::string TrimRight(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    return text;
}

std::string ExpandTabs(std::string_view text) {
    std::string out;
    for (char c : text) {
        // Fills up to the next multiple of 8: a tab after 3 characters adds 5 blanks, one after 8
        // adds 8.
        if (c == '\t') out.append(kTabColumns - out.size() % kTabColumns, ' ');
        else out.push_back(c);
    }
    return out;
}

std::vector<std::string> SplitWords(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

struct Layout {
    const std::vector<PictureBox>& pictures;
    std::vector<std::string> lines;

    // 1-based, to match PictureBox::first_line.
    int NextLine() const { return static_cast<int>(lines.size()) + 1; }

    void FillParagraph(std::vector<std::string> words) {
        std::size_t w = 0;
        while (w < words.size()) {
            std::string row(kArticleColumns, ' ');
            // Runs once or not at all. Without a strip no word is used up, the row is trimmed to
            // an empty line, and the same words are tried again one line further down.
            for (const Segment& segment : TextSegment(NextLine(), pictures)) {
                int column = segment.first;
                bool started = false;
                while (w < words.size()) {
                    const std::string& word = words[w];
                    const int need = static_cast<int>(word.size()) + (started ? 1 : 0);
                    // The blank between words counts towards the need, except at the start of a
                    // strip. In strip 0-38 with the column at 34, a second word of 5 letters needs
                    // 6 columns and would end at 39, so it waits for the next line.
                    if (column + need - 1 <= segment.last) {
                        if (started) ++column;
                        row.replace(column, word.size(), word);
                        column += static_cast<int>(word.size());
                        started = true;
                        ++w;
                    } else if (!started && static_cast<int>(word.size()) > kArticleColumns) {
                        // Longer than any line: cut where the strip ends.
                        row.replace(column, segment.Width(), word.substr(0, segment.Width()));
                        // The rest stays at the head of the queue: 200 characters on full lines go
                        // out as 80, 80 and 40, and the next word may follow the 40. A word too
                        // wide for the strip but not for the page is not cut; it waits for a line
                        // with room.
                        words[w] = word.substr(segment.Width());
                        break;
                    } else {
                        break;
                    }
                }
            }
            lines.push_back(TrimRight(std::move(row)));
        }
    }

    // Moves the line down past any picture it would run into by adding empty lines. This ends,
    // since below the last picture nothing is blocked.
    void KeepLine(const std::string& text) {
        while (!FitsBesidePictures(text, NextLine(), pictures)) lines.emplace_back();
        lines.push_back(TrimRight(text));
    }
};

}  // namespace

ColumnSpan BlockedColumns(const PictureBox& box) {
    const int first = box.x_px / kCellPixels;
    // The last pixel decides the last cell: x 320 with width 160 ends at pixel 479, cell 59, so
    // cells 40-59 are widened to 39-60. A width of 0 counts as one pixel, so the box still blocks
    // its cell.
    const int last = (box.x_px + std::max(box.width_px, 1) - 1) / kCellPixels;
    return {std::max(first - 1, 0), std::min(last + 1, kArticleColumns - 1)};
}

LayoutResult LayOutArticle(std::string_view source_name, std::string_view utf8,
                           const std::vector<PictureBox>& pictures, const LayoutOptions& options) {
    LayoutResult result;
    Layout layout{pictures, {}};
    if (utf8.starts_with("\xEF\xBB\xBF")) utf8.remove_prefix(3);
    std::vector<std::string> paragraph;
    auto flush = [&] {
        if (!paragraph.empty()) layout.FillParagraph(std::move(paragraph));
        paragraph.clear();
    };
    std::size_t line_number = 0;
    std::vector<CwiFailure> failures;
    while (!utf8.empty()) {
        const std::string_view line = TakeLine(utf8);
        ++line_number;
        std::string cwi;
        failures.clear();
        EncodeCwiLine(line, cwi, failures, options.plain_punctuation ? &result.plain : nullptr);
        for (const CwiFailure& failure : failures)
            result.faults.push_back({line_number, failure.column, std::string(CwiFailureKind(failure)),
                                     DescribeCwiFailure(source_name, line_number, failure)});
        // A blank source line both ends the paragraph and is kept as an empty line. The test runs
        // on the encoded text, where a no-break space may already have become a plain one.
        if (cwi.find_first_not_of(" \t") == std::string::npos) {
            flush();
            layout.lines.emplace_back();
        } else if (cwi.starts_with("  ")) {
            flush();
            const std::string kept = TrimRight(ExpandTabs(cwi));
            if (kept.size() > kArticleColumns) {
                result.faults.push_back(
                    {line_number, 0, "kept lines wider than 80 columns",
                     std::string(source_name) + ":" + std::to_string(line_number) +
                         ": a line kept as it stands has " + std::to_string(kept.size()) +
                         " characters, more than " + std::to_string(kArticleColumns)});
                continue;
            }
            layout.KeepLine(kept);
        } else {
            for (std::string& word : SplitWords(cwi)) paragraph.push_back(std::move(word));
        }
    }
    if (!result.faults.empty()) {
        result.error = result.faults.front().message;
        return result;
    }
    // The last paragraph has no blank line after it to close it.
    flush();
    while (!layout.lines.empty() && layout.lines.back().empty()) layout.lines.pop_back();
    int needed = 1;
    for (const PictureBox& box : pictures) needed = std::max(needed, box.first_line + box.lines - 1);
    while (static_cast<int>(layout.lines.size()) < needed) layout.lines.emplace_back();
    result.lines = std::move(layout.lines);
    return result;
}

std::vector<uint8_t> StoreArticle(const std::vector<std::string>& lines) {
    std::vector<uint8_t> member;
    for (const std::string& line : lines) {
        // Scrambled before the line end is added, so CR LF stays readable in the member.
        const std::string stored = ScrambleText(line);
        member.insert(member.end(), stored.begin(), stored.end());
        member.push_back(0x0D);
        member.push_back(0x0A);
    }
    return member;
}
