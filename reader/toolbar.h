// The toolbar's nine button slots at the bottom of the interface page. A slot is redrawn only
// when its state differs from what the page being drawn already shows.
#pragma once

#include <cstdint>

#include "machine/machine.h"

namespace tn15 {

struct Tn15State;

enum ToolbarSlot : uint8_t {
    kSlotScrollDown = 0,
    kSlotScrollUp = 1,
    kSlotBack = 2,
    kSlotLargePicture = 3,
    kSlotSave = 4,
    kSlotHelp = 5,
    kSlotBookmarks = 6,
    kSlotJukebox = 7,
    kSlotExit = 8,
};

constexpr uint16_t kToolbarY = 349;

void DrawToolbar(Machine& m, Tn15State& state);
// The menu screen's states: back only below the main menu, bookmarks when one is used, the
// jukebox when an AdLib card answered.
void SetMenuToolbar(Machine& m, Tn15State& state);
// Every slot disabled but back, as the help and other windows show it; then DrawToolbar.
void SetBackOnlyToolbar(Machine& m, Tn15State& state);
void ClearToolbarCache(Tn15State& state);
bool AnyBookmarkUsed(const Tn15State& state);

}  // namespace tn15
