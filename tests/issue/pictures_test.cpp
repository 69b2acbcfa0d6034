#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <unistd.h>

#include "reader/content_table.h"
#include "tools/pack/manifest.h"
#include "tools/pack/member_checks.h"
#include "tools/pack/named_members.h"
#include "tools/pictures/pcx_encode.h"
#include "tools/pictures/picture_gen.h"
#include "tools/pictures/quantize.h"

namespace {

const std::filesystem::path kIssue = std::filesystem::path(TN_SOURCE_DIR) / "issue";

struct PictureSource {
    std::string name;
    MemberKind kind;
    SceneRecipe recipe;
};

// Every picture of the sample manifest with its recipe read.
std::vector<PictureSource> IssuePictures() {
    Manifest manifest;
    std::string error;
    EXPECT_TRUE(ReadManifest(kIssue / "manifest.txt", manifest, error)) << error;
    std::vector<PictureSource> out;
    for (const ManifestEntry& e : manifest.entries) {
        if (e.kind != MemberKind::Picture && e.kind != MemberKind::ArticlePicture) continue;
        PictureSource p{e.name, e.kind, {}};
        EXPECT_TRUE(ReadSceneRecipe(kIssue / e.source, p.recipe, error)) << e.name << ": " << error;
        out.push_back(std::move(p));
    }
    return out;
}

std::vector<uint8_t> MakeMember(const PictureSource& p) {
    RgbaImage rgba;
    IndexedImage indexed;
    std::string error;
    EXPECT_TRUE(PaintScene(p.recipe, rgba, error)) << error;
    const int colours = p.kind == MemberKind::ArticlePicture ? kArticlePictureColours : kFullScreenColours;
    EXPECT_TRUE(QuantizePicture(rgba, colours, indexed, error)) << error;
    return EncodePcx(indexed);
}

const PictureSource* Find(const std::vector<PictureSource>& all, std::string_view name) {
    for (const PictureSource& p : all)
        if (p.name == name) return &p;
    return nullptr;
}

TEST(IssuePicturesTest, ArticlePicturesFitTheirPlacements) {
    const std::vector<PictureSource> all = IssuePictures();
    for (int n = 1; n <= kPlacementCount; ++n) {
        const std::string name(PlacementPictureName(n));
        const PictureSource* p = Find(all, name);
        ASSERT_NE(p, nullptr) << name << " is not in the manifest";
        EXPECT_EQ(p->kind, MemberKind::ArticlePicture) << name;
        const PicturePlacement& place = kIssuePlacements[n];
        const int w = p->recipe.width, h = p->recipe.height;
        EXPECT_EQ(w % 2, 0) << name;
        EXPECT_EQ((h + 15) / 16, place.strips) << name << " is " << h << " rows high";
        EXPECT_LE(h, 200) << name;
        EXPECT_GE(w, 96) << name;
        // Clear of the right edge, where the pointer pages down.
        EXPECT_LE(place.x + w, 624) << name << " at x " << place.x;
    }
}

TEST(IssuePicturesTest, TitlePicturesUseEveryViewerModeAndFitTheTextEdition) {
    const std::vector<PictureSource> all = IssuePictures();
    std::set<std::pair<int, int>> graphics_sizes;
    for (const char* name : {"AAA6.PCX", "TN15.PCX", "TN15_3.PCX", "PROBA3.PCX"}) {
        const PictureSource* p = Find(all, name);
        ASSERT_NE(p, nullptr) << name;
        graphics_sizes.insert({p->recipe.width, p->recipe.height});
    }
    for (const auto& size : {std::pair{640, 400}, std::pair{640, 480}, std::pair{320, 200}})
        EXPECT_TRUE(graphics_sizes.contains(size)) << size.first << "x" << size.second;
    for (const char* name : {"PROBA3.PCX", "AAA7.PCX", "C1.PCX", "SCROLL2.PCX", "SCROLL3.PCX"}) {
        const PictureSource* p = Find(all, name);
        ASSERT_NE(p, nullptr) << name;
        EXPECT_LE(p->recipe.width, 320) << name;
        EXPECT_LE(p->recipe.height, 200) << name;
    }
}

// Painted at their recipe's size; one made into a member as the build does passes the pack's own
// checks (colours 0-70, strips, even width). The pack build checks every member the same way.
TEST(IssuePicturesTest, ArticlePicturesPaintAtTheirSizeAndPassTheMemberChecks) {
    for (const PictureSource& p : IssuePictures()) {
        if (p.kind != MemberKind::ArticlePicture) continue;
        RgbaImage rgba;
        std::string error;
        ASSERT_TRUE(PaintScene(p.recipe, rgba, error)) << error;
        EXPECT_EQ(rgba.width, static_cast<uint32_t>(p.recipe.width)) << p.name;
        EXPECT_EQ(rgba.height, static_cast<uint32_t>(p.recipe.height)) << p.name;
    }
    const std::vector<PictureSource> all = IssuePictures();
    const PictureSource* shown_by_both = Find(all, "14.PCX");
    ASSERT_NE(shown_by_both, nullptr);
    const std::vector<std::string> problems =
        CheckMember(shown_by_both->name, shown_by_both->kind, MakeMember(*shown_by_both));
    EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST(IssuePicturesTest, PaintingIsDeterministicAndNotBlank) {
    const std::vector<PictureSource> all = IssuePictures();
    for (const char* name : {"1.PCX", "C1.PCX"}) {
        const PictureSource* p = Find(all, name);
        ASSERT_NE(p, nullptr);
        RgbaImage a, b;
        std::string error;
        ASSERT_TRUE(PaintScene(p->recipe, a, error)) << error;
        ASSERT_TRUE(PaintScene(p->recipe, b, error)) << error;
        EXPECT_EQ(a.rgba, b.rgba) << name;
        const std::set<uint8_t> reds(a.rgba.begin(), a.rgba.end());
        EXPECT_GT(reds.size(), 64u) << name;
    }
}

TEST(IssuePicturesTest, EverySceneIsUsedByTheIssue) {
    std::set<std::string> used;
    for (const PictureSource& p : IssuePictures()) used.insert(p.recipe.scene);
    for (const auto scenes : {TitleScenes(), ArticleScenes()})
        for (const SceneEntry& s : scenes) EXPECT_TRUE(used.contains(s.name)) << s.name;
}

TEST(IssuePicturesTest, RecipeErrorsNameTheProblem) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("scene_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const struct {
        const char* text;
        const char* expect;
    } cases[] = {
        {"scene nowhere\nsize 10 10\n", "no scene named"},
        {"scene candle\nsize 10\n", "size must be"},
        {"scene candle\nsize 700 10\n", "size must be"},
        {"scene candle\nsize 10 10\nseed x\n", "seed must be"},
        {"scene candle\nsize 10 10\nmood dark\n", "unknown key mood"},
        {"scene dusk\nsize 64 40\n", "needs title"},
    };
    for (const auto& c : cases) {
        std::ofstream(dir / "r.scene") << c.text;
        RgbaImage image;
        std::string error;
        EXPECT_FALSE(PaintPicture(dir / "r.scene", image, error)) << c.text;
        EXPECT_NE(error.find(c.expect), std::string::npos) << error;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
