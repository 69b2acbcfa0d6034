#include "issue/make/art/things_frame.h"

#include <cmath>
#include <numbers>

#include "issue/make/art/art_calligraphy.h"
#include "issue/make/art/things_buttons.h"

namespace {

using art::Canvas;
using art::Mask;

constexpr int kButtonY = 349;
constexpr int kButtonXs[] = {19, 64, 109, 154, 199, 244, 377, 422, 467, 591};
constexpr int kWideButtonX = 512;

// Brushed metal: a vertical run of shades with faint streaks along the rows.
void BrushedMetal(Canvas& c, const art::Ramp& ramp, int x1, int y1, int x2, int y2, double top,
                  double bottom, uint32_t seed) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) {
            const double t = top + (bottom - top) * (y - y1) / std::max(1, y2 - y1);
            const double streak = art::ValueNoise(x / 24.0, y / 1.3, 1.0, seed) - 0.5;
            c.Set(x, y, ramp.Dithered(t + 0.07 * streak, x, y));
        }
}

// A frame one pixel wide around the inclusive rectangle: `upper` on top and left, `lower` on the
// bottom and right. Sunken when upper is the darker one.
void Bevel(Canvas& c, int x1, int y1, int x2, int y2, uint8_t upper, uint8_t lower) {
    art::Fill(c, x1, y1, x2, y1, upper);
    art::Fill(c, x1, y1, x1, y2, upper);
    art::Fill(c, x1 + 1, y2, x2, y2, lower);
    art::Fill(c, x2, y1 + 1, x2, y2, lower);
}

// Lettering in gold: a dark outline, a drop shadow, a highlight on the upper-left edges. Large
// lettering is polished like the title pictures': lit from above, a dark horizon under the
// middle, the lower half lit again.
void GoldLettering(Canvas& c, const ThingsPalette& p, const Mask& text, int x, int y,
                   uint8_t shadow, int shadow_offset, bool polished = false) {
    const Mask outline = art::Grown(text);
    for (int depth = shadow_offset; depth >= 1; --depth)
        art::PaintSolid(c, art::Moved(outline, depth, depth), x, y, shadow);
    art::PaintSolid(c, outline, x, y, p.gold[0]);
    art::Paint(c, text, x, y, [&](int px, int py) {
        const double f = static_cast<double>(py - y) / std::max(1, text.height - 1);
        const double t = !polished ? 1.0 - 0.62 * f
                         : f < 0.5  ? 1.0 - 0.5 * f / 0.5
                         : f < 0.6  ? 0.3
                                    : 0.75 - 0.4 * (f - 0.6) / 0.4;
        return p.gold.Dithered(t, px, py);
    });
    art::PaintSolid(c, art::Without(text, art::Moved(text, 1, 1)), x, y, p.gold[p.gold.Size() - 1]);
}

void Rivet(Canvas& c, const ThingsPalette& p, int cx, int cy) {
    Mask m(7, 7);
    art::FillEllipse(m, 3.5, 3.5, 2.6, 2.6);
    art::PaintSolid(c, art::Moved(m, 1, 1), cx - 3, cy - 3, p.steel.At(0.2));
    art::Paint(c, m, cx - 3, cy - 3, [&](int x, int y) {
        return p.steel.At(0.9 - 0.15 * ((x - cx) + (y - cy) + 3));
    });
}

