// Bookmarks: recalling one from the menu, and the menu's bookmark window.
#pragma once

#include <cstdint>

#include "machine/machine.h"

namespace tn15 {

struct Tn15State;

// Opens bookmark n's article; `menu` becomes the article's menu, whose LastRow is its row.
// `highlighted_row` is the row the menu showed. The menu then redraws (key 253).
void RecallBookmark(Machine& m, Tn15State& state, uint8_t n, uint8_t& menu,
                    uint8_t highlighted_row);
// The menu's bookmark window; returns 27 when closed (the menu restores its page) or 253 after
// a bookmark was recalled.
uint8_t MenuBookmarkWindow(Machine& m, Tn15State& state, uint8_t& menu, uint8_t highlighted_row);

}  // namespace tn15
