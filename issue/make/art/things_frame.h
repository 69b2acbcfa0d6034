// The two frame strips of TNTHINGS.DAT: the title bar (640 x 79) with the magazine's name and the
// wells the reader writes into, and the toolbar (640 x 71) with the button sockets and the
// settings emblem.
#pragma once

#include <string>

#include "issue/make/art/art_canvas.h"
#include "issue/make/art/things_palette.h"

struct FrameTexts {
    std::string name;        // "Tavir Nolke"
    std::string issue;       // "XV."
    std::string issue_word;  // "szám"
    std::string motto;       // under the position display
};

inline constexpr int kTopStripWidth = 640, kTopStripHeight = 79;
inline constexpr int kBottomStripWidth = 640, kBottomStripHeight = 71;
inline constexpr int kBottomStripY = 329;  // screen row of the toolbar strip's first row

// Screen rectangles the programs draw into or take (inclusive); the strips keep them in colour 0,
// or, for the emblem, hold it there.
struct ScreenBox {
    int x1, y1, x2, y2;
};
inline constexpr ScreenBox kPositionDisplay{24, 5, 231, 20};
inline constexpr ScreenBox kAuthorSlot{0, 45, 135, 70};
inline constexpr ScreenBox kTitleSlot{320, 45, 639, 70};
inline constexpr int kMiddleAreaTop = 71;  // cleared by every screen from here to row 329
inline constexpr ScreenBox kSettingsEmblem{290, 332, 362, 398};

art::Canvas DrawTopStrip(const ThingsPalette& palette, const FrameTexts& texts);
art::Canvas DrawBottomStrip(const ThingsPalette& palette);
