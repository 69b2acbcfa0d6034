#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/pictures/article_scenes.h"
#include "tools/pictures/picture_elements.h"
#include "tools/pictures/picture_scenes.h"

namespace {

using namespace art;


Point At(double cx, double cy, double s, double x, double y) { return {cx + x * s, cy + y * s}; }

// A head in profile facing right, with neck and shoulders, in units of the head's height.
std::vector<Point> Profile(double cx, double cy, double s, bool collar) {
    const double shape[][2] = {
        {-0.35, -0.5}, {-0.1, -0.62}, {0.18, -0.58}, {0.32, -0.42}, {0.36, -0.22}, {0.34, -0.1},
        {0.44, 0.02}, {0.36, 0.06}, {0.37, 0.13}, {0.33, 0.17}, {0.35, 0.24}, {0.26, 0.34},
        {0.12, 0.36}, {0.1, 0.52}, {0.5, 0.66}, {0.7, 0.9}, {0.72, 1.05}, {-0.9, 1.05},
        {-0.85, 0.82}, {-0.45, 0.62}, {-0.3, 0.5}, {-0.34, 0.3}, {-0.46, 0.0}, {-0.48, -0.28}};
    std::vector<Point> out;
    for (const auto& p : shape) out.push_back(At(cx, cy, s, p[0], p[1]));
    if (collar) {
        out.insert(out.begin() + 13, {At(cx, cy, s, 0.05, 0.42), At(cx, cy, s, 0.55, 0.2), At(cx, cy, s, 0.45, 0.62)});
        out.insert(out.end() - 4, {At(cx, cy, s, -0.6, 0.55), At(cx, cy, s, -0.75, 0.05), At(cx, cy, s, -0.35, 0.45)});
    }
    return out;
}

void Vampire(Picture& p, const SceneRecipe& r) {
    const double w = p.width, h = p.height;
    const Colour sky[] = {Hex(0x08020A), Hex(0x300818), Hex(0x7A1420), Hex(0x2A0610)};
    FillSky(p, sky, 0, p.height - 1);
    Random random(r.seed);
    ScatterStars(p, random, 60, static_cast<int>(h * 0.6), 0.6);
    DrawMoon(p, w * 0.56, h * 0.34, w * 0.3, Hex(0xF0E6D0), r.seed);
    Coverage figure(p.width, p.height);
    const std::vector<Point> head = Profile(w * 0.42, h * 0.52, h * 0.34, true);
    AddPolygon(figure, head);
    CompositeSolid(p, figure, Hex(0x050104));
    Coverage bats(p.width, p.height);
    for (int i = 0; i < 4; ++i) {
        const double bx = random.Between(0.1, 0.9) * w, by = random.Between(0.06, 0.3) * h, s = random.Between(5, 9);
        const Point bat[] = {At(bx, by, s, -1.2, -0.3), At(bx, by, s, -0.6, -0.1), At(bx, by, s, -0.3, -0.4), At(bx, by, s, 0, 0),
                             At(bx, by, s, 0.3, -0.4), At(bx, by, s, 0.6, -0.1), At(bx, by, s, 1.2, -0.3), At(bx, by, s, 0.5, 0.3), At(bx, by, s, 0, 0.45), At(bx, by, s, -0.5, 0.3)};
        AddPolygon(bats, bat);
    }
    CompositeSolid(p, bats, Hex(0x0A0206));
    Coverage eye(p.width, p.height);
    const Point e = At(w * 0.42, h * 0.52, h * 0.34, 0.2, -0.2);
    AddEllipse(eye, e.x, e.y, 1.6, 1.0);
    CompositeSolid(p, eye, Hex(0xFF2020));
    Glow(p, e.x, e.y, 6, Hex(0x601010));
}

void Cameo(Picture& p, const SceneRecipe& r) {
    const double w = p.width, h = p.height, cx = w / 2, cy = h / 2;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const double fold = 0.5 + 0.5 * std::sin(x * 0.12 + Fbm(x, y, 40, 3, r.seed) * 6);
            p.At(x, y) = Mix(Hex(0x2A0614), Hex(0x6A1030), fold * 0.7);
        }
    Coverage frame(p.width, p.height), inner(p.width, p.height);
    AddEllipse(frame, cx, cy, h * 0.36, h * 0.46);
    AddEllipse(inner, cx, cy, h * 0.31, h * 0.41);
    CompositeSolid(p, Shifted(frame, 3, 4), Hex(0x140208));
    Composite(p, frame, [&](int x, int y) {
        const double light = ((cx - x) + (cy - y)) / (h * 0.8);
        return Mix(Hex(0x8A5A10), Hex(0xFFE890), std::clamp(0.5 + light + 0.2 * std::sin(std::atan2(y - cy, x - cx) * 14), 0.0, 1.0));
    });
    Composite(p, inner, [&](int, int y) { return Mix(Hex(0xE8A890), Hex(0xB06850), (y - cy + h * 0.41) / (h * 0.82)); });
    Coverage lady(p.width, p.height);
    std::vector<Point> head = Profile(cx - h * 0.02, cy - h * 0.02, h * 0.33, false);
    AddPolygon(lady, head);
    AddEllipse(lady, cx - h * 0.16, cy - h * 0.2, h * 0.09, h * 0.085);
    AddEllipse(lady, cx - h * 0.08, cy - h * 0.13, h * 0.12, h * 0.1);
    Coverage clipped(p.width, p.height);
    for (std::size_t i = 0; i < clipped.amount.size(); ++i) clipped.amount[i] = std::min(lady.amount[i], inner.amount[i]);
    CompositeSolid(p, clipped, Hex(0xFFF4E8));
}

