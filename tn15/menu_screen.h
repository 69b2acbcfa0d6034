// The menu screen: one menu of the content table in the middle area, the highlight as a palette
// effect on the rows' own colour indices, and the toolbar's help, bookmark, settings, jukebox and
// exit buttons.
#pragma once

#include <array>
#include <cstdint>

#include "machine/machine.h"

namespace tn15 {

struct Tn15State;

constexpr uint8_t kMaxMenuRows = 16;

// The rows of a menu: its records in record order.
struct MenuLayout {
    std::array<uint8_t, kMaxMenuRows + 1> items{};  // row a (1-based) -> item number
    uint8_t rows = 0;     // r
    uint8_t longest = 0;  // L, characters
    int16_t half_width = 0;  // W = 4 L
    int16_t offset_y = 0;    // k = 8 (16 - r)
};

MenuLayout LayOutMenu(const Tn15State& state, uint8_t menu);
constexpr uint8_t RowColour(uint8_t row) { return static_cast<uint8_t>(230 + row); }

// Key x 2000 + item: key 13 chosen, 27 left; item 0 for a menu without rows.
int32_t RunMenuScreen(Machine& m, Tn15State& state, uint8_t menu);
void DrawMenuRows(Machine& m, Tn15State& state, uint8_t menu);
// After a window over the menu: the menu drawn again on the other page and shown, with row
// `highlighted_row` highlighted; the window's page keeps no pointer copy and no title texts.
void RestoreMenuPage(Machine& m, Tn15State& state, uint8_t menu, uint8_t highlighted_row);

}  // namespace tn15
