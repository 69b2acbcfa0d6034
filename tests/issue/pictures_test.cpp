/*
 * Checks the pictures of the sample issue from manifest to packed member. IssuePictures() reads
 * the manifest and the scene recipe of its picture entries, Find() looks one up by name, and
 * Paint() turns a recipe into an indexed image whose size, colours and encoded bytes the tests
 * then compare with fixed limits and recorded figures. The tests share no state: the ones that
 * need the issue read the manifest again, so they can run alone or in any order. The last test
 * works on small recipe files of its own in a temporary folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iomanip>
#include <map>
#include <set>
#include <unistd.h>
#include <zlib.h>

#include "issue/make/pictures/picture_gen.h"
#include "pack/content_table.h"
#include "tools/pack/manifest.h"
#include "tools/pack/member_checks.h"
#include "tools/pack/named_members.h"
#include "tools/pictures/pcx_encode.h"
#include "tools/pictures/quantize.h"

namespace {

// The manifest's source paths are joined onto this folder, so they are taken relative to it.
const std::filesystem::path kIssue = std::filesystem::path(TN_SOURCE_DIR) / "issue";

// One picture entry of the manifest. The kind travels with the recipe because it sets both the
// colour limit in ColoursOf() and the rules CheckMember() applies.
struct PictureSource {
    std::string name;
    MemberKind kind;
    SceneRecipe recipe;
};

// Every picture of the sample manifest with its recipe read.
std::vector<PictureSource> IssuePictures() {
    Manifest manifest;
    std::string error;
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. After a failure the loop goes on with whatever entries were read.
    EXPECT_TRUE(ReadManifest(kIssue / "manifest.txt", manifest, error)) << error;
    std::vector<PictureSource> out;
    for (const ManifestEntry& e : manifest.entries) {
        // Only these two kinds are read as scene recipes. The result therefore holds pictures
        // alone, and its size can be compared with the table of recorded figures.
        if (e.kind != MemberKind::Picture && e.kind != MemberKind::ArticlePicture) continue;
        PictureSource p{e.name, e.kind, {}};
        EXPECT_TRUE(ReadSceneRecipe(kIssue / e.source, p.recipe, error)) << e.name << ": " << error;
        out.push_back(std::move(p));
    }
    return out;
}

// The colour limit handed to PaintScene(). Two kinds get through IssuePictures(), so a picture
// that is not an article picture is a full-screen one here.
int ColoursOf(const PictureSource& p) {
    return p.kind == MemberKind::ArticlePicture ? kArticlePictureColours : kFullScreenColours;
}

// A failed painting is recorded as a test failure, but the image is still returned as PaintScene()
// left it, so the caller's own checks run on it too.
IndexedImage Paint(const PictureSource& p) {
    IndexedImage indexed;
    std::string error;
    EXPECT_TRUE(PaintScene(p.recipe, ColoursOf(p), indexed, error)) << p.name << ": " << error;
    return indexed;
}

// The result points into the caller's vector and holds only while that vector lives unchanged. The
// first entry of that name wins; nullptr means there is none, so callers assert on it before use.
const PictureSource* Find(const std::vector<PictureSource>& all, std::string_view name) {
    for (const PictureSource& p : all)
        if (p.name == name) return &p;
    return nullptr;
}

TEST(IssuePicturesTest, ArticlePicturesFitTheirPlacements) {
    const std::vector<PictureSource> all = IssuePictures();
    // Placements count from 1 and index kIssuePlacements directly, so entry 0 of that table is not
    // looked at.
    for (int n = 1; n <= kPlacementCount; ++n) {
        const std::string name(PlacementPictureName(n));
        const PictureSource* p = Find(all, name);
        ASSERT_NE(p, nullptr) << name << " is not in the manifest";
        EXPECT_EQ(p->kind, MemberKind::ArticlePicture) << name;
        const PicturePlacement& place = kIssuePlacements[n];
        const int w = p->recipe.width, h = p->recipe.height;
        EXPECT_EQ(w % 2, 0) << name;
        // Strips are 16 rows high and a partly filled one counts as whole: 192 rows give 12
        // strips, 193 give 13, and the limit of 200 rows also gives 13.
        EXPECT_EQ((h + 15) / 16, place.strips) << name << " is " << h << " rows high";
        EXPECT_LE(h, 200) << name;
        EXPECT_GE(w, 96) << name;
        // Clear of the right edge, where the pointer pages down.
        EXPECT_LE(place.x + w, 624) << name << " at x " << place.x;
    }
}

TEST(IssuePicturesTest, TitlePicturesUseEveryViewerModeAndFitTheTextEdition) {
    const std::vector<PictureSource> all = IssuePictures();
    // A set, since two of the four pictures may share a size; what matters is that each of the
    // three sizes below turns up at least once.
    std::set<std::pair<int, int>> graphics_sizes;
    for (const char* name : {"AAA6.PCX", "TN15.PCX", "TN15_3.PCX", "PROBA3.PCX"}) {
        const PictureSource* p = Find(all, name);
        ASSERT_NE(p, nullptr) << name;
        graphics_sizes.insert({p->recipe.width, p->recipe.height});
    }
    for (const auto& size : {std::pair{640, 400}, std::pair{640, 480}, std::pair{320, 200}})
        EXPECT_TRUE(graphics_sizes.contains(size)) << size.first << "x" << size.second;
    // PROBA3.PCX stands in both lists: it counts towards the sizes above and must also stay within
    // 320 x 200.
    for (const char* name : {"PROBA3.PCX", "AAA7.PCX", "C1.PCX", "SCROLL2.PCX", "SCROLL3.PCX"}) {
        const PictureSource* p = Find(all, name);
        ASSERT_NE(p, nullptr) << name;
        EXPECT_LE(p->recipe.width, 320) << name;
        EXPECT_LE(p->recipe.height, 200) << name;
    }
}

// Every picture painted at its recipe's size and made into a member as the build does passes the
// pack's own checks (for article pictures: colours 0-70, strips, even width), and its member has
// the CRC-32 recorded here. The g++ and the clang test runs check the same figures, so both
// compilers build the same pack. A picture repainted on purpose takes the figure the failure
// prints.
constexpr struct {
    const char* name;
    // Taken over the encoded member, not the raw pixels, so a change in the encoder's output moves
    // it as well as a change in the painting.
    uint32_t crc;
} kPaintedPictures[] = {
    {"AAA6.PCX", 0x9c179aa3},
    {"TN15.PCX", 0x8322476c},
    {"TN15_3.PCX", 0x52cb13a4},
    {"PROBA3.PCX", 0xcd68c570},
    {"AAA7.PCX", 0x301e765a},
    {"C1.PCX", 0x6da049f6},
    {"SCROLL2.PCX", 0x18bd324f},
    {"SCROLL3.PCX", 0x286466a6},
    {"1.PCX", 0xb433e4b4},
    {"2.PCX", 0xf42c64f9},
    {"3.PCX", 0xa0494533},
    {"4.PCX", 0x81027545},
    {"5.PCX", 0xa4b6d6c4},
    {"6.PCX", 0xcd65ed94},
    {"7.PCX", 0x7e0d5133},
    {"8.PCX", 0x3f36484e},
    {"9.PCX", 0xdf8bd796},
    {"10.PCX", 0x5da1a1ea},
    {"11.PCX", 0x0f5e4ddf},
    {"12.PCX", 0x4838a372},
    {"13.PCX", 0xbe41566e},
    {"14.PCX", 0x248101bf},
    {"15.PCX", 0x01cf7b95},
};

TEST(IssuePicturesTest, EveryPicturePaintsTheBytesRecordedHere) {
    const std::vector<PictureSource> all = IssuePictures();
    // With equal counts and each of the table's distinct names found below, the manifest and the
    // table match one to one. A picture added to the manifest without a figure here fails at this
    // line.
    ASSERT_EQ(all.size(), std::size(kPaintedPictures));
    for (const auto& expected : kPaintedPictures) {
        const PictureSource* p = Find(all, expected.name);
        ASSERT_NE(p, nullptr) << expected.name;
        const IndexedImage image = Paint(*p);
        EXPECT_EQ(image.width, static_cast<uint32_t>(p->recipe.width)) << p->name;
        EXPECT_EQ(image.height, static_cast<uint32_t>(p->recipe.height)) << p->name;
        const std::set<uint8_t> colours(image.pixels.begin(), image.pixels.end());
        EXPECT_GE(colours.size(), 8u) << expected.name << " is nearly blank";
        const std::vector<uint8_t> member = EncodePcx(image);
        const std::vector<std::string> problems = CheckMember(p->name, p->kind, member);
        // The message is built only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(problems.empty()) << p->name << ": " << problems.front();
        const auto crc = static_cast<uint32_t>(crc32(0, member.data(), static_cast<uInt>(member.size())));
        // Prints a line ready to paste into the table. The zero fill keeps eight digits, as in
        // 0x01cf7b95, which would otherwise lose its leading zero.
        EXPECT_EQ(crc, expected.crc) << "{\"" << expected.name << "\", 0x" << std::hex << std::setw(8) << std::setfill('0') << crc << "},";
    }
}

// The article pictures shade in fine steps: each uses most of the 71 colours it may, where
// ramps of four or five colours once left half of them unused.
TEST(IssuePicturesTest, ArticlePicturesUseMostOfTheirColours) {
    const std::vector<PictureSource> all = IssuePictures();
    for (int n = 1; n <= kPlacementCount; ++n) {
        const PictureSource* p = Find(all, PlacementPictureName(n));
        ASSERT_NE(p, nullptr) << n;
        const IndexedImage image = Paint(*p);
        const std::set<uint8_t> used(image.pixels.begin(), image.pixels.end());
        // Counts the palette indexes that occur in the pixels, not the entries the palette
        // defines. 44 of 71 is about 62 percent.
        EXPECT_GE(used.size(), 44u) << p->name;
    }
}

// The full-screen scenes are painted in smooth ramps (150-250 colours for the title pictures)
// and their gradients are error-diffused: where neighbouring pixels differ, the pattern does not
// repeat every four pixels as an ordered dither's does.
TEST(IssuePicturesTest, FullScreenPicturesUseSmoothRampsWithoutADitherGrid) {
    const std::vector<PictureSource> all = IssuePictures();
    for (const char* name : {"AAA6.PCX", "TN15.PCX", "TN15_3.PCX", "PROBA3.PCX", "AAA7.PCX", "C1.PCX", "SCROLL2.PCX", "SCROLL3.PCX"}) {
        const PictureSource* p = Find(all, name);
        ASSERT_NE(p, nullptr) << name;
        const IndexedImage image = Paint(*p);
        const std::set<uint8_t> colours(image.pixels.begin(), image.pixels.end());
        EXPECT_FALSE(colours.contains(0)) << name;
        // Comparing through string_view compares the text; a plain == on the char pointers would
        // compare addresses. These pictures have a lower floor and no upper limit on colours.
        if (std::string_view(name).starts_with("SCROLL") || std::string_view(name) == "C1.PCX") {
            EXPECT_GE(colours.size(), 60u) << name;
        } else {
            EXPECT_GE(colours.size(), 150u) << name;
            EXPECT_LE(colours.size(), 250u) << name;
        }
        // Pixels lie row by row without padding: in a 640-wide picture, x 3 of row 2 is at 2 * 640
        // + 3 = 1283.
        const auto at = [&](uint32_t x, uint32_t y) { return image.pixels[static_cast<std::size_t>(y) * image.width + x]; };
        int mixed = 0, repeating = 0;
        for (uint32_t y = 0; y < image.height; ++y)
            for (uint32_t x = 0; x + 8 < image.width; ++x) {
                // Flat areas would repeat at any distance, so only pixels that differ from their
                // right neighbour are counted.
                if (at(x, y) == at(x + 1, y)) continue;
                ++mixed;
                // In a row A B B B A B B B A the first pixel equals those four and eight to its
                // right and counts as repeating. The loop's bound of x + 8 keeps these reads
                // inside the row.
                repeating += at(x, y) == at(x + 4, y) && at(x, y) == at(x + 8, y);
            }
        // Asks for less than 30 percent in whole numbers: 299 of 1000 passes, 300 does not. A
        // picture with no differing neighbours fails too, as 0 < 0 is false.
        EXPECT_LT(repeating * 10, mixed * 3) << name << ": " << repeating << " of " << mixed;
    }
}

TEST(IssuePicturesTest, EverySceneIsUsedByTheIssue) {
    std::set<std::string> used;
    // The check runs one way: a scene listed in either table but named by no recipe fails.
    for (const PictureSource& p : IssuePictures()) used.insert(p.recipe.scene);
    for (const auto scenes : {TitleScenes(), ArticleScenes()})
        for (const SceneEntry& s : scenes) EXPECT_TRUE(used.contains(s.name)) << s.name;
}

// A pixel scene keeps to the colours its kind allows: colour 0 stays black and unused in a
// full-screen picture, and a scene that needs more colours than allowed fails.
TEST(IssuePicturesTest, PixelScenesKeepToTheirColours) {
    const std::vector<PictureSource> all = IssuePictures();
    const PictureSource* fridge = Find(all, "14.PCX");
    ASSERT_NE(fridge, nullptr);
    IndexedImage image;
    std::string error;
    // Calls PaintScene() directly because Paint() would take the limit from the picture's kind,
    // and this test chooses its own limits.
    ASSERT_TRUE(PaintScene(fridge->recipe, kFullScreenColours, image, error)) << error;
    EXPECT_EQ(std::count(image.pixels.begin(), image.pixels.end(), 0), 0);
    // The three bytes OR to zero only if all of them are zero, so this is entry 0 being black.
    EXPECT_EQ(image.palette[0] | image.palette[1] | image.palette[2], 0);
    // The same recipe that just painted well must now fail, so the limit alone is the cause.
    EXPECT_FALSE(PaintScene(fridge->recipe, 12, image, error));
    EXPECT_NE(error.find("more than the 12 colours"), std::string::npos) << error;
}

TEST(IssuePicturesTest, RecipeErrorsNameTheProblem) {
    // The process id keeps two test runs at the same time from writing the same recipe file.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("scene_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const struct {
        const char* text;
        // A part of the message, enough to show which rule refused the recipe without fixing its
        // whole wording.
        const char* expect;
    } cases[] = {
        {"scene nowhere\nsize 10 10\n", "no scene named"},
        {"scene luggage\nsize 10\n", "size must be"},
        {"scene luggage\nsize 700 10\n", "size must be"},
        {"scene luggage\nsize 10 10\nseed x\n", "seed must be"},
        {"scene luggage\nsize 10 10\nmood dark\n", "unknown key mood"},
        {"scene dusk\nsize 64 40\n", "needs title"},
        {"scene dusk\nsize 64 40\ntitle Tavir Nolke\nsubtitle 15 × 2\n", "no letter \"×\""},
    };
    for (const auto& c : cases) {
        // The temporary stream is closed at the end of this statement, so the text is on file
        // before PaintPicture() reads it. Opening it again truncates the file, so no case sees the
        // one before.
        std::ofstream(dir / "r.scene") << c.text;
        IndexedImage image;
        std::string error;
        EXPECT_FALSE(PaintPicture(dir / "r.scene", kArticlePictureColours, image, error)) << c.text;
        EXPECT_NE(error.find(c.expect), std::string::npos) << error;
    }
    // Reached after failed cases too, since the loop uses only EXPECT checks.
    std::filesystem::remove_all(dir);
}

}  // namespace
