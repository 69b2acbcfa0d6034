// The toolbar buttons of TNTHINGS.DAT: a bevelled key with an icon that says what it does, in an
// enabled look (raised, in colour) and a disabled one (flat, the icon etched in grey).
#pragma once

#include "issue/make/art/art_canvas.h"
#include "issue/make/art/things_palette.h"

enum class ButtonIcon {
    LineDown,
    PageDown,
    PageUp,
    LineUp,
    Back,
    Picture,
    Save,
    Help,
    Bookmarks,
    Jukebox,  // the wide button
    Exit,
};

inline constexpr int kButtonSize = 33;
inline constexpr int kWideButtonWidth = 67;

art::Canvas DrawButton(const ThingsPalette& palette, ButtonIcon icon, bool enabled);

// The bevelled socket a button sits in on the toolbar, drawn around the button's rectangle
// (x, y)-(x + width - 1, y + height - 1).
void DrawSocket(art::Canvas& canvas, const ThingsPalette& palette, int x, int y, int width, int height);