void Books(Picture& p, const SceneRecipe& r) {
    const double w = p.width, h = p.height;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) p.At(x, y) = Scale(Wood(x * 0.6, y * 0.3 + 400, r.seed), 0.35);
    Glow(p, w * 0.3, h * 0.2, h * 0.8, Hex(0x40280C));
    const Colour covers[] = {Hex(0x7A1818), Hex(0x1A3A6A), Hex(0x2A5A2A), Hex(0x6A4A1A), Hex(0x4A1A5A), Hex(0x8A6A2A), Hex(0x1A4A4A), Hex(0x5A1010)};
    Random random(r.seed);
    double y = h * 0.97;
    for (int i = 0; y > h * 0.14; ++i) {
        const double thick = random.Between(12, 24), half = random.Between(0.36, 0.46) * w, shift = random.Between(-0.06, 0.06) * w;
        const double x1 = w / 2 - half + shift, x2 = w / 2 + half + shift;
        Coverage spine(p.width, p.height);
        const Point rect[] = {{x1, y - thick}, {x2, y - thick}, {x2, y}, {x1, y}};
        AddPolygon(spine, rect);
        const Colour cover = covers[i % 8];
        const double top = y - thick;
        Composite(p, spine, [&](int, int py) {
            const double t = (py - top) / thick;
            return Scale(cover, 1.25 - std::abs(t - 0.35) * 1.2);
        });
        Coverage bands(p.width, p.height);
        for (double bx : {x1 + 6, x2 - 9}) {
            const Point band[] = {{bx, top + 1}, {bx + 3, top + 1}, {bx + 3, y - 1}, {bx, y - 1}};
            AddPolygon(bands, band);
        }
        const Point title[] = {{w / 2 + shift - 12, top + thick * 0.42}, {w / 2 + shift + 12, top + thick * 0.42}, {w / 2 + shift + 12, top + thick * 0.58}, {w / 2 + shift - 12, top + thick * 0.58}};
        AddPolygon(bands, title);
        CompositeSolid(p, bands, Hex(0xE0B040));
        y -= thick + 1;
    }
}

