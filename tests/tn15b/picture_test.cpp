/*
 * Checks how pictures and character sets are shown, by running the program's own start-up and main
 * loop with extra content records. Each test describes its records as "kind:target" strings, which
 * pass through the run options as program arguments and are acted on before the main loop starts.
 * Results are read from screenshots, text dumps and the log of BIOS calls, where counting mode
 * sets tells how many pictures were opened. The settings must be written before each run that
 * depends on them, as the program reads them when it starts.
 */
#include <memory>

#include <gtest/gtest.h>

#include "tests/tn15b/fixture.h"
#include "tests/tn15b/settings_fixture.h"
#include "tn15b/startup.h"
#include "tn15b/text_main_loop.h"

namespace tn15b_test {
namespace {

// TN15B starts as usual; then every argument "kind:target" becomes a record of the main menu that
// is chosen at once, the way the main loop acts on it, and the main loop goes on.
void ActOnRecords(Machine& m, const std::vector<std::string>& args) {
    const auto s = std::make_unique<tn15b::Tn15bState>(m);
    ReadPackDirectory(m, s->pack);
    tn15b::StartUp(*s, args);
    for (size_t i = 0; i < args.size(); ++i) {
        // "13:C1.PCX" splits into kind 13 and target C1.PCX. The part before the colon must be a
        // number, or std::stoi throws.
        const size_t colon = args[i].find(':');
        // Records are placed from item 73 upwards, one for each argument: the first is 73, the
        // second 74.
        const auto item = static_cast<uint8_t>(73 + i);
        s->content[item] = {MakeShortString<60>("Teszt"), static_cast<ItemKind>(std::stoi(args[i].substr(0, colon))),
                            MakeShortString<20>(args[i].substr(colon + 1)), 1};
        tn15b::ActOnItem(*s, item);
    }
    // Only the main loop is covered. A leave request raised during start-up or while a record is
    // being acted on passes to the caller.
    try {
        tn15b::MainLoop(*s);
    } catch (const LeaveRequested&) {
        // The script's quit: the way out is the program's own.
    }
    // Reached both when the main loop returns by itself and after the script's quit.
    tn15b::LeaveProgram(*s);
}

int ModeSets(const RunResult& run, uint32_t mode) {
    int count = 0;
    // Each comparison adds 0 or 1. The count relies on call logging, which Run below switches on.
    for (const ServiceCall& call : run.calls) count += call.service == "int10/00" && call.a == mode;
    return count;
}

class PictureTest : public ::testing::Test {
protected:
    PictureTest() : dir_("run") {}
    void UseSettings(const SettingsBytes& settings, uint8_t vga) {
        // Works on a copy, so the caller's settings stay as they are while the VGA byte is
        // replaced.
        SettingsBytes bytes = settings;
        bytes[kVgaByte] = vga;
        dir_.Write("TN15B.CFG", ToFile(bytes));
    }
    RunResult Run(const std::vector<std::string>& records, const std::string& script) {
        RunOptions options;
        options.args = records;
        options.log_calls = true;
        return RunWithScript(dir_, ActOnRecords, "wait 100\n" + script, options);
    }
    TestDir dir_;
};

TEST_F(PictureTest, SeriesShowsThreePicturesEachInAFreshMode) {
    UseSettings(ColourSettings(), 1);
    // The first Space leaves the title picture. After that Space and the left button both lead on
    // to the next picture.
    const RunResult run = Run({"13:C1.PCX"}, "key Space\nwait 50\nscreenshot c1.png\nkey Space\nwait 50\nscreenshot scroll2.png\n"
                                             "click left\nwait 50\nscreenshot scroll3.png\nkey Space\nwait 50\ntextdump after.txt\n");
    ASSERT_EQ(run.script_error, "");
    EXPECT_EQ(ModeSets(run, 0x13), 4) << "the title picture and each picture of the series";
    const Picture c1 = run.Shot("c1.png");
    const Picture scroll2 = run.Shot("scroll2.png");
    const Picture scroll3 = run.Shot("scroll3.png");
    ASSERT_EQ(c1.width, 320);
    ASSERT_EQ(scroll3.width, 320);
    EXPECT_NE(c1.rgb, scroll2.rgb);
    // SCROLL3.PCX is 256 x 100: 32 columns of colour 0 on each side and below it, nothing of
    // SCROLL2.PCX left behind.
    const uint32_t colour0 = scroll3.At(0, 0);
    // A width of 256 centred on 320 leaves (320 - 256) / 2 = 32 columns at each side, so the
    // picture covers columns 32 to 287. Columns 31 and 288 are the nearest ones outside it.
    for (int y = 0; y < 200; y += 7) {
        EXPECT_EQ(scroll3.At(31, y), colour0) << y;
        EXPECT_EQ(scroll3.At(288, y), colour0) << y;
    }
    for (int x = 0; x < 320; x += 9) EXPECT_EQ(scroll3.At(x, 150), colour0) << x;
    EXPECT_NE(scroll3.At(40, 10), colour0);
    const TextScreen after = run.Dump("after.txt");
    EXPECT_EQ(after.Text(1, 33, 47), "Tavir Nolke XV.") << "back in text mode, redrawn";
}

TEST_F(PictureTest, MonochromeShowsGreyAndColourShowsColour) {
    UseSettings(MonoSettings(), 1);
    const RunResult mono = Run({"6:GREY.PCX"}, "key Space\nwait 50\nscreenshot grey.png\nkey Space\nwait 50\n");
    const uint32_t grey = mono.Shot("grey.png").At(100, 100);
    // Equal red, green and blue mean grey, whatever the brightness.
    EXPECT_EQ(grey >> 16, (grey >> 8) & 0xFF);
    EXPECT_EQ(grey >> 16, grey & 0xFF);
    // (30, 60, 91) turns into 60 before the division by 4: DAC 15 of 63.
    EXPECT_NEAR(static_cast<int>(grey & 0xFF), 15 * 255 / 63, 4);

    UseSettings(ColourSettings(), 1);
    const RunResult colour = Run({"6:GREY.PCX"}, "key Space\nwait 50\nscreenshot colour.png\nkey Space\nwait 50\n");
    const uint32_t c = colour.Shot("colour.png").At(100, 100);
    // The palette entry rises from red to blue, 30 < 60 < 91. Checking only that order leaves room
    // for rounding in the adapter's colours.
    EXPECT_LT(c >> 16, (c >> 8) & 0xFF);
    EXPECT_LT((c >> 8) & 0xFF, c & 0xFF);
}

TEST_F(PictureTest, WithoutVgaPicturesAreSkippedAndTheScreenIsRedrawn) {
    UseSettings(ColourSettings(), 0);
    // No Space is needed here: without VGA the title picture is not shown either, as the count of
    // zero mode sets confirms.
    const RunResult run = Run({"6:C1.PCX", "13:C1.PCX"}, "textdump after.txt\n");
    EXPECT_EQ(ModeSets(run, 0x13), 0);
    EXPECT_EQ(run.Dump("after.txt").Text(1, 33, 47), "Tavir Nolke XV.");
    EXPECT_FALSE(run.outcome.timed_out);
}

TEST_F(PictureTest, PicturesLargerThanTheScreenAreCut) {
    std::vector<FixtureMember> members = StandardMembers();
    // Index 7 fills the part that should be visible and 9 everything beyond it. A centred or
    // shrunken picture would bring 9 into the bottom right corner, and the two corners would
    // differ.
    members.push_back({"BIG.PCX", PcxMember(400, 260, [](int x, int y) { return static_cast<uint8_t>(x < 320 && y < 200 ? 7 : 9); },
                                            RampPalette())});
    // Replaces the standard pack that the directory was created with, so it has to come before
    // Run.
    WritePack(dir_.path() / "TN15.DAT", members);
    UseSettings(ColourSettings(), 1);
    const RunResult run = Run({"6:BIG.PCX"}, "key Space\nwait 50\nscreenshot big.png\nkey Space\nwait 50\n");
    const Picture big = run.Shot("big.png");
    ASSERT_EQ(big.width, 320);
    EXPECT_EQ(big.At(0, 0), big.At(319, 199)) << "the top-left 320 x 200 of the picture";
    EXPECT_EQ(run.outcome.exit_code, 0);
}

TEST_F(PictureTest, MissingPictureOrCharacterSetEndsTheProgram) {
    UseSettings(ColourSettings(), 1);
    const RunResult picture = Run({"6:NINCS.PCX"}, "key Space\nwait 50\n");
    EXPECT_EQ(picture.outcome.exit_code, 0);
    EXPECT_NE(picture.outcome.reason.find("NINCS.PCX"), std::string::npos);
    // The count of 1 shows that the missing member is noticed before the graphics mode is set for
    // it.
    EXPECT_EQ(ModeSets(picture, 0x13), 1) << "only the title picture: the end comes in text mode";

    std::vector<FixtureMember> members = StandardMembers();
    // Takes out just one font, so the pack is still complete for start-up and fails only when set
    // 5 is chosen.
    std::erase_if(members, [](const FixtureMember& m) { return m.name == "TNCHARS5.DAT"; });
    WritePack(dir_.path() / "TN15.DAT", members);
    const RunResult font = Run({"14:5"}, "key Space\nwait 50\n");
    EXPECT_EQ(font.outcome.exit_code, 0);
    EXPECT_NE(font.outcome.reason.find("TNCHARS5.DAT"), std::string::npos);
}

TEST_F(PictureTest, CharacterSetChoiceOfZeroReadsItsMemberButLoadsNoFont) {
    UseSettings(ColourSettings(), 1);
    const RunResult run = Run({"14:3", "14:0"}, "key Space\nwait 50\ntextdump after.txt\n");
    // Counts the font loads of the whole run, start-up included, so set 3 must account for the
    // only one.
    int loads = 0;
    for (const ServiceCall& call : run.calls) loads += call.service == "int10/1110";
    EXPECT_EQ(loads, 1) << "set 3 is loaded into the adapter, set 0 is not";
    EXPECT_EQ(run.Dump("after.txt").Text(1, 33, 47), "Tavir Nolke XV.");
}

}  // namespace
}  // namespace tn15b_test
