#include <gtest/gtest.h>

#include "issue/make/pictures/article_paint.h"

namespace {

using namespace art;

uint32_t Entry(const PixelPicture& p, int i) { return ColourOf(p, static_cast<uint8_t>(i)); }

TEST(ArticlePaintTest, FineRampsMixStepsBetweenKeysAsTheScreenShowsThem) {
    PixelPicture p(8, 8);
    const Ramp ramp = AddFineRamp(p, 2, {0x000000, 0x808080, 0xFFFFFF});
    EXPECT_EQ(ramp.fine.steps, 5);
    EXPECT_EQ(ramp.Keys(), 3);
    EXPECT_EQ(Entry(p, ramp[1]), 0x828282u);  // 128 kept to six bits, 32, and widened back
    EXPECT_EQ(Entry(p, ramp.fine[1]), 0x414141u);
    EXPECT_EQ(Entry(p, ramp[2]), 0xFFFFFFu);
    // Keys a DAC step apart cannot take steps between them: the ramp keeps its keys only.
    const Ramp close = AddFineRamp(p, 3, {0x101010, 0x141414});
    EXPECT_EQ(close.per_key, 1);
    EXPECT_EQ(close.fine.steps, 2);
    EXPECT_NE(Entry(p, close[0]), Entry(p, close[1]));
}

// A flat level half-way between two steps comes out half of each, inside the mask only, with no
// lattice: an ordered dither would repeat every four pixels.
TEST(ArticlePaintTest, DiffusedShadingKeepsTheLevelWithoutALattice) {
    PixelPicture p(48, 48);
    const uint8_t outside = p.AddColour(0x00FF00);
    const Ramp ramp = AddFineRamp(p, 1, {0x000000, 0xFFFFFF});
    FillRect(p, 0, 0, 47, 47, outside);
    ShadeMask(p, Box(p, 4, 4, 43, 43), ramp, [](int, int) { return kLevel / 2; });
    int light = 0, repeats = 0, pairs = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const bool inside = x >= 4 && x <= 43 && y >= 4 && y <= 43;
            if (!inside) {
                EXPECT_EQ(p.Get(x, y), outside) << x << "," << y;
                continue;
            }
            EXPECT_TRUE(p.Get(x, y) == ramp[0] || p.Get(x, y) == ramp[1]);
            light += p.Get(x, y) == ramp[1];
            if (x + 4 <= 43) {
                ++pairs;
                repeats += p.Get(x, y) == p.Get(x + 4, y);
            }
        }
    EXPECT_NEAR(light, 800, 80);
    EXPECT_LT(repeats, pairs * 3 / 4);
}

// The inner corners of a staircase take the colour between the shape's and the background's; a
// box's straight edges and corners stay as they are.
TEST(ArticlePaintTest, SoftenedEdgesFillOnlyTheStairSteps) {
    PixelPicture p(16, 16);
    const uint8_t back = p.AddColour(0x000000), mid = p.AddColour(0x808080), shape_colour = p.AddColour(0xFFFFFF);
    const auto paint = [&](const Mask& shape) {
        FillRect(p, 0, 0, 15, 15, back);
        PaintMask(p, shape, shape_colour);
        SoftenEdges(p, shape);
    };
    Mask stairs(16, 16);
    for (int y = 0; y < 16; ++y) FillBox(stairs, 0, y, y, y);  // x <= y
    paint(stairs);
    for (int y = 0; y + 1 < 16; ++y) EXPECT_EQ(p.Get(y + 1, y), mid) << y;
    EXPECT_EQ(p.Get(8, 2), back);
    const Mask box = Box(p, 4, 4, 11, 11);
    paint(box);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_EQ(p.Get(x, y), box.Get(x, y) ? shape_colour : back) << x << "," << y;
}

}  // namespace
