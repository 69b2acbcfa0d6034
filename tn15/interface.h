// The interface resources from the pack: the font member and TNTHINGS.DAT (palette, buttons,
// the two frame strips, pointer shapes, bookmark boxes), and the frame drawn on both pages.
#pragma once

#include <cstdint>
#include <string>

#include "machine/machine.h"

namespace tn15 {

struct Tn15State;

constexpr uint32_t kThingsPaletteBytes = 768;
constexpr uint32_t kThingsStripsOffset = 27058;
constexpr uint16_t kBottomStripBytes = 45444;  // 640 x 71
constexpr uint16_t kTopStripBytes = 50564;     // 640 x 79
constexpr uint32_t kThingsMemberBytes = 125312;

// "TNCHARS" + n + ".DAT".
std::string FontMemberName(uint8_t font_number);
// Reads the font member into the glyph table in use.
void LoadFont(Machine& m, Tn15State& state, uint8_t font_number);
// Reads TNTHINGS.DAT, draws both strips on both pages and keeps the rest. Mode 100h must be set,
// with DrawOriginY 0.
void LoadInterface(Machine& m, Tn15State& state);
// After a picture: palette black, both strips on both pages again, toolbar redrawn.
void RedrawFrame(Machine& m, Tn15State& state);
void FreeInterfaceImages(Machine& m, Tn15State& state);

}  // namespace tn15