// The settings emblem: a cog on a round plate, with the three colour channels at its hub.
void DrawEmblem(Canvas& c, const ThingsPalette& p, int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            c.Set(x, y, p.steel.Dithered(0.58 - 0.16 * (y - y1) / (y2 - y1), x, y));
    Bevel(c, x1, y1, x2, y2, p.steel.At(0.9), p.steel.At(0.18));
    Bevel(c, x1 + 1, y1 + 1, x2 - 1, y2 - 1, p.steel.At(0.74), p.steel.At(0.3));
    const int w = x2 - x1 + 1, h = y2 - y1 + 1;
    const double cx = w / 2.0, cy = h / 2.0;
    Mask plate(w, h);
    art::FillEllipse(plate, cx, cy, 30, 30);
    Mask rim(w, h);
    art::FillEllipse(rim, cx, cy, 32, 32);
    art::Paint(c, art::Without(rim, plate), x1, y1, [&](int x, int y) {
        return p.steel.At((x - x1) + (y - y1) < w ? 0.2 : 0.85);
    });
    art::Paint(c, plate, x1, y1, [&](int x, int y) {
        const double r = std::hypot(x - x1 + 0.5 - cx, y - y1 + 0.5 - cy) / 30;
        return p.wine.Dithered(0.45 - 0.35 * r, x, y);
    });
    Mask cog(w, h);
    constexpr int kTeeth = 10;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            const double r = std::hypot(dx, dy);
            const double phase = std::fmod(std::atan2(dy, dx) / (2 * std::numbers::pi) * kTeeth + 10.25, 1.0);
            const double outer = phase < 0.5 ? 25.5 : 20.5;
            if (r <= outer && r >= 8.5) cog.Set(x, y);
        }
    const Mask cog_rim = art::Grown(cog);
    art::PaintSolid(c, art::Moved(cog_rim, 2, 2), x1, y1, p.wine[0]);
    art::PaintSolid(c, cog_rim, x1, y1, p.gold[0]);
    art::Paint(c, cog, x1, y1, [&](int x, int y) {
        const double light = ((x1 + cx - x) + (y1 + cy - y)) / 50.0;
        return p.gold.Dithered(0.62 + light, x, y);
    });
    // Red, green and blue drops at the hub: this is where the colours are set.
    const double drop_r = 2.6;
    const struct {
        double dx, dy;
        const art::Ramp* ramp;
    } drops[] = {{0, -3.2, &p.red}, {-3, 2.2, &p.green}, {3, 2.2, &p.blue}};
    for (const auto& d : drops) {
        Mask m(w, h);
        art::FillEllipse(m, cx + d.dx, cy + d.dy, drop_r, drop_r);
        art::PaintSolid(c, m, x1, y1, (*d.ramp)[d.ramp->Size() * 2 / 3]);
    }
}

}  // namespace

Canvas DrawTopStrip(const ThingsPalette& p, const FrameTexts& t) {
    Canvas c(kTopStripWidth, kTopStripHeight, 0);
    const int ledge = kAuthorSlot.y1 - 2;  // the band that holds the author and title wells
    // The name plate: deep purple, lighter towards the top, with a steel rim.
    for (int y = 0; y < ledge; ++y)
        for (int x = 0; x < kTopStripWidth; ++x) {
            const double glow = art::ValueNoise(x, y, 9.0, 7) - 0.5;
            c.Set(x, y, p.wine.Dithered(0.42 - 0.3 * y / ledge + 0.08 * glow, x, y));
        }
    Bevel(c, 0, 0, kTopStripWidth - 1, ledge - 1, p.steel.At(0.85), p.steel.At(0.2));
    // The ledge under it, in the toolbar's metal.
    BrushedMetal(c, p.steel, 0, ledge, kTopStripWidth - 1, kAuthorSlot.y2, 0.56, 0.4, 3);
    art::Fill(c, 0, ledge, kTopStripWidth - 1, ledge, p.steel.At(0.9));
    // The wells the reader writes into, colour 0 like the text area below them.
    art::Fill(c, kAuthorSlot.x1, kAuthorSlot.y1, kAuthorSlot.x2, kAuthorSlot.y2, 0);
    art::Fill(c, kTitleSlot.x1, kTitleSlot.y1, kTitleSlot.x2, kTitleSlot.y2, 0);
    art::Fill(c, 0, kAuthorSlot.y1 - 1, kAuthorSlot.x2 + 1, kAuthorSlot.y1 - 1, p.steel.At(0.12));
    art::Fill(c, kAuthorSlot.x2 + 1, kAuthorSlot.y1, kAuthorSlot.x2 + 1, kAuthorSlot.y2, p.steel.At(0.82));
    art::Fill(c, kTitleSlot.x1 - 1, kTitleSlot.y1 - 1, kTopStripWidth - 1, kTitleSlot.y1 - 1, p.steel.At(0.12));
    art::Fill(c, kTitleSlot.x1 - 1, kTitleSlot.y1 - 1, kTitleSlot.x1 - 1, kTitleSlot.y2, p.steel.At(0.12));
    art::Fill(c, 0, kMiddleAreaTop, kTopStripWidth - 1, kTopStripHeight - 1, 0);

    // The position display: a sunken window of colour 0.
    const ScreenBox& d = kPositionDisplay;
    art::Fill(c, d.x1, d.y1, d.x2, d.y2, 0);
    Bevel(c, d.x1 - 1, d.y1 - 1, d.x2 + 1, d.y2 + 1, p.steel.At(0.12), p.steel.At(0.8));
    Bevel(c, d.x1 - 2, d.y1 - 2, d.x2 + 2, d.y2 + 2, p.steel.At(0.3), p.steel.At(0.62));

    // The motto under it, the name at the right.
    const Mask motto = art::PenLettering(t.motto, {.scale = 7, .nib = 90, .tracking = 2}, 2);
    GoldLettering(c, p, motto, (d.x1 + d.x2 + 1 - motto.width) / 2, d.y2 + 3, p.wine[0], 1);
    const Mask name = art::PenLettering(t.name, {.scale = 19, .nib = 85, .tracking = 3}, 4);
    const int logo_left = d.x2 + 12, logo_right = kTopStripWidth - 8;
    GoldLettering(c, p, name, (logo_left + logo_right - name.width) / 2, (ledge - name.height) / 2,
                  p.wine[0], 2, true);

    // The issue plate between the two wells.
    const int px1 = kAuthorSlot.x2 + 14, px2 = kTitleSlot.x1 - 14;
    const int py1 = kAuthorSlot.y1 + 1, py2 = kAuthorSlot.y2 - 1;
    for (int y = py1; y <= py2; ++y)
        for (int x = px1; x <= px2; ++x) c.Set(x, y, p.wine.Dithered(0.3 - 0.14 * (y - py1) / (py2 - py1), x, y));
    Bevel(c, px1, py1, px2, py2, p.steel.At(0.92), p.steel.At(0.16));
    const Mask plate_text = art::PenLettering(t.issue + " " + t.issue_word, {.scale = 10, .nib = 90, .tracking = 2}, 2);
    GoldLettering(c, p, plate_text, (px1 + px2 + 1 - plate_text.width) / 2,
                  (py1 + py2 + 1 - plate_text.height) / 2, p.wine[0], 1);
    for (int side = 0; side < 2; ++side) {
        const int dx = side == 0 ? px1 + 10 : px2 - 10;
        Mask diamond(7, 7);
        const art::Point corners[] = {{3.5, 0}, {7, 3.5}, {3.5, 7}, {0, 3.5}};
        art::FillPolygon(diamond, corners);
        art::PaintSolid(c, diamond, dx - 3, (py1 + py2) / 2 - 3, p.gold.At(0.7));
    }
    return c;
}

