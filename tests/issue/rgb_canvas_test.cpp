#include <gtest/gtest.h>

#include <set>

#include "issue/make/pictures/rgb_canvas.h"

namespace {

using namespace art;

TEST(RgbCanvasTest, ShapesCoverEdgePixelsInPart) {
    // A box from x 2 to 5.5: the pixel at x 5 is half covered, the ones inside fully.
    const XY half[] = {{2 * 16, 16}, {5 * 16 + 8, 16}, {5 * 16 + 8, 4 * 16}, {2 * 16, 4 * 16}};
    const Cover box = CoverPolygon16(10, 6, half);
    EXPECT_EQ(box.Get(3, 2), kCovered);
    EXPECT_EQ(box.Get(5, 2), kCovered / 2);
    EXPECT_EQ(box.Get(6, 2), 0);
    EXPECT_EQ(box.Get(3, 0), 0);
    // A disc of radius 8 covers about pi * 64 pixels, summed over its blended rim.
    const Cover disc = CoverEllipse16(20, 20, 10 * 16, 10 * 16, 8 * 16, 8 * 16);
    int area = 0;
    for (uint16_t a : disc.alpha) area += a;
    EXPECT_NEAR(area / static_cast<double>(kCovered), 3.14159 * 64, 4.0);
    // A swept tube is as thick as its knots say.
    const Knot line[] = {{2 * 16, 10 * 16 + 8, 3 * 16}, {18 * 16, 10 * 16 + 8, 3 * 16}};
    const Cover tube = CoverSwept16(20, 20, line);
    EXPECT_EQ(tube.Get(10, 10), kCovered);
    EXPECT_EQ(tube.Get(10, 8), kCovered);
    EXPECT_EQ(tube.Get(10, 14), 0);
    EXPECT_GT(tube.Get(10, 13), 0);
    EXPECT_LT(tube.Get(10, 13), kCovered);
}

// The reduction keeps a gradient's average tone with a few palette colours (error diffusion)
// and does not repeat a fixed pattern as an ordered dither does.
TEST(RgbCanvasTest, ReductionDiffusesTheErrorWithoutAGrid) {
    RgbPicture p(64, 32);
    p.AddRamp({0x000000, 0xFFFFFF}, 5);
    FilterAll(p, [](int x, int, Rgb) { return Rgb{x * kFull / 63, x * kFull / 63, x * kFull / 63}; });
    IndexedImage out;
    ASSERT_TRUE(ReduceToPalette(p, 0, 256, out));
    for (int band = 0; band < 8; ++band) {
        int sum = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = band * 8; x < band * 8 + 8; ++x) sum += out.palette[out.pixels[static_cast<std::size_t>(y) * 64 + x] * 3u];
        const double expected = (band * 8 + 3.5) / 63.0 * 255;
        EXPECT_NEAR(sum / 256.0, expected, 4.0) << "band " << band;
    }
    // Where the mix is about half and half, rows four apart are not the same.
    int same = 0, total = 0;
    for (int y = 0; y + 4 < 32; ++y)
        for (int x = 8; x < 16; ++x) {
            ++total;
            same += out.pixels[static_cast<std::size_t>(y) * 64 + x] == out.pixels[static_cast<std::size_t>(y + 4) * 64 + x];
        }
    EXPECT_LT(same, total * 3 / 4);
}

TEST(RgbCanvasTest, ReductionKeepsColourZeroAndDropsUnusedEntries) {
    RgbPicture p(8, 8);
    const Shades grey = p.AddRamp({0x202020, 0xE0E0E0}, 5);
    p.AddColour(0xFF0000);  // never painted
    FilterAll(p, [&](int x, int, Rgb) { return x < 4 ? grey[0] : grey[1]; });
    IndexedImage out;
    ASSERT_TRUE(ReduceToPalette(p, 1, 256, out));
    const std::set<uint8_t> used(out.pixels.begin(), out.pixels.end());
    EXPECT_EQ(used, (std::set<uint8_t>{1, 2}));
    EXPECT_EQ(out.palette[0] | out.palette[1] | out.palette[2], 0);
    // Entries are kept at what the six-bit DAC shows.
    EXPECT_EQ(out.palette[3], 0x20);
    EXPECT_EQ(out.palette[6], 0xE3);
    for (int i = 9; i < 768; ++i) EXPECT_EQ(out.palette[static_cast<std::size_t>(i)], 0) << i;
    // More palette entries than the picture may have is refused.
    EXPECT_FALSE(ReduceToPalette(p, 1, 6, out));
}

}  // namespace
