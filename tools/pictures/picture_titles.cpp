#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <vector>

#include "tools/pictures/picture_elements.h"
#include "tools/pictures/picture_scenes.h"
#include "tools/pictures/title_scenes.h"

namespace {

using namespace art;

// The name large and centred with its top at y, the subtitle under it.
void Letter(Picture& p, const SceneRecipe& r, double y, double scale, double subtitle_scale) {
    const double w = TextWidth(r.title_font, r.title, scale);
    DrawGoldText(p, r.title_font, r.title, (p.width - w) / 2, y, scale, scale);
    if (r.subtitle.empty()) return;
    const double sy = y + r.title_font.height * scale + subtitle_scale * 4;
    const double sw = TextWidth(r.subtitle_font, r.subtitle, subtitle_scale);
    DrawGoldText(p, r.subtitle_font, r.subtitle, (p.width - sw) / 2, sy, subtitle_scale, subtitle_scale);
}

// A torchlit stone corridor, a bright doorway at its end.
void Dungeon(Picture& p, const SceneRecipe& r) {
    const double w = p.width, h = p.height;
    const double vx = w / 2, vy = h * 0.56, focal = w * 0.55;
    constexpr double kEnd = 14, kFloor = -1, kCeiling = 1.3, kWall = 1.25;
    struct Torch {
        double x, y, z;
    };
    const Torch torches[] = {{-kWall + 0.05, 0.45, 2.6}, {kWall - 0.05, 0.45, 5.2}, {-kWall + 0.05, 0.45, 8.6}, {kWall - 0.05, 0.45, 11.6}};
    const auto shade = [&](double sx, double sy) {
        const double dx = (sx - vx) / focal, dy = (vy - sy) / focal;
        double t = kEnd;
        int surface = 0;  // 0 end wall, 1 left, 2 right, 3 floor, 4 ceiling
        const auto hit = [&](double tt, int s) {
            if (tt > 0 && tt < t) {
                t = tt;
                surface = s;
            }
        };
        if (dx < 0) hit(-kWall / dx, 1);
        if (dx > 0) hit(kWall / dx, 2);
        if (dy < 0) hit(kFloor / dy, 3);
        if (dy > 0) hit(kCeiling / dy, 4);
        const double X = dx * t, Y = dy * t, Z = t;
        Colour base;
        switch (surface) {
            case 1:
            case 2: base = StoneWall(Z * 60, (kCeiling - Y) * 60, 26, r.seed + surface); break;
            case 3: base = Scale(StoneWall(X * 60 + 200, Z * 40, 40, r.seed + 9), 0.9); break;
            case 4: base = Scale(StoneWall(X * 50, Z * 50, 34, r.seed + 4), 0.6); break;
            default: {
                const bool door = std::abs(X) < 0.42 && Y < 0.55 + std::sqrt(std::max(0.0, 0.18 - X * X)) && Y > kFloor;
                if (door) return Mix(Hex(0xFFF0C0), Hex(0x80B0FF), std::clamp((Y + 1) / 2, 0.0, 1.0));
                base = StoneWall(X * 60, (kCeiling - Y) * 60, 26, r.seed + 5);
            }
        }
        Colour light = Scale(Hex(0x302840), 0.5);
        for (const Torch& tc : torches) {
            const double d2 = (X - tc.x) * (X - tc.x) + (Y - tc.y) * (Y - tc.y) + (Z - tc.z) * (Z - tc.z);
            light = Add(light, Scale(Hex(0xFF9840), 1.4 / (0.4 + d2 * 1.6)));
        }
        const double door_d2 = X * X + (Y + 0.2) * (Y + 0.2) + (Z - kEnd) * (Z - kEnd);
        light = Add(light, Scale(Hex(0x90B8FF), 2.2 / (1 + door_d2 * 0.5)));
        const Colour lit{base.r * light.r, base.g * light.g, base.b * light.b};
        const double fog = std::clamp(Z / kEnd, 0.0, 1.0);
        return Mix(lit, Hex(0x1A1428), fog * fog * 0.6);
    };
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            Colour sum;
            for (int s = 0; s < 4; ++s) sum = Add(sum, shade(x + 0.25 + 0.5 * (s & 1), y + 0.25 + 0.5 * (s >> 1)));
            p.At(x, y) = Scale(sum, 0.25);
        }
    for (const Torch& tc : torches) {
        const double sx = vx + tc.x / tc.z * focal, sy = vy - tc.y / tc.z * focal, size = focal / tc.z;
        Coverage bracket(p.width, p.height);
        const Point arm[] = {{sx, sy + size * 0.05}, {sx + (tc.x < 0 ? size * 0.1 : -size * 0.1), sy + size * 0.3}};
        AddStroke(bracket, arm, size * 0.05);
        CompositeSolid(p, bracket, Hex(0x201810));
        Glow(p, sx, sy - size * 0.05, size * 0.9, Hex(0x603010));
        Coverage flame(p.width, p.height);
        const Point f[] = {{sx, sy - size * 0.28}, {sx + size * 0.06, sy - size * 0.04}, {sx, sy + size * 0.04}, {sx - size * 0.06, sy - size * 0.04}};
        AddPolygon(flame, f);
        CompositeSolid(p, flame, Hex(0xFFE080));
    }
    Letter(p, r, h * 0.05, 3 * w / 640, 2 * w / 640);
}

