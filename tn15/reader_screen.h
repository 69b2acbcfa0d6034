// The article reader: 16 lines a page with the article's picture beside them, the position
// display, the reader's toolbar, scrolling by keys, buttons, screen edges and right clicks, and
// its help and bookmark windows. Every redraw is made on the hidden page and shown by one flip.
#pragma once

#include <cstdint>
#include <string>

#include "machine/machine.h"

namespace tn15 {

struct Tn15State;

constexpr int16_t kReaderRows = 16;
constexpr int16_t kPageStep = 15;  // consecutive pages share one line

// Runs on the article LoadArticle holds until the user leaves it; returns with the pointer
// hidden and in shape 1. The exit button ends the program from here.
void RunArticleReader(Machine& m, Tn15State& state, bool saving_allowed, uint8_t item,
                      int16_t start_line);

// The redraw after the top line changed: the page drawn on the hidden page and shown by one
// flip, with a motionless copy of the pointer on the shown page meanwhile. Returns the page's
// large-picture flag.
bool ScrollRedraw(Machine& m, Tn15State& state, int16_t top, uint8_t item, bool saving_allowed);
// The text area's rows from `top` and the visible picture strips, on the page drawn on; loads
// the page's picture first. Returns the page's large-picture flag.
bool DrawReaderPage(Machine& m, Tn15State& state, int16_t top, uint8_t item);
// "Sor :  " last / LineCount (percent%), with last the line shown in the lowest row.
std::string ReaderPositionText(int16_t top, int16_t line_count);
void DrawReaderPosition(Machine& m, Tn15State& state, int16_t top);
void DrawReaderHeader(Machine& m, Tn15State& state, uint8_t item);
void SetReaderToolbar(Machine& m, Tn15State& state, int16_t top, bool large_picture,
                      bool saving_allowed);
// The largest top line, LineCount - 15, and the limits every scroll ends in.
int16_t LimitTopLine(int32_t top, int16_t line_count);

}  // namespace tn15
