#include <algorithm>
#include <cstdlib>
#include <vector>

#include "issue/make/pictures/pixel_parts.h"
#include "issue/make/pictures/title_scenes.h"

namespace art {

namespace {

// The dragon drawn in hundredths of its size around its middle.
struct DragonPen {
    int cx, cy, size;
    Mask& body;
    Mask& membrane;
    Mask& bones;

    XY At(XY u) const { return {cx + u.x * size / 100, cy + u.y * size / 100}; }
    void Fill(Mask& m, std::initializer_list<XY> unit) const {
        std::vector<XY> out;
        for (const XY& u : unit) out.push_back(At(u));
        FillPolygon(m, out);
    }
    // A limb along the points, `from` hundredths thick at its root, `to` at its end.
    void Tapered(Mask& m, std::initializer_list<XY> unit, int from, int to) const {
        const std::vector<XY> c(unit);
        std::vector<XY> left, right;
        for (std::size_t i = 0; i < c.size(); ++i) {
            const XY a = c[i == 0 ? 0 : i - 1], b = c[i + 1 < c.size() ? i + 1 : i];
            const int dx = b.x - a.x, dy = b.y - a.y, len = std::max(1, Distance(dx, dy));
            const int half = (from + (to - from) * static_cast<int>(i) / static_cast<int>(c.size() - 1)) / 2;
            left.push_back(At({c[i].x - dy * half / len, c[i].y + dx * half / len}));
            right.push_back(At({c[i].x + dy * half / len, c[i].y - dx * half / len}));
        }
        left.insert(left.end(), right.rbegin(), right.rend());
        FillPolygon(m, left);
    }
    // A bat's wing: the arm to the wrist, fingers fanning out, the membrane scalloped between.
    void Wing(XY shoulder, XY elbow, XY wrist, std::initializer_list<XY> tips, XY hip) const {
        std::vector<XY> edge = {At(shoulder), At(elbow), At(wrist)};
        const std::vector<XY> t(tips);
        for (std::size_t i = 0; i < t.size(); ++i) {
            edge.push_back(At(t[i]));
            const XY next = i + 1 < t.size() ? t[i + 1] : hip;
            const XY mid{(t[i].x + next.x) / 2, (t[i].y + next.y) / 2};
            edge.push_back(At({mid.x + (wrist.x - mid.x) * 22 / 100, mid.y + (wrist.y - mid.y) * 22 / 100}));
        }
        edge.push_back(At(hip));
        FillPolygon(membrane, edge);
        for (const XY& tip : t) Tapered(bones, {wrist, tip}, 4, 1);
        Tapered(bones, {shoulder, elbow, wrist}, 8, 5);
    }
};

}  // namespace

// The title picture of the text edition: a dragon crossing the setting sun over the mountains,
// the light burning through its wings and along its edges.
void PaintDragon(PixelPicture& p, const SceneRecipe& r) {
    const int w = p.width, h = p.height;
    const int sun_x = 186, sun_y = 92, sun_r = 52;
    const Tones sky = p.AddRamp({0x1A0612, 0x2E0A1C, 0x4C1024, 0x721828, 0x9A2A28, 0xC44A26, 0xE87828, 0xFCAA40, 0xFFD878});
    const Tones sun = p.AddRamp({0xFFC050, 0xFFE08A, 0xFFF6CC});
    const Tones far = p.AddRamp({0x3A0C1C, 0x541428, 0x7A2032});
    const Tones near = p.AddRamp({0x0E0408, 0x1A0810, 0x2C0E16});
    const Tones hide = p.AddRamp({0x060204, 0x12060A, 0x241014});
    const Tones glow = p.AddRamp({0x5A1410, 0x9A2A14, 0xE0601C, 0xFFB040});
    const GoldInks gold = AddGoldInks(p, 0x1A0612);

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int level = y * 5 * kLevel / h + LightAt(x, y, sun_x, sun_y, 150, 4 * kLevel);
            p.Set(x, y, Shade(sky, level, x, y));
        }
    // The sun, crossed low down by thin bands of cloud.
    Mask disc(w, h);
    FillDisc(disc, sun_x, sun_y, sun_r, sun_r);
    PaintMaskWith(p, disc, [&](int x, int y) {
        const int band = y - sun_y;
        if (band > 8 && band % 9 < 1 + band / 16) return sky[6];
        return Shade(sun, 2 * kLevel - Distance(x - sun_x + 14, y - sun_y + 14) * 2 / 5, x, y);
    });
    // Mountains: a far range lit along its crests, a near one black.
    for (int x = 0; x < w; ++x) {
        const int far_top = RidgeRow(x, 170, 50, 60, r.seed);
        for (int y = far_top; y < h; ++y)
            p.Set(x, y, Shade(far, (y - far_top < 2 ? 2 * kLevel : kLevel) - (y - far_top) / 5 + LightAt(x, y, sun_x, sun_y, 160, kLevel / 2), x, y));
        const int near_top = RidgeRow(x, 198, 34, 40, r.seed + 1);
        for (int y = near_top; y < h; ++y) p.Set(x, y, Shade(near, kLevel - (y - near_top) / 4, x, y));
    }

