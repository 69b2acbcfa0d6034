// The interface palette of TNTHINGS.DAT: the entries whose meaning the graphics edition fixes,
// and the colour ramps the interface art is drawn with in all the others.
#pragma once

#include <array>

#include "issue/make/art/art_palette.h"

struct ThingsPalette {
    std::array<art::Rgb6, 256> colours{};
    art::Ramp steel;      // the frame's metal, a cool grey from black to white
    art::Ramp wine;       // the magazine's purple
    art::Ramp gold;       // lettering, the emblem, frames
    art::Ramp red, green, blue, wood, parchment, neon;
};

// Entry 0 is the menu background, 83-96 the labels and sliders, 120 the reader's position text,
// 160-230 an article picture, 231-246 the menu bars, 254 and 255 the two inks; they carry the
// programs' default colours and no art uses them.
ThingsPalette MakeThingsPalette();

inline constexpr int kPositionInk = 120;
