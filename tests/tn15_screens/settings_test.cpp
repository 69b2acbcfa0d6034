/*
 * Drives the tn15 settings screen with scripted keys, clicks and pauses, then checks what it drew
 * and stored. A test first queues its input and named captures on a ReaderRun, and Go then runs
 * either the screen alone or the whole main loop. The helpers at the top work in both directions:
 * some give the place to click for a control, others read a control's state back from the colour
 * indices of a snapshot. Checks that need live program state sit in callbacks handed over before
 * Go, while the others look at snapshots, DAC entries and the saved configuration file after it.
 */
#include <gtest/gtest.h>

#include "tests/support/run_on_machine.h"
#include "tests/tn15_screens/reader_run.h"
#include "tn15/config.h"
#include "tn15/settings_screen.h"

namespace reader_screen {
namespace {

using tn15_test::Colour;
using tn15_test::DacEntry;
using tn15_test::ShownIndex;
using tn15_test::ShowsButton;

std::string Cwi(const char* utf8) { return *Utf8ToBytes(CodePage::Cwi, utf8); }

// Host places that put the hot point (3, 1 further) on the screen's controls.
Place FontButton(int i) { return {45, 32 * i + 125}; }
// Row j is the DAC input and column p the stored component feeding it. MapButton(1, 3) is (581,
// 221), so the hot point is (584, 222), inside the box that BoxOn reads from (576, 216).
Place MapButton(int j, int p) { return {32 * p + 485, 32 * j + 189}; }
Place TargetButton(int t) { return {285, 32 * t + 93}; }
// Takes the hot point's x rather than the host's, so tests can name the exact pixel that decides
// the value. SliderAt(1, 520) is (517, 93), which puts the hot point on row 94, the same row
// SliderValue scans for k = 1.
Place SliderAt(int k, int hot_x) { return {hot_x - 3, 22 * k + 71}; }

struct Text {
    int x, y;
    const char* utf8;
    uint8_t ink;
};
// Each row has its own ink index, so a text drawn in a neighbour's colour fails even when its
// shape is right. The menu label is missing here because it stands on its own filled background;
// ExpectTexts checks it apart.
const Text kTexts[] = {
    {8, 48, "Tavir Nolke", 254},
    {328, 48, "Birizga rovat, azaz a beállítások", 254},
    {48, 94, "Választható betűtípusaink:", 83},
    {80, 126, "ASCII karakterkészlet", 84},
    {80, 158, "Dervo-féle charset", 85},
    {80, 190, "Középkori ihletésű", 86},
    {80, 222, "Wing Commander-stílusú", 87},
    {80, 254, "A CWI.COM betűkészlete", 88},
    {80, 286, "Vendrik advanced", 89},
    {456, 87, "R", 86},
    {456, 109, "G", 87},
    {456, 131, "B", 88},
    {320, 126, "Háttérszín", 95},
    {320, 158, "Fejléc színe", 254},
    {320, 190, "Írásszín", 255},
    {520, 194, "R   G   B", 86},
    {488, 222, "R", 87},
    {488, 254, "G", 88},
    {488, 286, "B", 89},
};

void ExpectTexts(const Snapshot& s, int face, const std::string& where) {
    for (const Text& t : kTexts) {
        EXPECT_TRUE(ShowsText(s, t.x, t.y, Cwi(t.utf8), t.ink, face)) << where << ": " << t.utf8;
    }
    EXPECT_TRUE(ShowsText(s, 336, 222, Cwi("Menü színe"), 255, face, 231)) << where << ": the menu label";
    // Two opposite corners of the label's field. Ten characters of 8 pixels from x = 336 end at
    // 415, so index 231 at x = 320 and x = 432 shows that the fill reaches past the text on both
    // sides.
    EXPECT_EQ(ShownIndex(s, 320, 222), 231) << where;
    EXPECT_EQ(ShownIndex(s, 432, 237), 231) << where;
}

// One pixel 13 right and 13 down from the box's corner decides: index 63 means switched on. For
// font 2 the box starts at (40, 184) and the pixel read is (53, 197).
bool BoxOn(const Snapshot& s, int x, int y) { return ShownIndex(s, x + 13, y + 13) == 63; }

// Slider k as drawn: colour 96 up to 2v + 481, 86 after it.
int SliderValue(const Snapshot& s, int k) {
    const int y = 22 * k + 72;
    // The scan stops on the first pixel that is not 96. For value 10 the bar ends at 501, x stops
    // at 502 and (502 - 482) / 2 gives 10; for 63 the whole bar is 96, x runs to 608 and the
    // result is 63.
    int x = 480;
    while (x <= 607 && ShownIndex(s, x, y) == 96) ++x;
    // The remainder must be index 86 throughout. Anything else, such as leftovers of a longer bar,
    // returns -1, which matches no expected value, so a badly redrawn slider cannot pass as a
    // smaller number.
    for (int rest = x; rest <= 607; ++rest) {
        if (ShownIndex(s, rest, y) != 86) return -1;
    }
    return (x - 482) / 2;
}

// The one article holds 100 numbered lines. The font test builds the same lines again to work out
// the expected article screen, so the two counts must stay equal.
ReaderIssue SettingsIssue() {
    ReaderIssue issue;
    issue.AddArticle("KULT.DAT", ArticleMember(NumberedLines(100)));
    issue.AddPicturesOf(38);
    return issue;
}

// The settings screen on its own, straight after start-up.
RunOutcome RunSettings(ReaderRun& run, int visits = 1) {
    // Every visit gets the same state object, so whatever one visit leaves in it is what the next
    // one opens with. The header colour test relies on this with two visits.
    return run.Go([visits](Machine& m, tn15::Tn15State& s) {
        for (int i = 0; i < visits; ++i) tn15::SettingsScreen(m, s);
    });
}

TEST(SettingsScreen, OpensWithItsLayout) {
    ReaderRun run("settings_layout", SettingsIssue());
    run.Capture("screen", 400);
    run.Key(keys::kEsc);
    run.after = [](Machine& m, tn15::Tn15State& s) {
        // Closing clears the middle area and the title slots of the page shown.
        const auto memory = VideoMemory(m);
        // The page in use starts draw_origin_y lines into video memory, at 640 bytes a line.
        // Without this offset the checks would read a different page whenever the origin is not 0.
        const size_t page = s.display.vesa.draw_origin_y * 640u;
        for (int y = 71; y <= 329; y += 7) {
            // ASSERT_EQ returns from this callback only, at the first pixel that is not cleared,
            // which avoids thousands of repeated messages. The test body carries on after Go.
            for (int x = 0; x < 640; x += 5) ASSERT_EQ(memory[page + y * 640 + x], 0) << x << ", " << y;
        }
        EXPECT_EQ(memory[page + 48 * 640 + 10], 0);
        EXPECT_EQ(memory[page + 48 * 640 + 330], 0);
    };
    RunSettings(run);
    ASSERT_TRUE(run.returned);
    const Snapshot& s = run.session.Shot("screen");
    ExpectTexts(s, 2, "opened");
    for (int i = 0; i < 6; ++i) EXPECT_EQ(BoxOn(s, 40, 32 * i + 120), i == 2) << "font " << i;
    // The map opens as the identity: row 1 takes component 1, row 2 component 2 and row 3
    // component 3, so just the diagonal boxes are on.
    for (int j = 1; j <= 3; ++j) {
        for (int p = 1; p <= 3; ++p) EXPECT_EQ(BoxOn(s, 32 * p + 480, 32 * j + 184), j == p) << j << p;
    }
    for (int t = 1; t <= 4; ++t) EXPECT_EQ(BoxOn(s, 280, 32 * t + 88), t == 1) << "target " << t;
    EXPECT_EQ(SliderValue(s, 1), 10);
    EXPECT_EQ(SliderValue(s, 2), 0);
    EXPECT_EQ(SliderValue(s, 3), 10);
    EXPECT_TRUE(ShowsButton(s, 16, 199));
    EXPECT_TRUE(ShowsButton(s, 11, 422));
    EXPECT_TRUE(ShowsButton(s, 9, 591));
    EXPECT_EQ(DacEntry(s, 231), (Colour{40, 0, 25}));
    SaveShot(run.session, "screen");
}

// A click at the very ends of a slider sets 0 or 63; the value is that of the press, however
// the pointer moves before the release.
TEST(SettingsScreen, SlidersTakeTheHotPointOfThePress) {
    struct Case {
        int k, hot_x, value;
    };
    // The value is (hot_x - 480) / 2 rounded down: 481 gives 0, 482 gives 1, 543 gives 31, and
    // both 606 and 607 give 63. Each slider has 128 pixels for its 64 values.
    const std::vector<Case> cases = {
        {1, 480, 0}, {1, 481, 0}, {1, 482, 1}, {1, 543, 31}, {1, 606, 63}, {1, 607, 63},
        {2, 607, 63}, {3, 481, 0}, {2, 500, 10},
    };
    ReaderRun run("settings_sliders", SettingsIssue());
    run.Park(400);
    for (size_t i = 0; i < cases.size(); ++i) {
        run.Click(SliderAt(cases[i].k, cases[i].hot_x));
        run.Park();
        run.Capture("slider_" + std::to_string(i), 150);
    }
    // Pressed at 520, released at 600.
    const Place press = SliderAt(1, 520);
    run.session.Mouse(press.x, press.y);
    run.session.At(30, [](Machine& m) { SetHostButtons(m, true, false); });
    // The pointer moves while the button is still down. Its hot point ends at 600, which would be
    // value 60, whereas the press at 520 stands for 20.
    run.session.Mouse(597, press.y, 60);
    run.session.At(60, [](Machine& m) { SetHostButtons(m, false, false); });
    run.Park();
    run.Capture("dragged", 150);
    run.Key(keys::kEsc);
    RunSettings(run);
    ASSERT_TRUE(run.returned);
    // Tracks the expected background through the cases, starting from the values the screen opens
    // with. Clicks add up: after case 5 it is 63, 0, 10, and case 6 changes green alone, to 63.
    // The order of the cases therefore matters.
    Colour background{10, 0, 10};
    for (size_t i = 0; i < cases.size(); ++i) {
        const Snapshot& s = run.session.Shot("slider_" + std::to_string(i));
        background[cases[i].k - 1] = static_cast<uint8_t>(cases[i].value);
        EXPECT_EQ(DacEntry(s, 0), background) << "case " << i;
        // All three sliders are read, so a click that also disturbs one of the other two is
        // caught.
        for (int k = 1; k <= 3; ++k) EXPECT_EQ(SliderValue(s, k), background[k - 1]) << "case " << i << ", slider " << k;
    }
    const Snapshot& dragged = run.session.Shot("dragged");
    EXPECT_EQ(SliderValue(dragged, 1), 20);
    EXPECT_EQ(DacEntry(dragged, 0)[0], 20);
    // Green 10 and blue 0 come from the last two cases and red 20 from the drag, so the settings
    // keep the sum of all edits.
    EXPECT_EQ(run.settings_after.menu_colours[0].red, 20);
    EXPECT_EQ(run.settings_after.menu_colours[0].green, 10);
    EXPECT_EQ(run.settings_after.menu_colours[0].blue, 0);
    SaveShot(run.session, "slider_4");
}

// The header colour target: the sliders show it, a change recolours the header texts at once and
// is part of the interface palette; the screen opens on it again next time.
TEST(SettingsScreen, HeaderColourTargetIsKeptBetweenVisits) {
    ReaderRun run("settings_header", SettingsIssue());
    run.Click(TargetButton(2), false, 400);
    run.Park();
    run.Capture("target2", 150);
    run.Click(SliderAt(1, 500));
    run.Park();
    run.Capture("edited", 150);
    // Runs at this point of the script, before the first visit is left. Entry 254 is the ink of
    // the header texts; red goes from 60 to (500 - 480) / 2 = 10 while green and blue stay as they
    // were.
    run.During(0, [](tn15::Tn15State& s) {
        EXPECT_EQ(s.ui_palette[254].red, 10);
        EXPECT_EQ(s.ui_palette[254].green, 50);
        EXPECT_EQ(s.ui_palette[254].blue, 20);
        EXPECT_EQ(s.colour_target, 2);
    });
    run.Click(kBackButton);  // leaves
    run.Park();
    run.Capture("reopened", 300);
    run.Click(kInText, true);  // a right click above the toolbar leaves
    RunSettings(run, 2);
    ASSERT_TRUE(run.returned);
    const Snapshot& target2 = run.session.Shot("target2");
    EXPECT_TRUE(BoxOn(target2, 280, 152));
    EXPECT_FALSE(BoxOn(target2, 280, 120));
    EXPECT_EQ(SliderValue(target2, 1), 60);
    EXPECT_EQ(SliderValue(target2, 2), 50);
    EXPECT_EQ(SliderValue(target2, 3), 20);
    const Snapshot& edited = run.session.Shot("edited");
    EXPECT_EQ(DacEntry(edited, 254), (Colour{10, 50, 20}));
    EXPECT_EQ(DacEntry(edited, 0), DacEntry(target2, 0)) << "the background stays";
    const Snapshot& reopened = run.session.Shot("reopened");
    EXPECT_TRUE(BoxOn(reopened, 280, 152));
    // The second visit selects target 2 without a click and loads the edited red, 10, not the 60
    // that the first visit started from.
    EXPECT_EQ(SliderValue(reopened, 1), 10);
    EXPECT_EQ(SliderValue(reopened, 2), 50);
    SaveShot(run.session, "edited");
}

// RGB of the frame at (x, y).
Colour FrameRgb(const Snapshot& s, int x, int y) {
    // A frame pixel is packed as 0xRRGGBB; the result is in red, green, blue order to match the
    // 1-based component numbers in the map.
    const uint32_t rgb = s.frame.rgb[static_cast<size_t>(y) * s.frame.width + x];
    return {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb)};
}

// The channel map: which stored component feeds each DAC input, for every colour on the screen.
TEST(SettingsScreen, ChannelMapRecoloursTheWholeScreen) {
    struct Case {
        std::vector<std::pair<int, int>> clicks;  // map row j to source p
        std::array<uint8_t, 3> order;
        const char* what;
    };
    // The clicks start from the map the previous case left. Case 1 first puts rows 1 and 3 back to
    // 1 and 3, then exchanges 1 and 2, while case 2 needs one click per row. Reordering the cases
    // would change the maps they end in.
    const std::vector<Case> cases = {
        {{{1, 3}, {3, 1}}, {3, 2, 1}, "red and blue exchanged"},
        {{{1, 1}, {3, 3}, {1, 2}, {2, 1}}, {2, 1, 3}, "red and green exchanged"},
        {{{1, 3}, {2, 3}, {3, 3}}, {3, 3, 3}, "the blue component as grey"},
    };
    ReaderRun run("settings_map", SettingsIssue());
    run.Click(kSettingsEmblem, false, 400);
    run.Park();
    run.Capture("plain", 150);
    for (size_t i = 0; i < cases.size(); ++i) {
        for (const auto& [j, p] : cases[i].clicks) run.Click(MapButton(j, p));
        run.Park();
        run.Capture("map_" + std::to_string(i), 150);
        const auto order = cases[i].order;
        run.During(0, [order](tn15::Tn15State& s) { EXPECT_EQ(s.settings.channel_order, order); });
    }
    run.Key(keys::kEsc);
    ClickAt(run.session, kExitButton, false, 300);
    run.Key(keys::kEnter, 300);
    EXPECT_EQ(run.Go([](Machine& m, tn15::Tn15State& s) { tn15::MainLoop(m, s); }).exit_code, 0);
    const Snapshot& plain = run.session.Shot("plain");
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const Snapshot& mapped = run.session.Shot("map_" + std::to_string(i));
        int differing = 0;
        for (int y = 0; y < 400; ++y) {
            for (int x = 0; x < 640; ++x) {
                // The boxes in this area change with the clicks themselves, so their pixels cannot
                // be predicted from the plain picture. They are checked through BoxOn below.
                if (x >= 480 && x <= 610 && y >= 210 && y <= 310) continue;  // the map's own buttons
                const Colour before = FrameRgb(plain, x, y);
                Colour want{};
                // Output channel c shows the component named by order[c], counted from 1. With the
                // order 3, 2, 1 a pixel (r, g, b) must become (b, g, r). The comparison is with
                // the plain picture in every case, so errors do not carry over.
                for (int c = 0; c < 3; ++c) want[c] = before[cases[i].order[c] - 1];
                if (FrameRgb(mapped, x, y) != want) ++differing;
            }
        }
        EXPECT_EQ(differing, 0);
        for (int j = 1; j <= 3; ++j) {
            for (int p = 1; p <= 3; ++p) {
                EXPECT_EQ(BoxOn(mapped, 32 * p + 480, 32 * j + 184), cases[i].order[j - 1] == p) << j << p;
            }
        }
        // The sliders still show the background's stored values.
        EXPECT_EQ(SliderValue(mapped, 1), 10);
        EXPECT_EQ(SliderValue(mapped, 3), 10);
    }
    SaveShot(run.session, "map_0");
}

