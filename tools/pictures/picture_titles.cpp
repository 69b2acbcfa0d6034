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

// A castle on a hill at dusk, above a lake, between pines.
void Dusk(Picture& p, const SceneRecipe& r) {
    const double w = p.width, h = p.height, k = w / 640;
    const int horizon = static_cast<int>(h * 0.74);
    const Colour sky[] = {Hex(0x120833), Hex(0x3A1458), Hex(0x8A2A62), Hex(0xE0643A), Hex(0xFFC070)};
    FillSky(p, sky, 0, horizon);
    Random random(r.seed);
    ScatterStars(p, random, static_cast<int>(160 * k), static_cast<int>(h * 0.3), 0.7);
    Glow(p, w * 0.3, h * 0.64, w * 0.5, Hex(0x5A2A10));
    Coverage sun(p.width, p.height);
    AddEllipse(sun, w * 0.3, h * 0.63, w * 0.055, w * 0.055);
    CompositeSolid(p, sun, Hex(0xFFE8A0));
    const auto layer = [&](Colour top, Colour bottom, double base, double amp, double cell, uint32_t seed) {
        DrawRidge(p, base, amp, cell, r.seed + seed, [&](int, int y) {
            return Mix(top, bottom, std::clamp((y - (base - amp)) / (h - base + amp), 0.0, 1.0));
        });
    };
    layer(Hex(0xB0587A), Hex(0x8A4070), h * 0.6, h * 0.16, 170 * k, 1);
    layer(Hex(0x6A2A5A), Hex(0x4A1A44), h * 0.66, h * 0.12, 120 * k, 2);
    const double castle_x = w * 0.72;
    const double hill = RidgeHeight(castle_x, h * 0.71, h * 0.05, 90 * k, r.seed + 3);
    Coverage castle(p.width, p.height);
    AddCastle(castle, castle_x, hill + 3 * k, h * 0.13);
    CompositeSolid(p, castle, Hex(0x1E0C22));
    Coverage windows(p.width, p.height);
    AddCastleWindows(windows, castle_x, hill + 3 * k, h * 0.13);
    CompositeSolid(p, windows, Hex(0xFFC860));
    layer(Hex(0x2A1030), Hex(0x1A0A20), h * 0.72, h * 0.05, 90 * k, 3);
    ReflectWater(p, horizon, Hex(0x10081E), 0.35, r.seed);
    Coverage trees(p.width, p.height);
    for (int i = 0; i < 9; ++i) {
        const double x = i < 5 ? w * (0.01 + 0.045 * i) : w * (0.84 + 0.045 * (i - 5));
        // One draw a statement: the order of a call's arguments is up to the compiler.
        const double shift = random.Between(-6, 6) * k;
        const double ground = h * (0.86 + 0.03 * random.Next());
        AddPine(trees, x + shift, ground, h * random.Between(0.15, 0.27));
    }
    const double shore_left[] = {0, 0.26}, shore_right[] = {0.76, 1.0};
    for (const double* s : {shore_left, shore_right}) {
        const Point bank[] = {{w * s[0], h}, {w * s[0], h * 0.86}, {w * (s[0] + s[1]) / 2, h * 0.83}, {w * s[1], h * 0.88}, {w * s[1], h}};
        AddPolygon(trees, bank);
    }
    CompositeSolid(p, trees, Hex(0x0A040C));
    Letter(p, r, h * 0.06, 3 * k, 2 * k);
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

// A castle on a cliff by the sea under the full moon.
void Moonlit(Picture& p, const SceneRecipe& r) {
    const double w = p.width, h = p.height, k = w / 640;
    const int horizon = static_cast<int>(h * 0.7);
    const Colour sky[] = {Hex(0x02030E), Hex(0x0A1238), Hex(0x1E2A66), Hex(0x3A4688)};
    FillSky(p, sky, 0, horizon);
    Random random(r.seed);
    ScatterStars(p, random, static_cast<int>(420 * k * k), horizon, 1.0);
    const double mx = w * 0.68, my = h * 0.26;
    DrawMoon(p, mx, my, h * 0.1, Hex(0xF4F0D8), r.seed);
    for (int y = 0; y < horizon; ++y)
        for (int x = 0; x < p.width; ++x) {
            const double cloud = Fbm(x * 0.5, y * 1.6, 70 * k, 5, r.seed + 4);
            const double band = std::exp(-std::pow((y - h * 0.45) / (h * 0.12), 2));
            const double a = std::clamp((cloud - 0.5) * 3, 0.0, 1.0) * band;
            const double lit = std::clamp(1.2 - std::hypot(x - mx, y - my) / (w * 0.35), 0.2, 1.0);
            p.Blend(x, y, Mix(Hex(0x141A3A), Hex(0xB0B4D0), lit * 0.6), a * 0.85);
        }
    ReflectWater(p, horizon, Hex(0x050A20), 0.45, r.seed + 2);
    for (int y = horizon; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const double spread = w * 0.02 + (y - horizon) * 0.35;
            const double path = std::exp(-std::pow((x - mx) / spread, 2));
            const double sparkle = std::clamp((Fbm(x * 0.3, y * 3, 5, 2, r.seed + 8) - 0.45) * 4, 0.0, 1.0);
            p.Blend(x, y, Hex(0xF0ECD0), path * sparkle * 0.8);
        }
    Coverage cliff(p.width, p.height);
    std::vector<Point> rock = {{0, h}, {0, h * 0.46}};
    for (int i = 0; i <= 24; ++i) {
        const double t = i / 24.0;
        const double x = w * (0.08 + 0.34 * t);
        const double y = h * (0.47 + 0.04 * std::sin(t * 7)) + (t > 0.7 ? (t - 0.7) * h * 1.2 : 0) + Fbm(x, 3, 12, 3, r.seed) * h * 0.04;
        rock.push_back({x, y});
    }
    rock.push_back({w * 0.46, h});
    AddPolygon(cliff, rock);
    CompositeSolid(p, cliff, Hex(0x05060F));
    Coverage castle(p.width, p.height);
    AddCastle(castle, w * 0.2, h * 0.48, h * 0.2);
    CompositeSolid(p, castle, Hex(0x05060F));
    Coverage windows(p.width, p.height);
    AddCastleWindows(windows, w * 0.2, h * 0.48, h * 0.2);
    CompositeSolid(p, windows, Hex(0xFFD070));
    Letter(p, r, h * 0.66, 2.5 * k, 1.5 * k);
}

// Dice on a map, on the gaming table.
void Dice(Picture& p, const SceneRecipe& r) {
    const double w = p.width, h = p.height, k = w / 320;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) p.At(x, y) = Wood(x / k, y / k, r.seed);
    Coverage sheet(p.width, p.height);
    const Point paper[] = {{w * 0.04, h * 0.3}, {w * 0.6, h * 0.22}, {w * 0.66, h * 0.98}, {w * 0.08, h * 1.05}};
    AddPolygon(sheet, paper);
    CompositeSolid(p, Shifted(sheet, static_cast<int>(4 * k), static_cast<int>(4 * k)), Hex(0x2A1808));
    Composite(p, sheet, [&](int x, int y) {
        Colour c = Parchment(x / k, y / k, r.seed + 2);
        const double line = std::fmod(y / k + x / k * 0.14, 12.0);
        if (line < 0.9 && x > w * 0.1) c = Mix(c, Hex(0x6A5030), 0.5);
        return c;
    });
    Glow(p, w * 0.75, h * 0.2, w * 0.6, Hex(0x3A2A18));
    // A twenty-sided die: a hexagon outline cut into shaded triangles.
    const double cx = w * 0.72, cy = h * 0.56, R = h * 0.25;
    Point hex[6];
    for (int i = 0; i < 6; ++i) {
        const double a = std::numbers::pi / 3 * i - std::numbers::pi / 2;
        hex[i] = {cx + R * std::cos(a), cy + R * std::sin(a)};
    }
    Coverage shadow(p.width, p.height);
    AddEllipse(shadow, cx + R * 0.25, cy + R * 0.95, R * 1.05, R * 0.28);
    CompositeSolid(p, shadow, Scale(Hex(0x1A0E06), 0.8));
    const Point inner[3] = {{cx, cy - R * 0.5}, {cx + R * 0.46, cy + R * 0.3}, {cx - R * 0.46, cy + R * 0.3}};
    const struct {
        Point a, b, c;
        double light;
    } faces[] = {
        {inner[0], inner[1], inner[2], 1.0},
        {hex[0], inner[0], hex[5], 0.78}, {hex[0], hex[1], inner[0], 0.85}, {hex[1], inner[1], inner[0], 0.7},
        {hex[1], hex[2], inner[1], 0.55}, {hex[2], hex[3], inner[1], 0.42}, {hex[3], inner[2], inner[1], 0.5},
        {hex[3], hex[4], inner[2], 0.38}, {hex[4], hex[5], inner[2], 0.62}, {hex[5], inner[0], inner[2], 0.74},
    };
    for (const auto& f : faces) {
        Coverage face(p.width, p.height);
        const Point tri[] = {f.a, f.b, f.c};
        AddPolygon(face, tri);
        CompositeSolid(p, face, Scale(Hex(0xD02030), f.light));
    }
    Coverage edges(p.width, p.height);
    for (int i = 0; i < 6; ++i) {
        const Point e[] = {hex[i], hex[(i + 1) % 6]};
        AddStroke(edges, e, 1.2 * k);
    }
    for (int i = 0; i < 3; ++i) {
        const Point e[] = {inner[i], inner[(i + 1) % 3]};
        AddStroke(edges, e, 1.0 * k);
    }
    CompositeSolid(p, edges, Hex(0xFF8080));
    Coverage twenty(p.width, p.height);
    AddText(twenty, r.subtitle_font, "20", cx - 8 * k, cy - 9 * k, k, k);
    CompositeSolid(p, twenty, Hex(0xFFF0D0));
    // A six-sided die in ivory.
    const double dx = w * 0.42, dy = h * 0.74, s = h * 0.15;
    const Point top[] = {{dx, dy - s}, {dx + s, dy - s * 1.45}, {dx + s * 1.9, dy - s * 1.05}, {dx + s * 0.9, dy - s * 0.6}};
    const Point left[] = {{dx, dy - s}, {dx + s * 0.9, dy - s * 0.6}, {dx + s * 0.9, dy + s * 0.4}, {dx, dy}};
    const Point right[] = {{dx + s * 0.9, dy - s * 0.6}, {dx + s * 1.9, dy - s * 1.05}, {dx + s * 1.9, dy - s * 0.05}, {dx + s * 0.9, dy + s * 0.4}};
    Coverage cube_shadow(p.width, p.height);
    AddEllipse(cube_shadow, dx + s, dy + s * 0.3, s * 1.2, s * 0.3);
    CompositeSolid(p, cube_shadow, Scale(Hex(0x1A0E06), 0.7));
    const struct {
        std::span<const Point> poly;
        double light;
    } cube[] = {{top, 1.0}, {left, 0.72}, {right, 0.52}};
    for (const auto& f : cube) {
        Coverage face(p.width, p.height);
        AddPolygon(face, f.poly);
        CompositeSolid(p, face, Scale(Hex(0xF4ECD8), f.light));
    }
    // Pips placed in each face's own coordinates: 1 on top, 2 on the left, 3 on the right.
    Coverage pips(p.width, p.height);
    const auto pip = [&](std::span<const Point> f, double u, double v, double size) {
        const Point c{f[0].x + u * (f[1].x - f[0].x) + v * (f[3].x - f[0].x),
                      f[0].y + u * (f[1].y - f[0].y) + v * (f[3].y - f[0].y)};
        AddEllipse(pips, c.x, c.y, size, size * 0.8);
    };
    pip(top, 0.5, 0.5, s * 0.12);
    pip(left, 0.28, 0.3, s * 0.1);
    pip(left, 0.72, 0.7, s * 0.1);
    for (double t : {0.22, 0.5, 0.78}) pip(right, t, t, s * 0.09);
    CompositeSolid(p, pips, Hex(0x201818));
    const double tw = TextWidth(r.title_font, r.title, 1.5 * k);
    DrawGoldText(p, r.title_font, r.title, (w - tw) / 2, h * 0.03, 1.5 * k, 1.2 * k);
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
    {"dusk", Dusk, nullptr, true},          {"dungeon", Dungeon, nullptr, true}, {"moonlit", Moonlit, nullptr, true},
    {"dice", Dice, nullptr, true},          {"dragon", Dragon, nullptr, true},   {"map", TreasureMap, nullptr, true},
    {"scroll", nullptr, PaintWrittenScroll, false}, {"plan", nullptr, PaintDungeonPlan, false},
};

}  // namespace

std::span<const SceneEntry> TitleScenes() { return kTitleScenes; }
