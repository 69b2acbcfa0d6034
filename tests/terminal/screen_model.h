// A small model of a terminal for the tests: it plays the bytes the host writes (cursor moves,
// SGR colours, screen clears, cursor visibility, UTF-8 characters) onto a grid of cells, and reads
// tmux's `capture-pane -e` text the same way.
#pragma once

#include <string>
#include <string_view>

#include "host/terminal/terminal_screen.h"

namespace terminal_test {

// Plays `bytes` onto `screen` (autowrap off, as the host sets it).
void Play(TermGrid& screen, std::string_view bytes);

// A capture with escapes: one line a row, SGR sequences before the characters they colour.
TermGrid ParseCapture(std::string_view capture, int columns, int rows);

// The characters of a row as UTF-8.
std::string RowText(const TermGrid& grid, int row);

}  // namespace terminal_test
