// An article's stored lines turned back into what its author wrote: paragraphs whose line breaks
// only wrapped joined into one, lines that are meant as lines kept, and the article's pictures
// placed before the paragraph beside which their top strip is drawn.
//
// The rule, line by line, after taking off the margin a picture on the left leaves:
// - an empty line ends a paragraph;
// - a line is kept as it stands when it begins with a space (the authoring convention for tables,
//   verse, lists and headings), holds two spaces in a row after its first word (columns), or
//   holds a box-drawing or block character; kept lines in a row form one block;
// - the layout breaks a line only where the next word does not fit: a line whose first word would
//   have fitted at the end of the line before starts a paragraph of its own (list items, a
//   signature, a foreign pack's short lines). The page's width is the longest joined line (at
//   most 80), less the columns a picture beside the line takes;
// - any other line continues the paragraph, joined by one space (none after a hyphen that ends a
//   word, as in "Kult-" + "kiegészítők").
#pragma once

#include <string>
#include <vector>

#include "tools/text/article_layout.h"

struct ArticleBlock {
    enum class Kind { Paragraph, Lines, Picture };
    Kind kind = Kind::Paragraph;
    std::vector<std::string> lines;  // UTF-8; one for a paragraph, every kept line for Lines
    int picture = -1;                // index into the pictures given, for Picture
};

// `cwi_lines` are the member's lines as the readers show them (CWI); `pictures` the boxes of the
// article's pictures (first line 1-based, as the placements give it).
std::vector<ArticleBlock> ArticleBlocks(const std::vector<std::string>& cwi_lines,
                                        const std::vector<PictureBox>& pictures);
