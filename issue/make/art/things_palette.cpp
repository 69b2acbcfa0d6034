/*
 * Builds the interface's 256 colours in two passes: entries with a fixed meaning are reserved at
 * their numbers, then the ramps for the art are added around them. The reservations have to come
 * first, or a ramp could take an entry that the programs use for something else. Components run
 * from 0 to 63.
 */
#include "issue/make/art/things_palette.h"

ThingsPalette MakeThingsPalette() {
    using art::Rgb6;
    art::PaletteBuilder b;
    const Rgb6 menu_background{10, 0, 10};
    b.Reserve(0, menu_background);
    // Bookmark labels 1-10 and the other screens' labels: light colours that read on the
    // background, 86 also the empty part of a slider and 96 its filled part.
    constexpr Rgb6 kLabels[] = {{63, 52, 20}, {63, 40, 18}, {63, 30, 30}, {46, 42, 60},
                                {30, 48, 63}, {24, 58, 44}, {44, 60, 24}, {60, 58, 32},
                                {58, 40, 60}, {63, 50, 44}, {50, 50, 56}, {36, 36, 44},
                                {52, 38, 62}, {63, 50, 12}};
    // Fourteen labels fill 83 to 96, so kLabels[3] is entry 86 and kLabels[13] is entry 96.
    for (int i = 0; i < 14; ++i) b.Reserve(83 + i, kLabels[i]);
    b.Reserve(kPositionInk, {28, 63, 44});
    for (int i = 160; i <= 230; ++i) {
        // A grey ramp over 71 entries: 160 gives 0, 195 gives 35 * 63 / 70 = 31 and 230 gives 63.
        const auto v = static_cast<uint8_t>((i - 160) * 63 / 70);
        b.Reserve(i, {v, v, v});
    }
    b.Reserve(231, 246, menu_background);
    b.Reserve(254, {60, 50, 20});
    b.Reserve(255, {20, 35, 55});

    ThingsPalette p;
    // The ramps take 116 entries together and the reservations above 105, which leaves 35 of the
    // 256 for longer or further ramps.
    p.steel = b.AddRamp(26, {{1, 1, 3}, {10, 10, 17}, {24, 24, 34}, {40, 40, 49}, {54, 54, 60}, {63, 63, 63}});
    p.wine = b.AddRamp(14, {{4, 0, 5}, {22, 3, 20}, {42, 10, 34}, {58, 30, 52}});
    p.gold = b.AddRamp(18, {{10, 4, 0}, {30, 16, 2}, {50, 34, 6}, {62, 52, 18}, {63, 63, 46}});
    p.red = b.AddRamp(10, {{14, 0, 1}, {40, 4, 4}, {62, 22, 14}, {63, 46, 36}});
    p.green = b.AddRamp(10, {{2, 9, 2}, {8, 30, 6}, {26, 52, 14}, {50, 63, 36}});
    p.blue = b.AddRamp(12, {{1, 3, 14}, {6, 14, 40}, {20, 36, 62}, {48, 56, 63}});
    p.wood = b.AddRamp(10, {{10, 4, 1}, {26, 13, 4}, {42, 26, 10}, {54, 40, 22}});
    p.parchment = b.AddRamp(8, {{38, 32, 20}, {52, 46, 32}, {63, 60, 50}});
    p.neon = b.AddRamp(8, {{18, 0, 26}, {44, 8, 54}, {63, 40, 63}});
    // Copied after the last AddRamp, so that the table includes the ramps' colours.
    p.colours = b.colours;
    return p;
}
