/*
 * Computes shading levels for pixel art textures, and draws outlines and flames straight into an
 * indexed picture. The level functions depend only on their arguments, so a pixel gets the same
 * level in whatever order a scene asks; ShadeMask turns those levels into dithered ramp colours.
 */
#include "issue/make/pictures/pixel_parts.h"

#include <algorithm>
#include <cstdlib>

namespace art {

int LightAt(int x, int y, int lx, int ly, int radius, int strength, int squash) {
    // Linear fall-off: with radius 40 and strength 32, a distance of 10 gives 32 * 30 / 40 = 24.
    const int d = Distance(x - lx, (y - ly) * squash);
    return d >= radius ? 0 : strength * (radius - d) / radius;
}

void Outline(PixelPicture& picture, const Mask& mask, uint8_t ink) { PaintMask(picture, Rim(mask), ink); }

int StoneLevel(int x, int y, int course, uint32_t seed) {
    const int row = y / course;
    // Odd rows move by half a block so that the upright joints are staggered.
    const int shifted = x + (row % 2) * course;
    const int column = shifted / (2 * course);
    const int u = shifted % (2 * course), v = y % course;
    if (u == 0 || v == 0) return 0;
    int level = 2 * kLevel + static_cast<int>(Hash(column, row, seed) % 20) - 10;
    level += (Fractal(x, y, 6, 2, seed + 1) - 128) / 10;
    if (u == 1 || v == 1) level += 8;
    if (u == 2 * course - 1 || v == course - 1) level -= 10;
    return level;
}

int WoodLevel(int x, int y, int plank, uint32_t seed) {
    const int row = y / plank, v = y % plank;
    if (v == 0) return 0;
    const int warp = Noise(x, row * 37, 24, seed) / 20;
    // Five is -1 modulo 6, so the grain repeats every six rows and the warp bends it along x.
    const int grain = (v * 5 + warp + static_cast<int>(Hash(row, 0, seed) % 7)) % 6;
    int level = kLevel + 6 + (grain < 2 ? -6 : grain == 5 ? 5 : 0);
    level += (Noise(x * 2, y * 8, 16, seed + 3) - 128) / 16;
    if (v == 1) level += 6;
    return level;
}

int FoldLevel(int x, int y, int fold, uint32_t seed) {
    const int wobble = (Noise(y, x / fold, 40, seed) - 128) * fold / 512;
    // The second modulo keeps u in 0 to fold - 1 when the wobble takes x below zero.
    const int u = ((x + wobble) % fold + fold) % fold;
    const int from_crest = std::abs(2 * u - fold) * 2 * kLevel / fold;  // 2 steps in a valley
    return kLevel / 2 + 2 * kLevel - from_crest;
}

void Flame(PixelPicture& picture, int x, int y, Tones flame) {
    // Later stamps overwrite the middle of earlier ones, so their order matters.
    Stamp(picture, {"..#..", ".###.", ".###.", "#####", ".###."}, x - 2, y - 5, flame[0]);
    Stamp(picture, {".....", "..#..", "..#..", ".###.", "..#.."}, x - 2, y - 5, flame[1]);
    Stamp(picture, {".....", ".....", "..#..", "..#..", "....."}, x - 2, y - 5, flame[2]);
    picture.Set(x, y - 6, flame[0]);
}

}  // namespace art
