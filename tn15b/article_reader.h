// The article reader: an article member read into a line chain, shown 23 lines at a time with
// the title bar above and the status line below, scrolled by keys and the status line's cells,
// with bookmarks, saving as a text file and the article's picture.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pack/article_member.h"
#include "tn15b/text_state.h"

namespace tn15b {

// The run time's heap: no check beforehand, and a shortage ends the program with its error.
void* AllocateOrHeapError(Machine& m, uint32_t size_bytes);

// The article's picture member, or empty when it has none.
std::string_view ArticlePicture(std::string_view article_member);

// Loads the member, clears the screen, draws the title bar with the item's title, runs the
// reader from `start_line` and frees the article again.
void OpenArticle(Tn15bState& s, std::string_view member, uint8_t item, bool saving_allowed,
                 int32_t start_line);

struct ReaderState {
    ArticleLines lines;
    int16_t top = 1;
    uint8_t item = 0;
    bool saving_allowed = false;
    std::string title;
    std::string picture;
};

void RunReader(Tn15bState& s, ReaderState& r);
void DrawReaderStatusLine(Tn15bState& s, bool has_picture);
void DrawArticlePage(Tn15bState& s, const ReaderState& r);
void DrawLinePosition(Tn15bState& s, const ReaderState& r);
// 0..100: how far the top line is through the article.
int ReadingPercentage(int16_t top, int16_t line_count);
// "TN15#" + item + ".TXT": the title, two empty lines, then every line, with DOS line ends.
void SaveArticle(Tn15bState& s, const ReaderState& r);

}  // namespace tn15b