// A dragon crossing the setting sun over the mountains.
void Dragon(Picture& p, const SceneRecipe& r) {
    const double w = p.width, h = p.height, k = w / 320;
    const Colour sky[] = {Hex(0x2A0A20), Hex(0x80202A), Hex(0xE86A2A), Hex(0xFFD080)};
    FillSky(p, sky, 0, static_cast<int>(h * 0.8));
    Glow(p, w * 0.58, h * 0.5, w * 0.45, Hex(0x602810));
    Coverage sun(p.width, p.height);
    AddEllipse(sun, w * 0.58, h * 0.5, h * 0.24, h * 0.24);
    CompositeSolid(p, sun, Hex(0xFFE0A0));
    DrawRidge(p, h * 0.78, h * 0.2, 60 * k, r.seed, [](int, int) { return Hex(0x5A1A28); });
    DrawRidge(p, h * 0.88, h * 0.12, 40 * k, r.seed + 1, [](int, int) { return Hex(0x1A0610); });
    // Facing right: torso, a tapering neck, head and tail, a raised near wing whose membrane hangs
    // between finger bones, the far wing below.
    Coverage dragon(p.width, p.height);
    const double cx = w * 0.56, cy = h * 0.52, s = h * 0.34;
    const auto at = [&](Point u) { return Point{cx + u.x * s, cy + u.y * s}; };
    const auto fill = [&](std::initializer_list<Point> unit) {
        std::vector<Point> out;
        for (const Point& u : unit) out.push_back(at(u));
        AddPolygon(dragon, out);
    };
    const auto tapered = [&](std::initializer_list<Point> unit, double from, double to) {
        const std::vector<Point> c(unit);
        std::vector<Point> left, right;
        for (std::size_t i = 0; i < c.size(); ++i) {
            const Point a = c[i == 0 ? 0 : i - 1], b = c[i + 1 < c.size() ? i + 1 : i];
            const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
            const double half = (from + (to - from) * i / (c.size() - 1)) / 2;
            left.push_back(at({c[i].x - dy / len * half, c[i].y + dx / len * half}));
            right.push_back(at({c[i].x + dy / len * half, c[i].y - dx / len * half}));
        }
        left.insert(left.end(), right.rbegin(), right.rend());
        AddPolygon(dragon, left);
    };
    const auto wing = [&](Point shoulder, Point elbow, Point wrist, std::initializer_list<Point> tips, Point hip) {
        std::vector<Point> edge = {shoulder, elbow, wrist};
        const std::vector<Point> t(tips);
        for (std::size_t i = 0; i < t.size(); ++i) {
            edge.push_back(t[i]);
            const Point next = i + 1 < t.size() ? t[i + 1] : hip;
            const Point mid{(t[i].x + next.x) / 2, (t[i].y + next.y) / 2};
            edge.push_back({mid.x + (wrist.x - mid.x) * 0.18, mid.y + (wrist.y - mid.y) * 0.18});
        }
        edge.push_back(hip);
        std::vector<Point> out;
        for (const Point& u : edge) out.push_back(at(u));
        AddPolygon(dragon, out);
        for (const Point& tip : t) tapered({wrist, tip}, 0.035, 0.01);
        tapered({shoulder, elbow, wrist}, 0.07, 0.04);
    };
    wing({0.02, 0.08}, {-0.12, 0.3}, {-0.05, 0.42}, {{-0.3, 0.6}, {-0.5, 0.5}, {-0.58, 0.32}}, {-0.3, 0.06});
    AddEllipse(dragon, cx - 0.05 * s, cy, 0.36 * s, 0.12 * s);
    tapered({{0.22, -0.02}, {0.4, -0.12}, {0.5, -0.26}, {0.58, -0.34}}, 0.17, 0.08);
    fill({{0.54, -0.36}, {0.64, -0.42}, {0.76, -0.38}, {0.88, -0.32}, {0.86, -0.29}, {0.74, -0.3}, {0.8, -0.25}, {0.66, -0.26}, {0.56, -0.28}});
    fill({{0.6, -0.4}, {0.5, -0.52}, {0.66, -0.41}});
    tapered({{-0.36, 0.03}, {-0.62, 0.12}, {-0.86, 0.06}, {-1.0, -0.06}, {-1.1, -0.16}}, 0.14, 0.02);
    fill({{-1.06, -0.12}, {-1.2, -0.26}, {-1.08, -0.23}, {-1.15, -0.12}});
    tapered({{0.1, 0.06}, {0.14, 0.2}, {0.22, 0.24}}, 0.06, 0.03);
    tapered({{-0.26, 0.06}, {-0.32, 0.22}, {-0.24, 0.3}}, 0.07, 0.03);
    wing({0.12, -0.08}, {0.05, -0.38}, {0.0, -0.62}, {{0.1, -0.98}, {-0.2, -0.95}, {-0.48, -0.82}, {-0.72, -0.6}, {-0.8, -0.32}}, {-0.28, -0.06});
    CompositeSolid(p, dragon, Hex(0x140408));
    const double tw = TextWidth(r.title_font, r.title, 1.6 * k);
    DrawGoldText(p, r.title_font, r.title, (w - tw) / 2, h * 0.04, 1.6 * k, 1.3 * k);
}

