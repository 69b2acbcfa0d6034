/*
 * Checks the drawing masks and the palette builder by pixel counts and entry numbers small enough
 * to work out by hand. The mask tests draw a shape, then count its pixels or probe single ones on
 * either side of an edge; the palette test reserves entries first, because AddRamp fills the free
 * ones around them.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "issue/make/art/art_canvas.h"
#include "issue/make/art/art_palette.h"

namespace {

int Count(const art::Mask& m) {
    int n = 0;
    for (uint8_t b : m.bits) n += b;
    return n;
}

TEST(ArtMaskTest, ShapesCoverThePixelsWhoseCentresTheyHold) {
    art::Mask square(10, 10);
    const art::Point corners[] = {{2, 2}, {6, 2}, {6, 5}, {2, 5}};
    art::FillPolygon(square, corners);
    // Columns 2 to 5 by rows 2 to 4 make 4 * 3 = 12 pixels; the centre of (6, 2) lies at 6.5, past
    // the right edge.
    EXPECT_EQ(Count(square), 12);
    EXPECT_TRUE(square.Get(2, 2));
    EXPECT_FALSE(square.Get(6, 2));

    art::Mask disc(21, 21);
    art::FillEllipse(disc, 10.5, 10.5, 5, 5);
    EXPECT_NEAR(Count(disc), 3.14159 * 25, 6);
    EXPECT_EQ(art::FlippedVertically(disc).bits, disc.bits);  // symmetric about its centre row

    art::Mask half(21, 21);
    art::FillArc(half, 10.5, 10.5, 8, 0, -90, 90);  // the right half
    EXPECT_TRUE(half.Get(15, 10));
    EXPECT_FALSE(half.Get(5, 10));
}

TEST(ArtMaskTest, GrowMoveAndCut) {
    art::Mask dot(5, 5);
    dot.Set(2, 2);
    EXPECT_EQ(Count(art::Grown(dot)), 9);
    EXPECT_TRUE(art::Moved(dot, 1, -1).Get(3, 1));
    EXPECT_EQ(Count(art::Without(art::Grown(dot), dot)), 8);
    EXPECT_FALSE(art::Moved(dot, 5, 0).Get(7, 2));  // moved off the mask: gone, no wrap
}

TEST(ArtPaletteTest, RampsSkipReservedEntriesAndRunThroughTheirStops) {
    art::PaletteBuilder b;
    b.Reserve(0, 3, {1, 2, 3});
    b.Reserve(5, {9, 9, 9});
    const art::Ramp ramp = b.AddRamp(4, {{0, 0, 0}, {63, 30, 0}});
    ASSERT_EQ(ramp.Size(), 4);
    // Entries 0 to 3 and 5 are reserved, so the four shades go to 4, 6, 7 and 8.
    EXPECT_EQ(ramp.entries, (std::vector<uint8_t>{4, 6, 7, 8}));
    EXPECT_EQ(b.colours[4].r, 0);
    EXPECT_EQ(b.colours[8].r, 63);
    EXPECT_EQ(b.colours[8].g, 30);
    EXPECT_EQ(b.colours[5].r, 9);
    EXPECT_EQ(ramp.At(0.0), 4);
    EXPECT_EQ(ramp.At(1.0), 8);
    EXPECT_EQ(ramp[-3], 4);
    EXPECT_EQ(ramp[99], 8);
    // Halfway between two shades, the dither shows both.
    std::set<uint8_t> seen;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) seen.insert(ramp.Dithered(0.5, x, y));
    // Level 0.5 over four shades is position 0.5 * 3 = 1.5, between the second and third, entries
    // 6 and 7.
    EXPECT_EQ(seen, (std::set<uint8_t>{6, 7}));
    art::PaletteBuilder full;
    full.Reserve(0, 255, {});
    EXPECT_THROW(full.AddRamp(1, {{0, 0, 0}, {1, 1, 1}}), std::length_error);
}

}  // namespace