Canvas DrawBottomStrip(const ThingsPalette& p) {
    Canvas c(kBottomStripWidth, kBottomStripHeight, 0);
    const int bottom = kBottomStripHeight - 1;
    BrushedMetal(c, p.steel, 0, 1, kBottomStripWidth - 1, bottom, 0.58, 0.4, 11);
    art::Fill(c, 0, 1, kBottomStripWidth - 1, 1, p.steel.At(0.95));
    art::Fill(c, 0, 2, kBottomStripWidth - 1, 2, p.steel.At(0.75));
    art::Fill(c, 0, bottom, kBottomStripWidth - 1, bottom, p.steel.At(0.12));
    art::Fill(c, 0, 1, 0, bottom, p.steel.At(0.85));
    art::Fill(c, kBottomStripWidth - 1, 2, kBottomStripWidth - 1, bottom, p.steel.At(0.2));
    // A purple inlay under the sockets ties the toolbar to the title bar.
    const int groove = kButtonY - kBottomStripY + kButtonSize + 6;
    art::Fill(c, 4, groove, kBottomStripWidth - 5, groove + 3, p.wine.At(0.35));
    Bevel(c, 4, groove, kBottomStripWidth - 5, groove + 3, p.steel.At(0.2), p.steel.At(0.8));
    const int y = kButtonY - kBottomStripY;
    for (int x : kButtonXs) DrawSocket(c, p, x, y, kButtonSize, kButtonSize);
    DrawSocket(c, p, kWideButtonX, y, kWideButtonWidth, kButtonSize);
    for (int rx : {7, kBottomStripWidth - 8})
        for (int ry : {9, bottom - 8}) Rivet(c, p, rx, ry);
    const ScreenBox& e = kSettingsEmblem;
    DrawEmblem(c, p, e.x1, e.y1 - kBottomStripY, e.x2, e.y2 - kBottomStripY);
    return c;
}
