// The full-screen pictures, painted on the pixel canvas: the title pictures of both editions (the
// magazine's name lettered over a scene of its world) and the two scrolls of the picture series.
// Grouped in files by subject; the parts they share are here.
#pragma once

#include <string_view>

#include "issue/make/art/art_calligraphy.h"
#include "issue/make/pictures/picture_scenes.h"
#include "issue/make/pictures/pixel_canvas.h"
#include "issue/make/pictures/rgb_canvas.h"

namespace art {

// Gold lettering: a ramp dark to light, the outline and the shadow under it.
struct GoldInks {
    Tones gold;
    uint8_t outline = 0, shadow = 0;
};
GoldInks AddGoldInks(PixelPicture& p, uint32_t shadow_rgb);

// The text in the magazine's hand, centred on `centre_x` with its ink's top at `top`, in gold
// with bands like polished metal, a dark outline and a shadow `depth` pixels down and right.
// Returns the row under the lettering.
int GoldTitle(PixelPicture& p, std::string_view text, const PenStyle& style, int centre_x, int top,
              const GoldInks& inks, int depth);
// The same in one ink, no effects (writing on paper), the letters standing on row `baseline`.
void InkText(PixelPicture& p, std::string_view text, const PenStyle& style, int x, int baseline, uint8_t ink);
int TextWidth(std::string_view text, const PenStyle& style);

// The same on the true-colour canvas, the letters' edges blended into what lies behind them.
struct GoldRamps {
    Shades gold;
    Rgb outline, shadow;
};
GoldRamps AddGoldRamps(RgbPicture& p, uint32_t shadow_rgb, int colours = 22);
int GoldTitle(RgbPicture& p, std::string_view text, const PenStyle& style, int centre_x, int top,
              const GoldRamps& inks, int depth);
void InkText(RgbPicture& p, std::string_view text, const PenStyle& style, int x, int baseline, Rgb ink);

// Sky: `tones` from level `top_level` at row y1 to `bottom_level` at row y2, ordered-dithered.
void SkyBands(PixelPicture& p, Tones tones, int y1, int y2, int top_level, int bottom_level);
// Single stars over the rows y1..y2, a few of them bright with four points.
void Stars(PixelPicture& p, Dice& dice, int count, int y1, int y2, Tones star);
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