void Candle(Picture& p, const SceneRecipe& r) {
    const double w = p.width, h = p.height, cx = w / 2;
    const Colour dark[] = {Hex(0x0A0604), Hex(0x1A0E08)};
    FillSky(p, dark, 0, p.height - 1);
    Glow(p, cx, h * 0.2, h * 0.7, Hex(0x804818));
    Glow(p, cx, h * 0.2, h * 0.25, Hex(0x806030));
    Coverage wax(p.width, p.height);
    Random random(r.seed);
    const Point column[] = {{cx - w * 0.16, h * 0.3}, {cx + w * 0.16, h * 0.3}, {cx + w * 0.16, h * 0.86}, {cx - w * 0.16, h * 0.86}};
    AddPolygon(wax, column);
    for (int i = 0; i < 4; ++i) {
        const double dx = cx + random.Between(-0.13, 0.13) * w, len = random.Between(10, 40);
        const Point drip[] = {{dx - 2.5, h * 0.3}, {dx + 2.5, h * 0.3}, {dx + 2, h * 0.3 + len}, {dx, h * 0.3 + len + 3}, {dx - 2, h * 0.3 + len}};
        AddPolygon(wax, drip);
    }
    Composite(p, wax, [&](int x, int y) {
        const double t = (x - (cx - w * 0.16)) / (w * 0.32);
        return Scale(Mix(Hex(0xFFF2D8), Hex(0xB08858), std::clamp(t * 1.2, 0.0, 1.0)), 1.1 - 0.4 * (y / h));
    });
    Coverage holder(p.width, p.height);
    const Point dish[] = {{cx - w * 0.42, h * 0.86}, {cx + w * 0.42, h * 0.86}, {cx + w * 0.3, h * 0.92}, {cx - w * 0.3, h * 0.92}};
    AddPolygon(holder, dish);
    AddEllipse(holder, cx, h * 0.86, w * 0.42, h * 0.02);
    Composite(p, holder, [&](int x, int) { return Mix(Hex(0xFFD878), Hex(0x6A4010), std::abs(x - cx + w * 0.15) / (w * 0.45)); });
    Coverage wick(p.width, p.height);
    const Point stalk[] = {{cx - 0.8, h * 0.24}, {cx + 0.8, h * 0.24}, {cx + 0.8, h * 0.3}, {cx - 0.8, h * 0.3}};
    AddPolygon(wick, stalk);
    CompositeSolid(p, wick, Hex(0x201008));
    Coverage flame(p.width, p.height);
    const Point f[] = {{cx, h * 0.08}, {cx + w * 0.06, h * 0.2}, {cx + w * 0.04, h * 0.25}, {cx, h * 0.27}, {cx - w * 0.04, h * 0.25}, {cx - w * 0.06, h * 0.2}};
    AddPolygon(flame, f);
    Composite(p, flame, [&](int, int y) { return Mix(Hex(0xFFF8D0), Hex(0xFF9020), std::clamp((h * 0.27 - y) / (h * 0.19), 0.0, 1.0)); });
}

void RuneStone(Picture& p, const SceneRecipe& r) {
    const double w = p.width, h = p.height, cx = w / 2;
    const Colour sky[] = {Hex(0x04081A), Hex(0x102050), Hex(0x284070)};
    FillSky(p, sky, 0, static_cast<int>(h * 0.8));
    Random random(r.seed);
    ScatterStars(p, random, 90, static_cast<int>(h * 0.7), 1.0);
    DrawRidge(p, h * 0.8, h * 0.08, 60, r.seed, [&](int, int y) { return Mix(Hex(0x0C2010), Hex(0x061008), (y - h * 0.7) / (h * 0.3)); });
    Coverage stone(p.width, p.height);
    const Point rock[] = {{cx - w * 0.34, h * 0.86}, {cx - w * 0.38, h * 0.4}, {cx - w * 0.22, h * 0.16}, {cx + w * 0.06, h * 0.1}, {cx + w * 0.3, h * 0.22}, {cx + w * 0.36, h * 0.52}, {cx + w * 0.32, h * 0.88}};
    AddPolygon(stone, rock);
    Composite(p, stone, [&](int x, int y) {
        const double n = Fbm(x, y, 22, 4, r.seed + 1);
        const double light = 0.55 - (x - cx) / w * 0.8;
        return Scale(Mix(Hex(0x3A4A5A), Hex(0x8A9AA0), n), std::clamp(light, 0.25, 1.0));
    });
    Coverage runes(p.width, p.height);
    const double glyphs[][4][2] = {
        {{0, -1}, {0, 1}, {0, -0.4}, {0.6, -1}}, {{0, -1}, {0, 1}, {0, -1}, {0.6, -0.4}}, {{-0.5, -1}, {0.5, 1}, {0.5, -1}, {-0.5, 1}},
        {{0, -1}, {0, 1}, {0, 0}, {0.6, -0.6}}, {{-0.4, 1}, {0, -1}, {0, -1}, {0.4, 1}}, {{0, -1}, {0, 1}, {-0.5, -0.5}, {0.5, 0.5}}};
    for (int i = 0; i < 6; ++i) {
        const double gx = cx - w * 0.05 + (i % 2) * w * 0.14, gy = h * (0.3 + 0.16 * (i / 2)), s = h * 0.05;
        const Point a[] = {{gx + glyphs[i][0][0] * s, gy + glyphs[i][0][1] * s}, {gx + glyphs[i][1][0] * s, gy + glyphs[i][1][1] * s}};
        const Point b[] = {{gx + glyphs[i][2][0] * s, gy + glyphs[i][2][1] * s}, {gx + glyphs[i][3][0] * s, gy + glyphs[i][3][1] * s}};
        AddStroke(runes, a, 2.2);
        AddStroke(runes, b, 2.2);
    }
    CompositeSolid(p, Dilated(runes, 2), Hex(0x106070));
    CompositeSolid(p, runes, Hex(0x80FFF0));
    Glow(p, cx + w * 0.02, h * 0.45, w * 0.5, Hex(0x083030));
}

