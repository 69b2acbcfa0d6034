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

constexpr SceneEntry kArticleScenes[] = {
    {"vampire", Vampire, nullptr, false},     {"desk", nullptr, PaintEditorsDesk, false},         {"clubtable", nullptr, PaintClubTable, false},
    {"cameo", Cameo, nullptr, false},         {"illusion", nullptr, PaintIllusion, false},         {"stalker", nullptr, PaintStalker, false},
    {"luggage", nullptr, PaintLuggage, false},       {"pinnedmap", nullptr, PaintPinnedMap, false}, {"planecards", nullptr, PaintPlaneCards, false},
    {"nefarite", nullptr, PaintNepharite, false},       {"balance", nullptr, PaintBalance, false}, {"puzzlebox", nullptr, PaintPuzzleBox, false},
    {"tram", nullptr, PaintNightTram, false},           {"fridge", nullptr, PaintTimeFridge, false}, {"salon", nullptr, PaintSalon, false},
};

}  // namespace

std::span<const SceneEntry> ArticleScenes() { return kArticleScenes; }
