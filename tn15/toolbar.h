// The toolbar's nine button slots at the bottom of the interface page. A slot is redrawn only
// when its state differs from what the page being drawn already shows.
#pragma once

#include <cstdint>

#include "machine/machine.h"
#include "tn15/gfx/pointer.h"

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
// The click areas of the buttons the menu and the reader share, and the area a right click in
// closes a window from.
constexpr Rect kBackButton{199, 349, 231, 381};
constexpr Rect kSettingsEmblem{290, 332, 362, 398};
constexpr Rect kHelpButton{422, 349, 454, 381};
constexpr Rect kBookmarksButton{467, 349, 499, 381};
constexpr Rect kExitButton{591, 349, 623, 381};
constexpr Rect kAboveToolbar{0, 0, 639, 328};

void DrawToolbar(Machine& m, Tn15State& state);
// The menu screen's states: back only below the main menu, bookmarks when one is used, the
// jukebox when an AdLib card answered.
void SetMenuToolbar(Machine& m, Tn15State& state);
// Every slot disabled but back, as the help and other windows show it; then DrawToolbar.
void SetBackOnlyToolbar(Machine& m, Tn15State& state);
void ClearToolbarCache(Tn15State& state);
bool AnyBookmarkUsed(const Tn15State& state);

}  // namespace tn15
