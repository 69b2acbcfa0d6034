#include <gtest/gtest.h>

#include "tests/tn15_screens/reader_run.h"
#include "tn15/reader_screen.h"

namespace reader_screen {
namespace {

using tn15_test::Colour;
using tn15_test::DacEntry;
using tn15_test::ShowsButton;

// No placement of the issue has a large version; a placement of a test's own does: on its pages
// the button is enabled and shows "nNAGY.PCX" full screen, after which the reader comes back.
TEST(LargePicture, FixturePlacementWithALargeVersion) {
    ReaderIssue issue;
    issue.AddArticle("KULT.DAT", ArticleMember(NumberedLines(60)));
    issue.AddPicture(4, MakeArticlePicture(200, 64, 4));
    const std::vector<uint8_t> large = fixture::TitlePicture(640, 400, 5);
    issue.members.push_back({"4NAGY.PCX", large});
    const PlacementTable placements = PlacementsWithout(38, {{4, {38, 4, 3, 400, 1}}});
    ReaderRun run("large_picture", issue);
    run.prepare = [&](tn15::Tn15State& s) {
        s.placements = placements;
        s.settings.channel_order = {3, 2, 1};  // the picture's own colours do not go through it
    };
    run.Capture("page", 400);
    run.Click(kLargePictureButton);
    run.Capture("large", 300);
    run.Key(keys::kSpace);
    run.Park();
    run.Capture("back", 300);
    run.Key(keys::kPgDn);  // top 16: no picture of the placement, the button is disabled
    run.Capture("other_page", 200);
    run.Click(kLargePictureButton);
    run.Park();
    run.Capture("other_page_clicked", 300);
    run.Key(keys::kEsc);
    run.Open(38);
    ASSERT_TRUE(run.returned);
    EXPECT_EQ(run.heap_after, run.heap_before);

    const auto lines = NumberedLines(60);
    const Snapshot& page = run.session.Shot("page");
    EXPECT_EQ(TextAreaDifference(page, ExpectedTextArea(lines, 1, 38, issue, placements)), "");
    EXPECT_TRUE(ShowsButton(page, 20, 244)) << "the large-picture button is enabled";

    const Snapshot& shown = run.session.Shot("large");
    EXPECT_EQ(shown.mode, 0x100);
    ASSERT_EQ(shown.frame.width, 640);
    // The title picture's frame is colour 255, white in its palette.
    EXPECT_EQ(shown.frame.rgb[0], 0xFFFFFFu);
    EXPECT_EQ(shown.frame.rgb[399 * 640 + 639], 0xFFFFFFu);

    const Snapshot& back = run.session.Shot("back");
    EXPECT_EQ(back.mode, 0x100);
    EXPECT_EQ(TextAreaDifference(back, ExpectedTextArea(lines, 1, 38, issue, placements)), "");
    EXPECT_TRUE(ShowsButton(back, 20, 244));
    EXPECT_TRUE(ShowsButton(back, 2, 19));
    EXPECT_TRUE(ShowsButton(back, 18, 377));
    EXPECT_TRUE(ShowsText(back, 8, 48, AsView(kIssueContent[38].author), 254));
    EXPECT_TRUE(ShowsText(back, 328, 48, AsView(kIssueContent[38].subtitle), 254));
    EXPECT_TRUE(ShowsText(back, 24, 5, tn15::ReaderPositionText(1, 60), 120));
    // Picture colours 160-230 as they are; every other entry through ChannelOrder 3, 2, 1.
    const ArticlePicture& picture = issue.pictures.at(4);
    for (int i = 0; i <= 70; ++i) {
        const Colour want{static_cast<uint8_t>(picture.palette[3 * i] / 4),
                          static_cast<uint8_t>(picture.palette[3 * i + 1] / 4),
                          static_cast<uint8_t>(picture.palette[3 * i + 2] / 4)};
        EXPECT_EQ(DacEntry(back, static_cast<uint8_t>(160 + i)), want) << i;
    }
    const auto things = fixture::ThingsPalette();
    for (int i : {1, 63, 100, 159, 250}) {
        const Colour want{things[3 * i + 2], things[3 * i + 1], things[3 * i]};
        EXPECT_EQ(DacEntry(back, static_cast<uint8_t>(i)), want) << i;
    }
    EXPECT_EQ(DacEntry(back, 254), (Colour{20, 50, 60}));

    const Snapshot& other = run.session.Shot("other_page");
    EXPECT_TRUE(ShowsButton(other, 19, 244)) << "disabled where the picture is not on the page";
    const Snapshot& clicked = run.session.Shot("other_page_clicked");
    EXPECT_EQ(clicked.mode, 0x100);
    EXPECT_EQ(TextAreaDifference(clicked, ExpectedTextArea(lines, 16, 38, issue, placements)), "");
    SaveShot(run.session, "large");
    SaveShot(run.session, "back");
}

// In the issue itself the button stays disabled on every page with a picture.
TEST(LargePicture, IssuePlacementsKeepTheButtonDisabled) {
    ReaderIssue issue;
    issue.AddArticle("KULT.DAT", ArticleMember(NumberedLines(60)));
    issue.AddPicturesOf(38);
    ReaderRun run("large_disabled", issue);
    run.Key(keys::kPgDn, 400);  // top 16: picture 5
    run.Click(kLargePictureButton);
    run.Park();
    run.Capture("page", 300);
    run.Key(keys::kEsc);
    run.Open(38);
    ASSERT_TRUE(run.returned);
    const Snapshot& page = run.session.Shot("page");
    EXPECT_EQ(page.mode, 0x100);
    EXPECT_TRUE(ShowsButton(page, 19, 244));
    EXPECT_EQ(TextAreaDifference(page, ExpectedTextArea(NumberedLines(60), 16, 38, issue, kIssuePlacements)), "");
}

}  // namespace
}  // namespace reader_screen
