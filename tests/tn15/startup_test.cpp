/*
 * Runs the tn15 program from its start on a simulated machine and checks what the reader would
 * see: the VESA question, the title picture, the messages of a start that fails, and the interface
 * screen. A test with a Session queues its script first (keys, captures, the request to leave),
 * then calls Run, and reads text rows, shots and video mode once the run is over. The order of the
 * queued steps matters: a capture stands between the key that brings a screen up and the key that
 * ends it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/tn15/session.h"
#include "tn15/main_loop.h"

namespace tn15_test {
namespace {

// Text is compared as the DOS code page bytes in the rows, not as UTF-8: A0h is á and 82h is é.
constexpr const char* kQuestion =
    "Ehhez a v\xA0ltozathoz 512k-s, VESA kompatibilis VGA k\xA0rtya kell. Van ilyened?";

TEST(StartUp, WithoutAMouseSaysSoAndEnds) {
    MachineConfig config;
    config.mouse = false;
    Session session("no_mouse", config);
    session.WriteIssue();
    const RunOutcome outcome = session.Run();
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(session.TextRows()[0], "Neked nincs is egered! N\x82lk\x81le sajnos...");
    // The run ends before a settings file has been written.
    EXPECT_FALSE(std::filesystem::exists(session.dir() / "TN15.CFG"));
}

TEST(StartUp, AnsweringNoNamesTheTextEdition) {
    // Both letter cases must be taken as the same answer.
    for (uint16_t key : {bios::kN, bios::kSmallN}) {
        Session session("answer_no");
        session.WriteIssue();
        session.Key(bios::kQ);  // ignored: the question stays
        session.Key(key);
        const RunOutcome outcome = session.Run();
        EXPECT_EQ(outcome.exit_code, 0);
        EXPECT_TRUE(outcome.reason.empty());
        const auto rows = session.TextRows();
        EXPECT_EQ(rows[0], kQuestion);
        // The literal is split after \xA2 because b is a hex digit and would otherwise be read as
        // part of the escape. Finding the reply on row 1 also shows that the ignored Q left no
        // line of its own.
        EXPECT_EQ(rows[1], "Akkor pr\xA2""b\xA0ld a TN15B.EXE-t!");
        EXPECT_EQ(CurrentVideoMode(session.machine()), 3);
    }
}

TEST(StartUp, EveryYesGoesOn) {
    // In a BIOS key word the high byte is the scan code and the low byte the ASCII code: 1769h
    // carries 69h, i, and 1559h carries 59h, Y.
    for (uint16_t key : {bios::kEnter, bios::kI, bios::kY, uint16_t{0x1769}, uint16_t{0x1559}}) {
        Session session("answer_yes");
        session.WriteIssue();
        session.Key(key);
        session.Capture("title");
        session.Leave();
        const RunOutcome outcome = session.Run();
        EXPECT_EQ(outcome.exit_code, 0);
        EXPECT_FALSE(outcome.timed_out);
        // The title's graphics mode depends on the size of the picture, so the test asks only that
        // text mode 3 has been left.
        EXPECT_NE(session.Shot("title").mode, 3) << std::hex << key;
    }
}

TEST(StartUp, WithoutVesaSaysSoAfterTheTitlePicture) {
    MachineConfig config;
    config.vesa = false;
    Session session("no_vesa", config);
    fixture::IssueOptions options;
    // With all four pictures at 320x200, whichever is picked needs only mode 13h, which works
    // without VESA. The lack of VESA therefore shows up after the title, not at it.
    options.title_sizes = {{{320, 200}, {320, 200}, {320, 200}, {320, 200}}};
    session.WriteIssue(options);
    session.Key(bios::kEnter);
    session.Capture("title");
    session.Key(bios::kSpace);
    const RunOutcome outcome = session.Run();
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(session.Shot("title").mode, 0x13);
    const auto rows = session.TextRows();
    EXPECT_EQ(rows[0], "T\x82nyleg nem megy VESA-s k\xA0rtya n\x82lk\x81l...");
    EXPECT_EQ(CurrentVideoMode(session.machine()), 3);
}

TEST(StartUp, WithoutAPackEndsSilently) {
    // No WriteIssue here, so the directory holds no pack. The cause is found in outcome.reason
    // only, while the screen stays empty and the exit code is still 0.
    Session session("no_pack");
    const RunOutcome outcome = session.Run();
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_FALSE(outcome.reason.empty());
    const auto rows = session.TextRows();
    EXPECT_TRUE(std::all_of(rows.begin(), rows.end(), [](const std::string& r) { return r.empty(); }));
}

TEST(StartUp, AMissingInterfaceMemberEndsInTextMode) {
    Session session("no_things");
    fixture::IssueOptions options;
    // The pack itself is there and start-up passes; the run ends later, when the member is needed,
    // and the reason has to name it.
    options.with_things = false;
    session.WriteIssue(options);
    session.PassStartUp();
    const RunOutcome outcome = session.Run();
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_NE(outcome.reason.find("TNTHINGS.DAT"), std::string::npos) << outcome.reason;
    EXPECT_EQ(CurrentVideoMode(session.machine()), 3);
}

TEST(StartUp, TooLittleMemorySaysSoInTextMode) {
    MachineConfig config;
    config.heap_kb = 40;  // the buttons fit, the 50 KB title strip does not
    Session session("no_memory", config);
    session.WriteIssue();
    session.PassStartUp();
    const RunOutcome outcome = session.Run();
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(CurrentVideoMode(session.machine()), 3);
    const auto rows = session.TextRows();
    // The message may stand on any row, so all of them are searched.
    EXPECT_NE(std::find(rows.begin(), rows.end(),
                        "Nincs el\x82g mem\xA2ria a TN biztons\xA0gos futtat\xA0s\xA0hoz."),
              rows.end());
}

TEST(StartUp, TitlePictureShares) {
    struct Case {
        uint16_t r;
        const char* name;
    };
    // Both ends of each range are tried: 1-45, 46-70, 71-85 and 86-100, which gives the pictures
    // shares of 45, 25, 15 and 15 in a hundred.
    for (const Case c : {Case{1, "AAA6.PCX"}, Case{45, "AAA6.PCX"}, Case{46, "TN15.PCX"},
                         Case{70, "TN15.PCX"}, Case{71, "TN15_3.PCX"}, Case{85, "TN15_3.PCX"},
                         Case{86, "PROBA3.PCX"}, Case{100, "PROBA3.PCX"}}) {
        EXPECT_EQ(tn15::TitlePictureName(c.r), c.name) << c.r;
    }
}

// One picture size with the mode and place expected for it. left is half the spare width: (320 -
// 300) / 2 = 10, or (640 - 320) / 2 = 160.
struct TitleCase {
    const char* name;
    uint16_t width, height;
    uint16_t mode;
    int frame_width, frame_height;
    int left;  // first column of the picture
};

class TitlePictureTest : public ::testing::TestWithParam<TitleCase> {};

// Whichever of the four names the generator picks, all have this size.
TEST_P(TitlePictureTest, ShowsInTheModeThatFitsCentred) {
    const TitleCase& c = GetParam();
    Session session(std::string("title_") + c.name);
    fixture::IssueOptions options;
    options.title_sizes = {{{c.width, c.height}, {c.width, c.height}, {c.width, c.height},
                            {c.width, c.height}}};
    session.WriteIssue(options);
    session.Key(bios::kEnter);
    session.Capture("title");
    session.Key(bios::kSpace);
    session.Capture("after");
    session.Leave();
    const RunOutcome outcome = session.Run();
    EXPECT_EQ(outcome.exit_code, 0) << outcome.reason;
    const Snapshot& title = session.Shot("title");
    EXPECT_EQ(title.mode, c.mode);
    ASSERT_EQ(title.frame.width, c.frame_width);
    ASSERT_EQ(title.frame.height, c.frame_height);
    const auto at = [&](int x, int y) { return title.frame.rgb[y * c.frame_width + x]; };
    constexpr uint32_t kWhite = 0xFFFFFF;  // the picture's frame, colour 255
    // The first and last pixel of the white border fix the position and size of the picture; the
    // pixel at (5, 5) inside it shows that the area is not simply filled with white.
    EXPECT_EQ(at(c.left, 0), kWhite);
    EXPECT_EQ(at(c.left + c.width - 1, c.height - 1), kWhite);
    EXPECT_NE(at(c.left + 5, 5), kWhite);
    if (c.left > 0) {
        EXPECT_EQ(at(c.left - 1, 0), 0u);
        EXPECT_EQ(at(c.left + c.width, 0), 0u);
    }
    // Centring is horizontal only: a picture of 240 rows in a 400-row mode starts at row 0 and
    // leaves black from row 240 down.
    if (c.height < c.frame_height) {
        EXPECT_EQ(at(c.left, c.height), 0u);
    }
    EXPECT_EQ(title.dac[0], 0);  // entry 0 stays black
    // After Space the interface runs in mode 100h, whatever mode the title had.
    EXPECT_EQ(session.Shot("after").mode, 0x100);
}

// A picture of 320x240 fits mode 13h in width but not in height, so it goes to 100h; 480 rows are
// too many for 100h and need 101h.
INSTANTIATE_TEST_SUITE_P(
    Sizes, TitlePictureTest,
    ::testing::Values(TitleCase{"Mode13h", 320, 200, 0x13, 320, 200, 0},
                      TitleCase{"Mode13hWithMargins", 300, 200, 0x13, 320, 200, 10},
                      TitleCase{"Mode100h", 640, 400, 0x100, 640, 400, 0},
                      TitleCase{"Mode100hNarrow", 320, 240, 0x100, 640, 400, 160},
                      TitleCase{"Mode101h", 640, 480, 0x101, 640, 480, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// From the interface mode set on, whenever anything on page 0 is not black, the page already
// carries its finished frame: both strips and every toolbar button (the middle area belongs to the
// menu, which flips in its own page when it is drawn).
TEST(StartUp, PaletteStaysBlackUntilTheScreenIsComplete) {
    Session session("black_until_complete");
    fixture::IssueOptions options;
    // Titles of this size are shown in mode 13h, so a sample taken in mode 100h can only come from
    // the interface.
    options.title_sizes = {{{320, 200}, {320, 200}, {320, 200}, {320, 200}}};
    session.WriteIssue(options);
    session.Key(bios::kEnter);
    session.Key(bios::kSpace);
    struct Sample {
        bool lit;
        std::vector<uint8_t> frame_rows;  // rows 0-70 and 329-399 of page 0
    };
    std::vector<Sample> samples;
    for (int i = 0; i < 400; ++i) {
        session.At(1, [&samples](Machine& m) {
            if (CurrentVideoMode(m) != 0x100) return;
            const auto dac = DacPalette(m);
            const auto memory = VideoMemory(m);
            Sample sample;
            // Lit: some pixel of the shown page has a colour other than black.
            std::array<bool, 256> used{};
            for (size_t i = 0; i < 640 * 400; ++i) used[memory[i]] = true;
            sample.lit = false;
            for (int index = 0; index < 256; ++index) {
                // A colour counts only if page 0 uses it: a palette entry that is not black but
                // has no pixel lights nothing.
                if (used[index] && (dac[3 * index] | dac[3 * index + 1] | dac[3 * index + 2]) != 0) {
                    sample.lit = true;
                }
            }
            // Two bands of 71 rows, 45,440 bytes each. In a reported difference, byte 45,440 is
            // thus the start of row 329.
            sample.frame_rows.assign(memory.begin(), memory.begin() + 71 * 640);
            sample.frame_rows.insert(sample.frame_rows.end(), memory.begin() + 329 * 640,
                                     memory.begin() + 400 * 640);
            samples.push_back(std::move(sample));
        });
    }
    session.Leave();
    session.Run();
    ASSERT_FALSE(samples.empty());
    // The last sample serves as the finished frame for all the others, so it must itself be lit.
    ASSERT_TRUE(samples.back().lit) << "the menu never showed";
    size_t lit = 0, dark = 0;
    for (const Sample& sample : samples) {
        if (!sample.lit) {
            ++dark;
            continue;
        }
        ++lit;
        const auto& want = samples.back().frame_rows;
        const auto diff = std::mismatch(sample.frame_rows.begin(), sample.frame_rows.end(), want.begin());
        EXPECT_TRUE(diff.first == sample.frame_rows.end())
            << "sample " << dark + lit << ": the frame differs at byte "
            << (diff.first - sample.frame_rows.begin());
    }
    // Without a dark sample the test would not have seen the black phase, and the comparison above
    // would prove little.
    EXPECT_GE(dark, 1u);
    EXPECT_GE(lit, 1u);
}

}  // namespace
}  // namespace tn15_test
