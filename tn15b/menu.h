// The menu screen: a centred box on the background, one row per entry, the highlight bar moved
// by keys or the mouse, bookmark recall, and the key that opens the settings menu.
#pragma once

#include <cstdint>

#include "tn15b/text_state.h"

namespace tn15b {

inline constexpr int32_t kResultFactor = 2000;
inline constexpr uint8_t kSettingsMenu = 10;
inline constexpr uint8_t kSettingsKeyScan = 60;  // F2, shown in the title bar of every menu

struct MenuGeometry {
    int count = 0;   // entries of the menu
    int widest = 0;  // longest title
    int left = 1;    // outer left column; the right one is 81 - left
    int top = 0;     // the top border is row top + 1
};

MenuGeometry MeasureMenu(const Tn15bState& s, uint8_t menu);
// Record number of the row-th entry (1-based) of the menu, 0 if there is none.
int MenuRecord(const Tn15bState& s, uint8_t menu, int row);
MenuGeometry DrawMenuBox(Tn15bState& s, uint8_t menu);
// Key (13 chosen, 27 left) x 2000 + record number of the highlighted entry.
int32_t RunMenu(Tn15bState& s, uint8_t menu);

}  // namespace tn15b
