#include "host/presentation.h"

#include <gtest/gtest.h>

namespace {

TEST(Presentation, PictureIsFourByThreeAndWholeStepsWherePossible) {
    struct Case {
        int out_w, out_h, frame_w;
        PictureRect expected;
    };
    // For 1920 x 1080 and a 640 frame, the height allows 1440 columns, which is 2.25 steps; two
    // steps give 1280 x 960 and margins of 320 and 60. In 1000 x 400 the fit gives 533 columns,
    // and 533 * 3 / 4 rounds down to 399 rows.
    const Case cases[] = {
        {640, 480, 640, {0, 0, 640, 480}},
        {1280, 960, 640, {0, 0, 1280, 960}},
        {1280, 960, 320, {0, 0, 1280, 960}},
        {1280, 960, 720, {0, 0, 1280, 960}},      // one step of 720 would waste too much
        {1440, 1080, 720, {0, 0, 1440, 1080}},
        {1920, 1080, 640, {320, 60, 1280, 960}},  // 1440 wide fits, 1280 keeps whole steps
        {1920, 1080, 720, {240, 0, 1440, 1080}},
        {700, 525, 640, {30, 22, 640, 480}},
        {1000, 400, 640, {233, 0, 533, 399}},     // narrower than one step: plain fit
        {300, 225, 640, {0, 0, 300, 225}},
    };
    for (const Case& c : cases) {
        const PictureRect r = FitPicture(c.out_w, c.out_h, c.frame_w);
        EXPECT_EQ(r.x, c.expected.x) << c.out_w << "x" << c.out_h << " " << c.frame_w;
        EXPECT_EQ(r.y, c.expected.y) << c.out_w << "x" << c.out_h << " " << c.frame_w;
        EXPECT_EQ(r.w, c.expected.w) << c.out_w << "x" << c.out_h << " " << c.frame_w;
        EXPECT_EQ(r.h, c.expected.h) << c.out_w << "x" << c.out_h << " " << c.frame_w;
    }
}

TEST(Presentation, FillingUsesAllOfTheSpace) {
    // 1920x1080 less the page's bar; a phone upright and on its side.
    const PictureRect full_hd = FillPicture(1920, 1048);
    EXPECT_EQ(full_hd.w, 1397);
    EXPECT_EQ(full_hd.h, 1047);
    EXPECT_EQ(full_hd.x, 261);
    const PictureRect upright = FillPicture(390, 500);
    EXPECT_EQ(upright.w, 390);
    EXPECT_EQ(upright.h, 292);
    EXPECT_EQ(upright.y, 104);
}

TEST(Presentation, EveryEdgeIsReachableFromTheBorders) {
    const PictureRect rect{320, 60, 1280, 960};
    struct Case {
        int px, py, fx, fy;
    };
    // Positions outside the rectangle are clamped to its nearest edge. Inside, y 500 gives (500 -
    // 60) * 400 / 960 = 183.
    const Case cases[] = {
        {320, 60, 0, 0},          // top left pixel
        {1599, 1019, 639, 399},   // bottom right pixel
        {0, 0, 0, 0},             // left border
        {1919, 1079, 639, 399},   // right border
        {-50, 500, 0, 183},       // outside the window while dragging
        {960, 540, 320, 200},     // centre
        {322, 62, 1, 0},
    };
    for (const Case& c : cases) {
        int fx = -1, fy = -1;
        OutputToFrame(rect, 640, 400, c.px, c.py, fx, fy);
        EXPECT_EQ(fx, c.fx) << c.px << "," << c.py;
        EXPECT_EQ(fy, c.fy) << c.px << "," << c.py;
    }
}

}  // namespace
