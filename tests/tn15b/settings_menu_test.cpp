/*
 * Drives the settings menu with scripted key presses and checks the text screens, screenshots and
 * settings file that a run leaves behind. The fixture writes TN15B.CFG first; a test then joins
 * Choose, which opens the menu and takes an entry, and Pick, which takes an entry of the submenu
 * now on the screen, into one script. Run plays that script as a whole, so the expectations look
 * afterwards at dumps made along the way, found by file name. The last test does without the
 * fixture and starts the program on values outside their ranges.
 */
#include <gtest/gtest.h>

#include "tests/tn15b/fixture.h"
#include "tests/tn15b/settings_fixture.h"

namespace tn15b_test {
namespace {

// Menu 10: eight entries, the widest 21 characters: left column 27, entries in rows 10 to 17.
constexpr int kSettingsLeft = 27;
// Entries count from 1, so entry 1 is in row 10 and entry 8 in row 17.
int SettingsRow(int k) { return 9 + k; }

// Choose and Pick press Home first, so entry k takes k - 1 steps down and entry 1 takes none.
std::string Down(int times) { return Repeat("key Down\n", times); }

// Opens menu 10 with F2 and chooses its k-th entry.
std::string Choose(int k) { return "key F2\nwait 20\nkey Home\n" + Down(k - 1) + "key Enter\nwait 50\n"; }
// The k-th entry of the submenu on the screen.
std::string Pick(int k) { return "key Home\n" + Down(k - 1) + "key Enter\nwait 50\n"; }

// Searches row by row, so a text that runs on into the next row is not found.
bool ScreenHas(const TextScreen& s, const std::string& utf8) {
    for (const std::string& row : s.rows) {
        if (row.find(utf8) != std::string::npos) return true;
    }
    return false;
}

// Looks for the label of entry 2 anywhere in its row, so that either alignment passes, and for the
// corner of the frame in row 8, column 27.
bool ShowsSettingsMenu(const TextScreen& s) {
    return s.Text(SettingsRow(2), 1, 80).find("Színbeállítás") != std::string::npos &&
           s.Cell(SettingsRow(0) - 1, kSettingsLeft) == "┌";
}

class SettingsMenuTest : public ::testing::Test {
protected:
    // A test that needs other settings calls UseSettings before Run, since the program reads the
    // file as it starts.
    SettingsMenuTest() : dir_("run") { UseSettings(ColourSettings()); }
    void UseSettings(const SettingsBytes& settings) { dir_.Write("TN15B.CFG", ToFile(settings)); }
    RunResult Run(const std::string& script, RunOptions options = {}) {
        return RunTn15b(dir_, "wait 100\n" + script + "wait 100\n", options);
    }
    TestDir dir_;
};

TEST_F(SettingsMenuTest, AlignmentLeftAndCentred) {
    // After Choose(1) the submenu is still open, so menu17.txt shows menu 17 itself before Pick(1)
    // centres the entries again.
    const RunResult run = Run("key F2\nwait 20\ntextdump centred.txt\n" + Choose(1) + Pick(2) + "textdump left.txt\n" + Choose(1) + "textdump menu17.txt\n" + Pick(1) + "textdump again.txt\n");
    // "Színbeállítás" is 13 characters: centred at 30 + (21 - 13) / 2, left-aligned at 30.
    EXPECT_EQ(run.Dump("centred.txt").Text(SettingsRow(2), 34, 46), "Színbeállítás");
    const TextScreen left = run.Dump("left.txt");
    EXPECT_TRUE(ShowsSettingsMenu(left)) << "an alignment choice returns to menu 10";
    EXPECT_EQ(left.Text(SettingsRow(2), 30, 42), "Színbeállítás");
    // Entry 5 has 21 characters, the full width of the menu, so it fills columns 30 to 50 under
    // either alignment.
    EXPECT_EQ(left.Text(SettingsRow(5), 30, 50), "Beállítások elmentése");
    EXPECT_TRUE(ScreenHas(run.Dump("menu17.txt"), "Balra igazítás"));
    EXPECT_EQ(run.Dump("again.txt").Text(SettingsRow(2), 34, 46), "Színbeállítás");
}

TEST_F(SettingsMenuTest, BackgroundPatternAndTitleText) {
    const RunResult run = Run(Choose(3) + Pick(2) + "textdump pattern.txt\n" + Choose(3) + Pick(1) + "textdump title.txt\n");
    const TextScreen pattern = run.Dump("pattern.txt");
    EXPECT_TRUE(ShowsSettingsMenu(pattern));
    // Row 9, column 26 lies just left of the menu frame; the other cells are corners of the
    // background, which begins in row 2.
    for (auto [row, column] : {std::pair{2, 1}, {25, 80}, {9, 26}, {25, 1}}) {
        EXPECT_EQ(pattern.Cell(row, column), "░") << row << "," << column;
        EXPECT_EQ(pattern.Attribute(row, column), 9);
    }
    const TextScreen title = run.Dump("title.txt");
    EXPECT_EQ(title.Text(2, 1, 17), "Tavir Nolke XV.  ");
    // The text runs on across rows: 80 mod 17 = 12, so row 3 starts with the 13th character.
    EXPECT_EQ(title.Text(3, 1, 5), "XV.  ");
    // Column 79 is offset 78, and 78 mod 17 = 10 falls on the last letter of "Nolke".
    EXPECT_EQ(title.Cell(2, 79), "e");
}

TEST_F(SettingsMenuTest, CharacterSetSetsTheModeAndReloadsTheFont) {
    SettingsBytes settings = ColourSettings();
    settings[kVgaByte] = 1;
    UseSettings(settings);
    RunOptions options;
    options.log_calls = true;
    // With the VGA byte set a title picture comes first, and Space leaves it. Entry k of menu 19
    // stands for character set k - 1: Pick(2) takes font 1, Pick(5) font 4 and Pick(1) set 0.
    const RunResult run = Run("key Space\nwait 50\n" + Choose(4) + "textdump menu19.txt\n" + Pick(2) +
                                  "screenshot dervo.png\ntextdump after.txt\n" + Choose(4) + Pick(5) + "screenshot cwi.png\n" +
                                  Choose(4) + Pick(1) + "screenshot own.png\n",
                              options);
    ASSERT_EQ(run.script_error, "");
    EXPECT_TRUE(ScreenHas(run.Dump("menu19.txt"), "Az eredeti karakterek"));
    EXPECT_TRUE(ShowsSettingsMenu(run.Dump("after.txt")));
    EXPECT_TRUE(run.Called("int10/1110"));
    // Row 2, column 1 holds the "T" of the background text: its glyph's first row is the font
    // number in bits: font 1 lights pixel 7, font 4 pixel 5 only.
    const Picture dervo = run.Shot("dervo.png");
    // Text rows are 16 pixels high, so row 2 starts at y = 16. Bit b of the font number lies at x
    // = 7 - b: font 1 is binary 001 and font 4 is 100.
    EXPECT_NE(dervo.At(7, 16), 0u);
    EXPECT_EQ(dervo.At(6, 16), 0u);
    EXPECT_EQ(dervo.At(5, 16), 0u);
    const Picture cwi = run.Shot("cwi.png");
    EXPECT_EQ(cwi.At(7, 16), 0u);
    EXPECT_NE(cwi.At(5, 16), 0u);
    const Picture own = run.Shot("own.png");
    EXPECT_NE(own.rgb, cwi.rgb) << "character set 0 brings back the adapter's own characters";
    for (int x = 0; x < 8; ++x) EXPECT_EQ(own.At(x, 16), 0u) << "no glyph of ours in the top row of the T";
}

TEST_F(SettingsMenuTest, SaveLoadAndDefaults) {
    SettingsBytes settings = ColourSettings();
    // The colours are indexed by character code, so this changes the capital S, the first letter
    // of entry 1.
    settings['S'] = 0x4E;
    UseSettings(settings);
    // Left alignment is saved with entry 5 and centring is then chosen but not saved, so that
    // loading has something to undo. Defaults come last because they replace both the alignment
    // and the colour of the S.
    const RunResult run = Run(Choose(1) + Pick(2) + Choose(5) + Choose(1) + Pick(1) + "textdump centred.txt\n" + Choose(6) +
                              "textdump loaded.txt\n" + Choose(7) + "textdump defaults.txt\n");
    // Read after the whole run, so a match also means that the centring and the defaults chosen
    // after saving did not reach the file.
    const std::string saved = dir_.Read("TN15B.CFG");
    ASSERT_EQ(saved.size(), 268u);
    SettingsBytes expected = settings;
    expected[kAlignmentByte] = 2;
    EXPECT_EQ(saved, ToFile(expected));
    EXPECT_EQ(run.Dump("centred.txt").Text(SettingsRow(2), 34, 46), "Színbeállítás");
    const TextScreen loaded = run.Dump("loaded.txt");
    EXPECT_EQ(loaded.Text(SettingsRow(2), 30, 42), "Színbeállítás") << "loading brings the saved alignment back";
    EXPECT_EQ(loaded.Attribute(SettingsRow(1), 30), 0x4E);
    const TextScreen defaults = run.Dump("defaults.txt");
    EXPECT_EQ(defaults.Text(SettingsRow(2), 34, 46), "Színbeállítás") << "defaults centre again";
    // Centred again, entry 1 begins in column 33 and no longer in column 30.
    EXPECT_EQ(defaults.Attribute(SettingsRow(1), 33), 10) << "capitals back to 10";
}

TEST_F(SettingsMenuTest, EscInTheSubmenusReturnsToMenuTenAndFromThereToTheMainMenu) {
    // The last Esc is pressed in menu 10 itself. Choose(8) then opens the menu again and takes its
    // last entry, which is the second way back to the main menu.
    const RunResult run = Run(Choose(1) + "key Esc\nwait 50\ntextdump from17.txt\n" + Choose(3) + "key Esc\nwait 50\n" +
                              "textdump from18.txt\n" + Choose(4) + "key Esc\nwait 50\ntextdump from19.txt\n" +
                              "key Esc\nwait 50\ntextdump main.txt\n" + Choose(8) + "textdump vissza.txt\n");
    for (const char* name : {"from17.txt", "from18.txt", "from19.txt"}) EXPECT_TRUE(ShowsSettingsMenu(run.Dump(name))) << name;
    for (const char* name : {"main.txt", "vissza.txt"}) {
        bool main = false;
        for (const std::string& row : run.Dump(name).rows) main = main || row.find("GAME OVER") != std::string::npos;
        EXPECT_TRUE(main) << name;
    }
}

TEST_F(SettingsMenuTest, MonochromeDisplayOpensNoColourEditorAndHighlightsOnlyBlankCells) {
    UseSettings(MonoSettings());
    const RunResult run = Run("key F2\nwait 20\ntextdump menu.txt\n" + Choose(2) + "textdump after.txt\n");
    const TextScreen menu = run.Dump("menu.txt");
    EXPECT_EQ(menu.Attribute(SettingsRow(1), 29), 0x70) << "a blank cell of the bar: 0 XOR 7 x 16";
    EXPECT_EQ(menu.Attribute(SettingsRow(1), 33), 15) << "a letter keeps its attribute";
    const TextScreen after = run.Dump("after.txt");
    EXPECT_TRUE(ShowsSettingsMenu(after));
    // This cell lies where the colour editor would draw its box, so a changed character would mean
    // that it had opened.
    EXPECT_EQ(after.Cell(4, 13), menu.Cell(4, 13)) << "no editor box";
}

TEST(OutOfRangeSettings, StartAndRunWithinTheirTables) {
    const TestDir dir("run");
    SettingsBytes settings = ColourSettings();
    settings[kDisplayModeByte] = 7;
    settings[kHighlightByte] = 0xFC;
    settings[kAlignmentByte] = 9;
    settings[kBackgroundByte] = 0;
    settings[kVgaByte] = 5;
    settings[kCharacterSetByte] = 200;
    dir.Write("TN15B.CFG", ToFile(settings));
    RunOptions options;
    options.log_calls = true;
    // Four steps down from the first entry reach entry 5, which saves. The two Esc keys then leave
    // the menu and the program, so the run has to end by itself.
    const RunResult run = RunTn15b(dir, "wait 100\ntextdump menu.txt\nkey F2\nwait 20\nkey Down\nkey Down\nkey Down\n"
                                        "key Down\nkey Enter\nwait 50\ntextdump saved.txt\nkey Esc\nkey Esc\nwait 100\n", options);
    EXPECT_EQ(run.outcome.exit_code, 0);
    EXPECT_FALSE(run.outcome.timed_out);
    const TextScreen menu = run.Dump("menu.txt");
    EXPECT_EQ(menu.Text(1, 33, 47), "Tavir Nolke XV.");
    EXPECT_EQ(menu.Text(2, 1, 80), std::string(80, ' ')) << "background 0 leaves the rows as they are";
    EXPECT_FALSE(run.Called("int10/1110"));
    const std::string saved = dir.Read("TN15B.CFG");
    ASSERT_EQ(saved.size(), 268u);
    // The saved bytes show what became of the values at the start: mode 7, VGA 5 and character set
    // 200 come back as 0, alignment 9 as 1.
    EXPECT_EQ(static_cast<uint8_t>(saved[kDisplayModeByte]), 0);
    // 0xFC is binary 1111 1100, and its low three bits are 4.
    EXPECT_EQ(static_cast<uint8_t>(saved[kHighlightByte]), 4);
    EXPECT_EQ(static_cast<uint8_t>(saved[kAlignmentByte]), 1);
    EXPECT_EQ(static_cast<uint8_t>(saved[kBackgroundByte]), 0);
    EXPECT_EQ(static_cast<uint8_t>(saved[kVgaByte]), 0);
    EXPECT_EQ(static_cast<uint8_t>(saved[kCharacterSetByte]), 0);
}

}  // namespace
}  // namespace tn15b_test