// A treasure map with a compass rose and the magazine's cartouche.
void TreasureMap(Picture& p, const SceneRecipe& r) {
    const double w = p.width, h = p.height, k = w / 320;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const double land = Fbm(x / k, y / k, 80, 5, r.seed) - 0.12 * std::hypot(x - w / 2, y - h / 2) / (w / 2);
            Colour c = Parchment(x / k, y / k, r.seed + 1);
            if (land > 0.42) c = Mix(c, Hex(0xC0A060), 0.25);
            else if (land > 0.4) c = Mix(c, Hex(0x5A3A18), 0.8);
            else c = Mix(c, Hex(0x7898A0), 0.3 + 0.2 * std::sin(land * 90));
            const double edge = std::min({x / w, 1 - x / w, y / h, 1 - y / h});
            if (edge < 0.06) c = Mix(c, Hex(0x4A2A10), std::pow(1 - edge / 0.06, 2) * 0.8);
            p.At(x, y) = c;
        }
    Random random(r.seed);
    Coverage marks(p.width, p.height);
    for (int i = 0; i < 24; ++i) {
        const double x = random.Between(0.15, 0.85) * w, y = random.Between(0.2, 0.85) * h;
        const double land = Fbm(x / k, y / k, 80, 5, r.seed) - 0.12 * std::hypot(x - w / 2, y - h / 2) / (w / 2);
        if (land < 0.47) continue;
        const double s = 6 * k;
        const Point peak[] = {{x - s, y + s * 0.6}, {x, y - s * 0.8}, {x + s, y + s * 0.6}, {x + s * 0.8, y + s * 0.6}, {x, y - s * 0.5}, {x - s * 0.8, y + s * 0.6}};
        AddPolygon(marks, peak);
    }
    std::vector<Point> path;
    for (int i = 0; i <= 40; ++i) {
        const double t = i / 40.0;
        path.push_back({w * (0.22 + 0.5 * t), h * (0.7 - 0.35 * t + 0.12 * std::sin(t * 9))});
    }
    for (std::size_t i = 0; i + 1 < path.size(); i += 2) {
        const Point dash[] = {path[i], path[i + 1]};
        AddStroke(marks, dash, 1.4 * k);
    }
    const Point end = path.back();
    const Point x1[] = {{end.x - 5 * k, end.y - 5 * k}, {end.x + 5 * k, end.y + 5 * k}};
    const Point x2[] = {{end.x + 5 * k, end.y - 5 * k}, {end.x - 5 * k, end.y + 5 * k}};
    AddStroke(marks, x1, 2.2 * k);
    AddStroke(marks, x2, 2.2 * k);
    CompositeSolid(p, marks, Hex(0x5A2A10));
    const double rx = w * 0.84, ry = h * 0.76, rr = h * 0.14;
    Coverage rose(p.width, p.height);
    for (int i = 0; i < 8; ++i) {
        const double a = std::numbers::pi / 4 * i - std::numbers::pi / 2;
        const double len = i % 2 == 0 ? rr : rr * 0.55;
        const Point tip{rx + len * std::cos(a), ry + len * std::sin(a)};
        const Point l{rx + rr * 0.14 * std::cos(a - std::numbers::pi / 2), ry + rr * 0.14 * std::sin(a - std::numbers::pi / 2)};
        const Point rt{rx + rr * 0.14 * std::cos(a + std::numbers::pi / 2), ry + rr * 0.14 * std::sin(a + std::numbers::pi / 2)};
        const Point spike[] = {l, tip, rt};
        AddPolygon(rose, spike);
    }
    CompositeSolid(p, rose, Hex(0x7A2A18));
    Coverage plate(p.width, p.height);
    const double tw = TextWidth(r.title_font, r.title, 1.3 * k);
    const Point cartouche[] = {{(w - tw) / 2 - 10 * k, h * 0.05}, {(w + tw) / 2 + 10 * k, h * 0.05}, {(w + tw) / 2 + 10 * k, h * 0.05 + r.title_font.height * 1.1 * k + 8 * k}, {(w - tw) / 2 - 10 * k, h * 0.05 + r.title_font.height * 1.1 * k + 8 * k}};
    AddPolygon(plate, cartouche);
    CompositeSolid(p, Dilated(plate, static_cast<int>(2 * k)), Hex(0x4A2410));
    CompositeSolid(p, plate, Hex(0xF0E0B8));
    DrawGoldText(p, r.title_font, r.title, (w - tw) / 2, h * 0.05 + 4 * k, 1.3 * k, 1.1 * k);
}

constexpr SceneEntry kTitleScenes[] = {
    {"dusk", nullptr, PaintDusk, true},          {"dungeon", Dungeon, nullptr, true}, {"moonlit", nullptr, PaintMoonlit, true},
    {"dice", nullptr, PaintDice, true},          {"dragon", Dragon, nullptr, true},   {"map", TreasureMap, nullptr, true},
    {"scroll", nullptr, PaintWrittenScroll, false}, {"plan", nullptr, PaintDungeonPlan, false},
};

}  // namespace

std::span<const SceneEntry> TitleScenes() { return kTitleScenes; }
