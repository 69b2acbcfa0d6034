// The full-screen pictures, painted on the true-colour canvas: the title pictures of both editions
// (the magazine's name lettered over a scene of its world) and the two scrolls of the picture
// series. Grouped in files by subject; the parts they share are here.
#pragma once

#include <string_view>

#include "issue/make/art/art_calligraphy.h"
#include "issue/make/pictures/picture_scenes.h"
#include "issue/make/pictures/pixel_canvas.h"
#include "issue/make/pictures/rgb_canvas.h"

namespace art {

// Gold lettering: a ramp dark to light (`colours` palette entries), the outline and the shadow
// under it.
struct GoldRamps {
    Shades gold;
    Rgb outline, shadow;
};
GoldRamps AddGoldRamps(RgbPicture& p, uint32_t shadow_rgb, int colours = 22);

// The text in the magazine's hand, centred on `centre_x` with its ink's top at `top`, in gold
// with bands like polished metal, a dark outline and a soft shadow `depth` pixels down and right,
// every edge blended into what lies behind it. Returns the row under the lettering.
int GoldTitle(RgbPicture& p, std::string_view text, const PenStyle& style, int centre_x, int top,
              const GoldRamps& inks, int depth);
// The same in one ink, no effects (writing on paper), the letters standing on row `baseline`.
void InkText(RgbPicture& p, std::string_view text, const PenStyle& style, int x, int baseline, Rgb ink);
int TextWidth(std::string_view text, const PenStyle& style);

// The height (row) of a ridge line at column x: base plus rolling noise of `amplitude`.
int RidgeRow(int x, int base, int amplitude, int cell, uint32_t seed);

// A castle's shape on `ground` with its keep centred at x, `height` rows tall; its lit windows
// are added to `windows`.
void CastleShape(Mask& castle, Mask& windows, int x, int ground, int height);

void PaintDusk(RgbPicture& p, const SceneRecipe& r);
void PaintStones(RgbPicture& p, const SceneRecipe& r);
void PaintCorridor(RgbPicture& p, const SceneRecipe& r);
void PaintDice(RgbPicture& p, const SceneRecipe& r);
void PaintDragon(RgbPicture& p, const SceneRecipe& r);
void PaintTreasureMap(RgbPicture& p, const SceneRecipe& r);
void PaintWrittenScroll(RgbPicture& p, const SceneRecipe& r);
void PaintDungeonPlan(RgbPicture& p, const SceneRecipe& r);

}  // namespace art