// Counts the "dos/open" entries in the machine's call log, so a run that uses it turns log_calls
// on in its configuration.
int DosOpens(Machine& m) { return static_cast<int>(fixture::CallsNamed(m, "dos/open").size()); }

// Through the menu: a new font redraws the screen's texts at once and the later screens (the
// menu, an article) are drawn with it; the font in use is not read again.
TEST(SettingsScreen, FontChangeReachesLaterScreens) {
    const ReaderIssue issue = SettingsIssue();
    MachineConfig config = QuietMachine();
    config.log_calls = true;
    ReaderRun run("settings_font", issue, config);
    run.Click(kSettingsEmblem, false, 400);
    run.Park();
    run.Capture("font2", 200);
    run.Click(FontButton(4));
    run.Park();
    run.Capture("font4", 200);
    // Both counts are written by callbacks through references and read after Go, so these
    // variables must outlive the run.
    int opens_before = 0, opens_after = 0;
    run.session.At(0, [&opens_before](Machine& m) { opens_before = DosOpens(m); });
    // The second click on font 4 falls between the two counts. Equal counts mean that no file was
    // opened for it.
    run.Click(FontButton(4));
    run.session.At(200, [&opens_after](Machine& m) { opens_after = DosOpens(m); });
    run.Key(keys::kEsc);
    run.Park();
    run.Capture("menu", 300);
    for (int i = 0; i < 5; ++i) run.Key(keys::kDown);
    run.Key(keys::kEnter);
    run.Key(keys::kDown);
    run.Key(keys::kDown);
    run.Key(keys::kEnter);
    run.Capture("article", 300);
    run.Key(keys::kEsc);
    ClickAt(run.session, kExitButton, false, 300);
    run.Key(keys::kEnter, 300);
    const RunOutcome outcome = run.Go([](Machine& m, tn15::Tn15State& s) { tn15::MainLoop(m, s); });
    EXPECT_EQ(outcome.exit_code, 0);
    ExpectTexts(run.session.Shot("font2"), 2, "font 2");
    const Snapshot& font4 = run.session.Shot("font4");
    ExpectTexts(font4, 4, "font 4");
    EXPECT_TRUE(BoxOn(font4, 40, 32 * 4 + 120));
    EXPECT_FALSE(BoxOn(font4, 40, 32 * 2 + 120));
    EXPECT_EQ(opens_after, opens_before) << "the font in use is not read again";
    // The menu's titles: ink pixels of the first row where font 4 has them.
    const Snapshot& menu = run.session.Shot("menu");
    const std::string title(AsView(kIssueContent[1].title));
    const tn15_test::Geometry g = tn15_test::MenuGeometry(1);
    // The title is centred on x = 325 with characters 8 pixels wide, so half its width is 4 per
    // character. A title of 10 characters starts at 285.
    const int x0 = 325 - 4 * static_cast<int>(title.size());
    const auto& glyphs = FontGlyphs(4);
    int mismatches = 0;
    for (size_t i = 0; i < title.size(); ++i) {
        for (int r = 0; r < 16; ++r) {
            // A glyph is 16 bytes, one per pixel row, with the leftmost pixel in the top bit. Both
            // directions count as a mismatch below: missing ink, and ink where font 4 has none.
            const uint8_t bits = glyphs[static_cast<uint8_t>(title[i]) * 16 + r];
            for (int b = 0; b < 8; ++b) {
                const bool ink = ShownIndex(menu, x0 + 8 * static_cast<int>(i) + b, g.RowTop(1) + r) == 255;
                if (ink != ((bits & (0x80 >> b)) != 0)) ++mismatches;
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << "the menu is drawn in font 4";
    EXPECT_EQ(TextAreaDifference(run.session.Shot("article"),
                                 ExpectedTextArea(NumberedLines(100), 1, 38, issue, kIssuePlacements, 4)),
              "");
    const auto bytes = fixture::ReadFile(run.session.dir() / "TN15.CFG");
    ASSERT_EQ(bytes.size(), tn15::kConfigFileBytes);
    EXPECT_EQ(bytes[0], 4) << "FontNumber is saved";
    SaveShot(run.session, "font4");
    SaveShot(run.session, "article");
}

// The header colour edited on the settings screen is in TN15.CFG after the exit screen.
TEST(SettingsScreen, HeaderColourReachesTheConfigurationFile) {
    ReaderRun run("settings_saved", SettingsIssue());
    run.Click(kSettingsEmblem, false, 400);
    run.Click(TargetButton(2));
    run.Click(SliderAt(1, 500));  // red 10
    run.Click(SliderAt(3, 607));  // blue 63
    run.Key(keys::kEsc);
    ClickAt(run.session, kExitButton, false, 300);
    run.Key(keys::kEnter, 300);
    const RunOutcome outcome = run.Go([](Machine& m, tn15::Tn15State& s) { tn15::MainLoop(m, s); });
    EXPECT_EQ(outcome.exit_code, 0);
    const auto bytes = fixture::ReadFile(run.session.dir() / "TN15.CFG");
    // Must stop the test on a wrong size: the copy below writes as many bytes as the file has into
    // an array of exactly kConfigFileBytes.
    ASSERT_EQ(bytes.size(), tn15::kConfigFileBytes);
    std::array<uint8_t, tn15::kConfigFileBytes> raw{};
    std::copy(bytes.begin(), bytes.end(), raw.begin());
    const tn15::Settings saved = tn15::DecodeSettings(raw);
    EXPECT_EQ(saved.ink_colours[0].red, 10);
    // Green was never touched and keeps the 50 it had on opening, so the file holds the whole
    // colour and not just the edited components.
    EXPECT_EQ(saved.ink_colours[0].green, 50);
    EXPECT_EQ(saved.ink_colours[0].blue, 63);
    EXPECT_EQ(saved.ink_colours[1].red, 20) << "the text colour is untouched";
    // Red 10 is also the background's opening value, so this shows that edits made under target 2
    // stay out of the background colour.
    EXPECT_EQ(saved.menu_colours[0].red, 10);
}

}  // namespace
}  // namespace reader_screen