void Planes(Picture& p, const SceneRecipe& r) {
    const double w = p.width, h = p.height, cx = w / 2;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const double nebula = Fbm(x, y, 50, 5, r.seed);
            p.At(x, y) = Mix(Hex(0x06020E), Mix(Hex(0x502080), Hex(0x10A090), Fbm(x, y, 80, 2, r.seed + 3)), std::clamp(nebula * 1.6 - 0.5, 0.0, 1.0));
        }
    Random random(r.seed);
    ScatterStars(p, random, 80, p.height, 1.0);
    const Colour tops[] = {Hex(0x60C060), Hex(0xC0A060), Hex(0x80A0E0)};
    for (int i = 0; i < 3; ++i) {
        const double iy = h * (0.22 + 0.3 * i), iw = w * (0.36 - 0.03 * i);
        const double ix = cx + (i % 2 ? -1 : 1) * w * 0.08;
        Coverage portal(p.width, p.height), hole(p.width, p.height);
        AddEllipse(portal, ix, iy - h * 0.1, iw * 0.4, h * 0.085);
        AddEllipse(hole, ix, iy - h * 0.1, iw * 0.28, h * 0.06);
        for (std::size_t k = 0; k < portal.amount.size(); ++k) portal.amount[k] = std::max(0.f, portal.amount[k] - hole.amount[k]);
        Glow(p, ix, iy - h * 0.1, iw * 0.7, Scale(tops[i], 0.3));
        CompositeSolid(p, portal, Mix(tops[i], Hex(0xFFFFFF), 0.4));
        Coverage island(p.width, p.height);
        const Point rock[] = {{ix - iw, iy}, {ix + iw, iy}, {ix + iw * 0.6, iy + h * 0.06}, {ix + iw * 0.2, iy + h * 0.14}, {ix - iw * 0.1, iy + h * 0.1}, {ix - iw * 0.5, iy + h * 0.07}};
        AddPolygon(island, rock);
        Composite(p, island, [&](int x, int y) { return Scale(Mix(Hex(0x5A4030), Hex(0x2A1A14), (y - iy) / (h * 0.14)), 0.7 + 0.4 * Fbm(x, y, 8, 2, r.seed)); });
        Coverage grass(p.width, p.height);
        AddEllipse(grass, ix, iy, iw, h * 0.018);
        CompositeSolid(p, grass, tops[i]);
    }
}

constexpr SceneEntry kArticleScenes[] = {
    {"vampire", Vampire, nullptr, false},     {"desk", nullptr, PaintEditorsDesk, false},         {"clubtable", nullptr, PaintClubTable, false},
    {"cameo", Cameo, nullptr, false},         {"illusion", nullptr, PaintIllusion, false},         {"books", Books, nullptr, false},
    {"candle", Candle, nullptr, false},       {"runestone", RuneStone, nullptr, false}, {"planes", Planes, nullptr, false},
    {"nefarite", nullptr, PaintNepharite, false},       {"balance", nullptr, PaintBalance, false}, {"puzzlebox", nullptr, PaintPuzzleBox, false},
    {"tram", nullptr, PaintNightTram, false},           {"fridge", nullptr, PaintTimeFridge, false}, {"salon", nullptr, PaintSalon, false},
};

}  // namespace

std::span<const SceneEntry> ArticleScenes() { return kArticleScenes; }
