/*
 * Checks the pixel drawing primitives on masks and pictures small enough to work out by hand:
 * shape coverage, dithered shading, palette overflow, integer roots and repeatable noise. Count()
 * and MirroredX() reduce a mask to a number or a yes or no. Each test builds its own masks and
 * generators, so none depends on another.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "issue/make/pictures/pixel_canvas.h"

namespace {

using namespace art;

int Count(const Mask& mask) {
    int n = 0;
    for (uint8_t b : mask.bits) n += b != 0;
    return n;
}

// Both masks must have the same size, as only a's is used. In a 20-wide mask column 1 pairs with
// column 18.
bool MirroredX(const Mask& a, const Mask& b) {
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.Get(x, y) != b.Get(a.width - 1 - x, y)) return false;
    return true;
}

TEST(PixelCanvasTest, PolygonsCoverThePixelsWhoseCentresLieInside) {
    Mask box(10, 10);
    const XY corners[] = {{2, 1}, {6, 1}, {6, 4}, {2, 4}};
    FillPolygon(box, corners);
    // Columns 2 to 5 by rows 1 to 3 make 4 x 3 = 12; the centres of column 6 and row 4 lie beyond
    // the outline.
    EXPECT_EQ(Count(box), 12);
    EXPECT_TRUE(box.Get(2, 1) && box.Get(5, 3));
    EXPECT_FALSE(box.Get(6, 1) || box.Get(2, 4) || box.Get(1, 2));
    // A triangle and its mirror image cover mirrored pixels (no rounding bias to one side).
    Mask left(20, 20), right(20, 20);
    const XY a[] = {{1, 2}, {13, 7}, {4, 18}};
    // Outline points mirror as 20 - x (1 becomes 19, 13 becomes 7), while pixel columns mirror as
    // 19 - x.
    const XY b[] = {{19, 2}, {7, 7}, {16, 18}};
    FillPolygon(left, a);
    FillPolygon(right, b);
    EXPECT_GT(Count(left), 50);
    EXPECT_TRUE(MirroredX(left, right));
    // Even-odd: a square inside a square, drawn as one outline, leaves a hole.
    Mask frame(12, 12);
    // The step from the outer to the inner square and the closing edge back run along the same
    // line and cancel out. The hole is 6 x 6 = 36 pixels.
    const XY ring[] = {{0, 0}, {12, 0}, {12, 12}, {0, 12}, {0, 0}, {3, 3}, {3, 9}, {9, 9}, {9, 3}, {3, 3}};
    FillPolygon(frame, ring);
    EXPECT_EQ(Count(frame), 144 - 36);
}

TEST(PixelCanvasTest, DiscsAndLinesAreSymmetricAndIncludeTheirEnds) {
    Mask disc(15, 15);
    FillDisc(disc, 7, 7, 3, 3);
    EXPECT_TRUE(disc.Get(10, 7) && disc.Get(9, 9) && disc.Get(7, 4));
    EXPECT_FALSE(disc.Get(10, 9) || disc.Get(11, 7));
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 15; ++x) EXPECT_EQ(disc.Get(x, y), disc.Get(14 - x, 14 - y)) << x << "," << y;
    Mask line(20, 20);
    DrawLine(line, {1, 1}, {17, 6});
    // One pixel for each column from 1 to 17, since the line is wider than it is high.
    EXPECT_EQ(Count(line), 17);
    EXPECT_TRUE(line.Get(1, 1) && line.Get(17, 6));
    Mask thick(20, 20);
    DrawThick(thick, {5, 10}, {14, 10}, 3);
    EXPECT_TRUE(thick.Get(4, 10) && thick.Get(15, 10) && thick.Get(9, 9) && thick.Get(9, 11));
    EXPECT_FALSE(thick.Get(9, 8) || thick.Get(9, 12));
    EXPECT_EQ(Count(Rim(disc)), Count(Grown4(disc)) - Count(disc));
}

TEST(PixelCanvasTest, LevelsBetweenStepsDitherInProportion) {
    PixelPicture picture(8, 8);
    const Tones ramp = picture.AddRamp({0x101010, 0x808080, 0xF0F0F0});
    const struct {
        int level, lighter;  // pixels of a 4 x 4 block on the upper step
    } cases[] = {{0, 0}, {4, 4}, {8, 8}, {15, 15}, {16, 0}};
    for (const auto& c : cases) {
        int lighter = 0;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) lighter += Shade(ramp, c.level, x, y) == ramp[1];
        // Sixteen levels make one step, so level 16 is the middle colour in all 16 pixels and the
        // table's 0 for it is not used.
        EXPECT_EQ(lighter, c.level == 16 ? 16 : c.lighter) << c.level;
    }
    EXPECT_EQ(Shade(ramp, -5, 0, 0), ramp[0]);
    EXPECT_EQ(Shade(ramp, 99, 0, 0), ramp[2]);
    EXPECT_EQ(picture.palette[ramp[1] * 3], 0x80);
    PixelPicture full(4, 4, 1);
    EXPECT_EQ(full.AddColour(0x102030), 1);
    // With the colour above this makes 256, one more than entries 1 to 255 can hold.
    for (int i = 0; i < 255; ++i) full.AddColour(0);
    EXPECT_TRUE(full.overflow);
}

TEST(PixelCanvasTest, NoiseAndRootsAreExactIntegers) {
    // Includes both neighbours of a perfect square, and 46340 squared, the largest square an int
    // holds.
    for (int v : {0, 1, 2, 3, 4, 99, 100, 101, 65535, 65536, 2147395600})
        EXPECT_EQ(SquareRoot(v), static_cast<int>(std::sqrt(static_cast<long double>(v)))) << v;
    EXPECT_EQ(Distance(3, -4), 5);
    int low = 255, high = 0;
    for (int y = -40; y < 40; ++y)
        for (int x = -40; x < 40; ++x) {
            const int n = Fractal(x, y, 16, 3, 7);
            low = std::min(low, n);
            high = std::max(high, n);
            ASSERT_EQ(n, Fractal(x, y, 16, 3, 7));
        }
    EXPECT_GE(low, 0);
    EXPECT_LE(high, 255);
    EXPECT_GT(high - low, 100);
    Dice a(5), b(5);
    for (int i = 0; i < 100; ++i) {
        const int v = a.Between(-3, 3);
        ASSERT_EQ(v, b.Between(-3, 3));
        ASSERT_TRUE(v >= -3 && v <= 3);
    }
}

}  // namespace
