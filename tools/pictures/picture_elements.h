// Parts for true-colour scenes: skies, mountain ridges, castles, trees, water, textures.
#pragma once

#include <functional>
#include <string>

#include "tools/pictures/picture_canvas.h"

namespace art {

// Vertical gradient over rows y1..y2 through evenly spaced stops.
void FillSky(Picture& picture, std::span<const Colour> stops, int y1, int y2);
void ScatterStars(Picture& picture, Random& random, int count, int y_max, double brightness);
// A disc with faint maria and a halo.
void DrawMoon(Picture& picture, double cx, double cy, double r, Colour colour, uint32_t seed);

// A mountain ridge: the ground below base - amplitude x fractal noise, filled by colour(x, y).
void DrawRidge(Picture& picture, double base, double amplitude, double cell, uint32_t seed,
               const std::function<Colour(int, int)>& colour);
// The ridge's height at column x, as DrawRidge places it.
double RidgeHeight(double x, double base, double amplitude, double cell, uint32_t seed);

// A castle silhouette standing on `ground`, centred at x, `size` the height of its keep.
void AddCastle(Coverage& cover, double x, double ground, double size);
// Lit windows of the castle of the same arguments.
void AddCastleWindows(Coverage& cover, double x, double ground, double size);
void AddPine(Coverage& cover, double x, double ground, double height);

// Mirrors rows above `horizon` into the rows below, darkened, with ripples.
void ReflectWater(Picture& picture, int horizon, Colour tint, double darkness, uint32_t seed);

Colour Parchment(double x, double y, uint32_t seed);
Colour Wood(double x, double y, uint32_t seed);
// Rough stone blocks in courses; `course` is the height of a block row.
Colour StoneWall(double u, double v, double course, uint32_t seed);

// Coverage grown by `radius` pixels (the largest value nearby).
Coverage Dilated(const Coverage& cover, int radius);
Coverage Shifted(const Coverage& cover, int dx, int dy);

}  // namespace art
