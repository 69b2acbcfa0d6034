#include <algorithm>
#include <cstdlib>

#include "issue/make/pictures/pixel_parts.h"
#include "issue/make/pictures/title_scenes.h"

namespace art {

namespace {

// The corridor in world units (about a centimetre each), the eye at the origin looking down +z.
constexpr int64_t kHalfWidth = 125, kFloor = 100, kCeiling = 140, kEnd = 1500, kFocal = 352;
constexpr int kVanishX = 320, kVanishY = 262;

struct Torch {
    int64_t x, y, z;  // y up
};
constexpr Torch kTorches[] = {{-118, 30, 260}, {118, 30, 560}, {-118, 30, 880}, {118, 30, 1200}};

// Light on a point from the torches, in levels of the stone's ramp.
int TorchLight(int64_t x, int64_t y, int64_t z) {
    int64_t light = 0;
    for (const Torch& t : kTorches) {
        const int64_t d2 = (x - t.x) * (x - t.x) + (y - t.y) * (y - t.y) + (z - t.z) * (z - t.z);
        light += 6 * kLevel * 2500 / (2500 + d2 / 4);
    }
    return static_cast<int>(std::min<int64_t>(light, 7 * kLevel));
}

XY Project(int64_t x, int64_t y, int64_t z) {
    return {kVanishX + static_cast<int>(x * kFocal / z), kVanishY - static_cast<int>(y * kFocal / z)};
}

}  // namespace

// The title picture of the graphics edition in 640 x 480: a stone corridor lit by torches on
// alternate walls, flagstones underfoot, a doorway at its end open onto cold daylight.
void PaintCorridor(RgbPicture& p, const SceneRecipe& r) {
    const int w = p.width, h = p.height;
    const Shades stone = p.AddRamp({0x060406, 0x120A0C, 0x221612, 0x362418, 0x4E361E, 0x6A4A26, 0x8E6430, 0xB8843C, 0xE8B458}, 110);
    const Shades cold = p.AddRamp({0x0A0C18, 0x1A2238, 0x2E3C5E, 0x4C6488, 0x7894B8, 0xB0C8E4, 0xF0F6FF}, 50);
    const Shades flame = p.AddRamp({0xC0400C, 0xF08A1C, 0xFFD050, 0xFFFCD8}, 14);
    const Shades iron = p.AddRamp({0x0C0A0A, 0x2A2424, 0x4A4040, 0x7A6A5A}, 10);
    const GoldRamps gold = AddGoldRamps(p, 0x060406, 22);

    // What the eye sees through one point of pixel (x, y): (dx, dy) is the point's offset from
    // the vanishing point in 1/kSub pixels (y up).
    const auto look = [&](int x, int y, int64_t dx2, int64_t dy2) {
        int64_t z = kEnd;
        int surface = 0;  // 0 end wall, 1 side wall, 2 floor, 3 ceiling
        const auto hit = [&](int64_t zz, int s) {
            if (zz > 0 && zz < z) {
                z = zz;
                surface = s;
            }
        };
        if (dx2 != 0) hit(kSub * kHalfWidth * kFocal / std::abs(dx2), 1);
        if (dy2 < 0) hit(kSub * kFloor * kFocal / -dy2, 2);
        if (dy2 > 0) hit(kSub * kCeiling * kFocal / dy2, 3);
        const int64_t wx = dx2 * z / (kSub * kFocal), wy = dy2 * z / (kSub * kFocal);
        // Stone blocks, their mortar fading out with distance where it would only flicker.
        int texture = 0;  // in sixteenths of a step, around 0
        bool joint = false;
        const int far = static_cast<int>(z / 120);
        switch (surface) {
            case 1: {
                const int course = static_cast<int>((kCeiling - wy) / 28), along = static_cast<int>((z + (course % 2) * 30) / 60);
                joint = z < 900 && ((kCeiling - wy) % 28 < 3 || (z + (course % 2) * 30) % 60 < 2 + z / 250);
                texture = static_cast<int>(Hash(course, along + (wx < 0 ? 1000 : 0), r.seed) % 24) - 12;
                break;
            }
            case 2: {
                const int row = static_cast<int>(z / 70), column = static_cast<int>((wx + 1000 + (row % 2) * 40) / 80);
                joint = z < 1000 && (z % 70 < 3 + z / 300 || (wx + 1000 + (row % 2) * 40) % 80 < 3);
                texture = static_cast<int>(Hash(row, column, r.seed + 1) % 20) - 10;
                break;
            }
            case 3:
                texture = z % 180 < 24 ? -3 * kLevel : -2 * kLevel;  // beams across the vault
                break;
            default: {
                const int course = static_cast<int>((kCeiling - wy) / 28);
                joint = (kCeiling - wy) % 28 < 3 || (wx + 1000 + (course % 2) * 30) % 60 < 3;
                texture = static_cast<int>(Hash(course, static_cast<int>((wx + 1000) / 60), r.seed + 2) % 20) - 10;
            }
        }
        texture += (Fractal(x, y, 6, 2, r.seed + 3) - 128) / 7;
        int level = TorchLight(wx, wy, z) + texture - far * 3;
        if (joint) level = level / 3;
        // The doorway, and the daylight it throws onto the flagstones and the walls near it.
        const int64_t door_half = 46, door_top = 70;
        const bool door = surface == 0 && std::abs(wx) < door_half && wy < door_top + (door_half * door_half - wx * wx) / 60 && wy > -kFloor;
        if (door) {
            const int bright = static_cast<int>(5 * kLevel + (wy + kFloor) / 16 - std::abs(wx) / 8);
            return cold.At(bright);
        }
        const int64_t to_door = (kEnd - z) * (kEnd - z) / 64 + wx * wx / 4 + (wy + 40) * (wy + 40) / 8;
        const int daylight = static_cast<int>(5 * kLevel * 900 / (900 + to_door));
        // Where daylight and torchlight meet, the two lights mix.
        const Rgb warm = stone.At(level);
        const int day = std::clamp((daylight - kLevel) * 256 / std::max(1, daylight + level), 0, 256);
        return day > 0 ? Mix(warm, cold.At(daylight + texture - (joint ? kLevel : 0)), day) : warm;
    };
    // Four looks a pixel, so that the joints and the doorway's edge blend.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sr = 0, sg = 0, sb = 0;
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 2; ++i) {
                    const Rgb c = look(x, y, kSub * (x - kVanishX) + 1 + 2 * i, kSub * (kVanishY - y) - 1 - 2 * j);
                    sr += c.r;
                    sg += c.g;
                    sb += c.b;
                }
            p.Set(x, y, Rgb{sr / 4, sg / 4, sb / 4});
        }
    // The torches: an iron bracket on the wall, the flame, and sparks over it.
    Dice dice(r.seed);
    for (const Torch& t : kTorches) {
        const XY base = Project(t.x, t.y - 40, t.z), holder = Project(t.x + (t.x < 0 ? 14 : -14), t.y, t.z);
        const int size = static_cast<int>(kFocal * 10 / t.z);  // the flame's half width
        // The torch's glow on the wall round it.
        const int reach = size * 7;
        FilterAll(p, [&](int x, int y, Rgb c) {
            const int d = Distance(x - holder.x, (y - holder.y + size * 2) * 4 / 5);
            if (d >= reach) return c;
            // In the stone's own warm hue, so that the lit wall keeps to its ramp.
            const int a = (reach - d) * (reach - d) * 90 / (reach * reach);
            return Rgb{std::min(kFull, c.r + stone[8].r * a / 256), std::min(kFull, c.g + stone[8].g * a / 256), std::min(kFull, c.b + stone[8].b * a / 256)};
        });
        const Knot stick[] = {{base.x * 16 + 8, base.y * 16 + 8, std::max(10, size * 5)}, {holder.x * 16 + 8, holder.y * 16 + 8, std::max(14, size * 7)}};
        const Cover bracket = Union(CoverSwept16(w, h, stick),
                                    CoverPolygon(w, h, std::vector<XY>{{holder.x - size / 2 - 1, holder.y - size / 3}, {holder.x + size / 2 + 2, holder.y - size / 3},
                                                                       {holder.x + size / 2 + 1, holder.y + size / 3 + 1}, {holder.x - size / 2, holder.y + size / 3 + 1}}));
        // The flame above throws the bracket's shadow down the wall under it.
        ShadeCover(p, Softened(Shifted(bracket, t.x < 0 ? 1 : -1, std::max(2, size / 2)), 1), 55);
        PaintCover(p, bracket, [&](int x, int y) { return iron.At(kLevel + (x - holder.x) * (t.x < 0 ? 4 : -4) + (Hash(x, y, r.seed) % 6)); });
        for (int layer = 0; layer < 4; ++layer) {
            const int half = std::max(1, size * (4 - layer) / 4), tall = size * (7 - layer) / 2;
            const XY tongue[] = {{(holder.x - half) * 16, (holder.y - size / 3) * 16}, {(holder.x - half / 2) * 16, (holder.y - tall / 2) * 16},
                                 {holder.x * 16 + 8, (holder.y - tall) * 16}, {(holder.x + half / 2 + 1) * 16, (holder.y - tall / 2) * 16},
                                 {(holder.x + half + 1) * 16, (holder.y - size / 3) * 16}};
            PaintCoverSolid(p, CoverSmooth16(w, h, tongue), flame.At(layer * kLevel + kLevel / 2));
        }
        // One draw a statement: the order of a call's arguments is up to the compiler.
        for (int i = 0; i < 5; ++i) {
            const int x = holder.x + dice.Between(-size, size);
            const int y = holder.y - size * 4 - dice.Between(2, 3 * size);
            const int step = dice.Between(1, 3);
            p.Blend(x, y, flame[step], 200);
        }
    }

    const int under = GoldTitle(p, r.title, {.scale = 38, .nib = 85, .tracking = 3}, w / 2, 34, gold, 3);
    if (!r.subtitle.empty()) GoldTitle(p, r.subtitle, {.scale = 14, .nib = 90, .tracking = 2}, w / 2, under + 10, gold, 2);
}

}  // namespace art
