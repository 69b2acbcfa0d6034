// Parts the pixel scenes share: light falling off from a point, outlines, textures of stone,
// wood and cloth, candle flames, given as levels of a ramp (sixteenths of a step).
#pragma once

#include "issue/make/pictures/pixel_canvas.h"

namespace art {

// Level added by a light at (lx, ly): `strength` at the light, nothing from `radius` on.
// `squash` > 1 flattens the pool vertically (light on a floor or table seen at a slant).
int LightAt(int x, int y, int lx, int ly, int radius, int strength, int squash = 1);
void Outline(PixelPicture& picture, const Mask& mask, uint8_t ink);
template <typename LevelAt>
void ShadeMask(PixelPicture& picture, const Mask& mask, Tones tones, LevelAt level) {
    PaintMaskWith(picture, mask, [&](int x, int y) { return Shade(tones, level(x, y), x, y); });
}

// Rough stone blocks in courses `course` rows high and twice as wide, lit from the upper left;
// mortar is level 0.
int StoneLevel(int x, int y, int course, uint32_t seed);
// Planks `plank` rows high with a wavy grain along x.
int WoodLevel(int x, int y, int plank, uint32_t seed);
// Vertical folds of hanging cloth `fold` pixels apart: lit crests, dark valleys.
int FoldLevel(int x, int y, int fold, uint32_t seed);

// A candle flame with its foot at (x, y), five rows high, in a three-step flame ramp.
void Flame(PixelPicture& picture, int x, int y, Tones flame);

}  // namespace art
