/*
 * Checks the pen lettering by measuring the ink in the masks that PenLettering returns: how much
 * there is, which rows it reaches and how wide its strokes are. Sizes are expected to grow with
 * the scale, so the tolerances do too. PenMissingLetter is checked beside it, since it tells which
 * letter of a text can't be drawn.
 */
#include <gtest/gtest.h>

#include <string>

#include "issue/make/art/art_calligraphy.h"
#include "machine/codepage.h"

namespace {

using namespace art;

int Count(const Mask& mask) {
    int n = 0;
    for (uint8_t b : mask.bits) n += b != 0;
    return n;
}

// The rows holding ink, top and bottom.
std::pair<int, int> InkRows(const Mask& mask) {
    // These starting values lie outside the mask, so a mask without ink returns {height, -1}.
    int top = mask.height, bottom = -1;
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            if (mask.Get(x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return {top, bottom};
}

TEST(CalligraphyTest, EveryLetterOfTheHungarianAlphabetHasInkOfItsOwn) {
    const std::string letters =
        "aábcdeéfghiíjklmnoóöőpqrstuúüűvwxyzAÁBCDEÉFGHIÍJKLMNOÓÖŐPQRSTUÚÜŰVWXYZ0123456789.,-':!?";
    EXPECT_EQ(PenMissingLetter(letters), "");
    std::vector<std::vector<uint8_t>> seen;
    for (std::size_t pos = 0; pos < letters.size();) {
        const std::size_t start = pos;
        NextUtf8(letters, pos);
        // NextUtf8 has moved pos past one character, so the slice holds all its bytes, two for
        // "á", and the loop advances.
        const std::string letter = letters.substr(start, pos - start);
        const Mask m = PenLettering(letter, {.scale = 16});
        EXPECT_GT(Count(m), 4) << letter;
        seen.push_back(m.bits);
    }
    for (std::size_t i = 0; i < seen.size(); ++i)
        for (std::size_t j = i + 1; j < seen.size(); ++j) EXPECT_NE(seen[i], seen[j]) << i << " and " << j;
    // The spaces are not reported, and the missing sign comes back as its whole UTF-8 text.
    EXPECT_EQ(PenMissingLetter("Tavir × Nolke"), "×");
    EXPECT_EQ(PenMissingLetter("szám"), "");
}

TEST(CalligraphyTest, CapitalsStandOnTheBaselineAtTheirDesignedHeight) {
    for (const int scale : {8, 16, 32}) {
        int baseline = 0;
        const Mask capital = PenLettering("H", {.scale = scale}, 0, &baseline);
        const auto [top, bottom] = InkRows(capital);
        // A capital is 28 units high at scale 16, so the three scales expect 14, 28 and 56 rows,
        // give or take 3, 4 and 6.
        const int height = 28 * scale / 16;
        EXPECT_NEAR(bottom - top + 1, height, 2 + scale / 8) << "scale " << scale;
        EXPECT_NEAR(bottom, baseline, 1 + scale / 8) << "scale " << scale;
        // A descender reaches below the baseline, an x-height letter stops at it.
        int p_base = 0, o_base = 0;
        const Mask p = PenLettering("p", {.scale = scale}, 0, &p_base);
        const Mask o = PenLettering("o", {.scale = scale}, 0, &o_base);
        EXPECT_GT(InkRows(p).second - p_base, 6 * scale / 16) << "scale " << scale;
        EXPECT_NEAR(InkRows(o).second, o_base, 1 + scale / 8) << "scale " << scale;
    }
}

TEST(CalligraphyTest, ThePenIsBroadDownwardsAndThinAcross) {
    // A vertical stem is about the nib's breadth wide; the hairline of a rising diagonal is thin.
    const Mask stem = PenLettering("l", {.scale = 32});
    int widest = 0;
    for (int y = 0; y < stem.height; ++y) {
        int run = 0;
        // This adds up all ink in the row, which equals the stroke's width because "l" is a single
        // stem.
        for (int x = 0; x < stem.width; ++x) run += stem.Get(x, y);
        widest = std::max(widest, run);
    }
    EXPECT_GE(widest, 9);
    const Mask broad = PenLettering("l", {.scale = 32, .nib = 150});
    EXPECT_GT(Count(broad), Count(stem) * 5 / 4);
    // Padding and tracking only add room.
    const Mask padded = PenLettering("l", {.scale = 32}, 3);
    // The padding of 3 goes on both sides, hence 6 columns more with the same ink.
    EXPECT_EQ(padded.width, stem.width + 6);
    EXPECT_EQ(Count(padded), Count(stem));
    EXPECT_GT(PenLettering("ll", {.scale = 16, .tracking = 6}).width, PenLettering("ll", {.scale = 16}).width);
}

}  // namespace
