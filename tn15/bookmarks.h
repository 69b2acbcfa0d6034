// Bookmarks: recalling one from the menu, the menu's bookmark window, and the row of ten boxes
// that the menu's and the reader's bookmark windows share.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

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

// The eight lines that say what the window is for, below the question and its answer.
using BookmarkHelp = std::array<std::string_view, 8>;
// A bookmark window's page: the title bar's texts, the help lines and the boxes.
void DrawBookmarkPage(Machine& m, Tn15State& state, std::string_view heading,
                      const BookmarkHelp& lines);
// One poll of a bookmark window: Esc for Esc, a left click on back or a right click above the
// toolbar; the scan code of an extended key, or first_scan - 1 + n for a click on box n;
// kKeyNone otherwise.
uint8_t BookmarkWindowKey(Machine& m, Tn15State& state, uint8_t first_scan);
// Bookmark n can be opened: its item is 1-99.
bool CanRecall(const Tn15State& state, uint8_t n);
// The labels 1-10 and the ten boxes, used or empty, on the page drawn on.
void DrawBookmarkBoxes(Machine& m, Tn15State& state);
// Box n drawn as used, with the pointer hidden around it.
void MarkBookmarkBox(Machine& m, Tn15State& state, uint8_t n);
// The box whose click rectangle holds the pointer's hot point, 0 if none.
uint8_t BookmarkBoxUnderPointer(const Tn15State& state);

}  // namespace tn15