    // Facing right: torso, a tapering neck, head and tail, a raised near wing, the far one below.
    Mask body(w, h), membrane(w, h), bones(w, h);
    const DragonPen d{176, 98, 80, body, membrane, bones};
    d.Wing({2, 8}, {-12, 30}, {-5, 42}, {{-30, 60}, {-50, 50}, {-58, 32}}, {-30, 6});
    FillDisc(body, d.At({-5, 0}).x, d.At({-5, 0}).y, 36 * d.size / 100, 15 * d.size / 100);
    d.Tapered(body, {{22, -2}, {40, -12}, {50, -26}, {58, -34}}, 21, 10);
    d.Fill(body, {{54, -36}, {64, -42}, {76, -38}, {88, -32}, {86, -29}, {74, -30}, {80, -25}, {66, -26}, {56, -28}});
    d.Fill(body, {{60, -40}, {50, -52}, {66, -41}});
    d.Tapered(body, {{-36, 3}, {-62, 12}, {-86, 6}, {-100, -6}, {-110, -16}}, 14, 2);
    d.Fill(body, {{-106, -12}, {-120, -26}, {-108, -23}, {-115, -12}});
    d.Tapered(body, {{10, 6}, {14, 20}, {22, 24}}, 6, 3);
    d.Tapered(body, {{-26, 6}, {-32, 22}, {-24, 30}}, 7, 3);
    d.Wing({12, -8}, {5, -38}, {0, -62}, {{10, -98}, {-20, -95}, {-48, -82}, {-72, -60}, {-80, -32}}, {-28, -6});
    // The membranes glow where the sun shines through them; bones and body stay dark, their
    // edges towards the sun lit.
    PaintMaskWith(p, membrane, [&](int x, int y) {
        const int inside = sun_r + 1 - Distance(x - sun_x, y - sun_y);
        // Veins run out from the wrist through the skin, showing against the light.
        const bool vein = (Distance(x - d.At({-5, 42}).x, y - d.At({-5, 42}).y) + Distance(x - d.At({0, -62}).x, y - d.At({0, -62}).y)) % 9 == 0;
        if (inside > 0) return Shade(glow, std::min(inside, 20) * kLevel / 16 - (vein ? kLevel / 2 : 0), x, y);
        return Shade(hide, kLevel + kLevel / 2 - (vein ? kLevel / 2 : 0), x, y);
    });
    const Mask solid = Joined(body, bones);
    PaintMaskWith(p, solid, [&](int x, int y) { return Shade(hide, kLevel / 2 + (Hash(x / 2, y / 2, r.seed) % 8), x, y); });
    const Mask all = Joined(solid, membrane);
    PaintMaskWith(p, all, [&](int x, int y) {
        // The rim: a pixel whose neighbour towards the sun is sky.
        const int dx = sun_x - x, dy = sun_y - y, len = std::max(1, Distance(dx, dy));
        const int nx = x + dx * 2 / len, ny = y + dy * 2 / len;
        if (!all.Get(nx, ny) && len < 150) return glow[len < 70 ? 3 : 2];
        return p.Get(x, y);
    });
    p.Set(d.At({74, -35}).x, d.At({74, -35}).y, glow[3]);  // the eye

    GoldTitle(p, r.title, {.scale = 19, .nib = 85, .tracking = 3}, w / 2, 156, gold, 2);
}

}  // namespace art
