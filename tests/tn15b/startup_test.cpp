/*
 * Starts the program with different settings files and arguments and checks which questions it
 * asks, which colours, title picture and font follow, and what is left on disk. AnswerScript
 * presses the answers and dumps the screen before the first and after each of them, so the number
 * in a dump's name is the number of keys pressed so far. Together the tests fix the order of
 * precedence: a complete settings file outweighs the arguments, and an accepted argument takes the
 * place of its question. The remaining ones cover a monochrome adapter, leaving early, the draw of
 * the title picture and a pack or font that is not there.
 */
#include <gtest/gtest.h>

#include "tests/tn15b/fixture.h"
#include "tests/tn15b/settings_fixture.h"
#include "tn15b/startup.h"

namespace tn15b_test {
namespace {

// The blanks at both ends of a question are part of the match, so a changed indent fails these
// tests too.
const std::string kModeQuestion = "  Mono vagy Színes mód? ";
const std::string kVgaQuestion = "  VGA vagy nem? ";
const std::string kSetQuestion = "  Melyiket választod? ";

// The column is not checked; it is enough that one row contains the whole text.
bool ScreenHas(const TextScreen& screen, const std::string& utf8) {
    for (const std::string& row : screen.rows) {
        if (row.find(utf8) != std::string::npos) return true;
    }
    return false;
}

// The questions as a script answers them, with a dump after each answer.
std::string AnswerScript(const std::vector<std::string>& keys) {
    std::string script = "wait 100\ntextdump q0.txt\n";
    for (size_t i = 0; i < keys.size(); ++i) {
        // q0.txt is taken before any key, hence i + 1: five keys end with q5.txt.
        script += "key " + keys[i] + "\nwait 100\ntextdump q" + std::to_string(i + 1) + ".txt\n";
    }
    return script;
}

TEST(StartUp, WithoutSettingsOrArgumentsAsksAllThreeQuestionsThenAppliesDefaults) {
    const TestDir dir("run");
    // Five keys answer three questions, because x and 7 are refused: s chooses colour, n no VGA
    // and 0 the plain character set, which leaves the menu in q5.txt.
    const RunResult run = RunTn15b(dir, AnswerScript({"x", "s", "n", "7", "0"}) + "key Esc\nwait 100\n");
    ASSERT_EQ(run.script_error, "");
    EXPECT_EQ(run.outcome.exit_code, 0);

    EXPECT_TRUE(ScreenHas(run.Dump("q0.txt"), kModeQuestion));
    EXPECT_FALSE(ScreenHas(run.Dump("q1.txt"), kVgaQuestion)) << "x is not an answer";
    EXPECT_TRUE(ScreenHas(run.Dump("q2.txt"), kVgaQuestion));
    const TextScreen sets = run.Dump("q3.txt");
    for (const char* line : {"  Karakterkészletek:", " (0) : Semmi különös", " (1) : Dervo-féle charset",
                             " (2) : Középkori ihletésű", " (3) : Wing Commander stílusú",
                             " (4) : A CWI.COM betűkészlete", " (5) : Vendrik advanced", "  Melyiket választod? "}) {
        EXPECT_TRUE(ScreenHas(sets, line)) << line;
    }
    EXPECT_TRUE(ScreenHas(run.Dump("q4.txt"), kSetQuestion)) << "7 is not an answer";

    // Colour defaults on the title-text background: capitals 3, small letters 11, stop 10, blank 11.
    const TextScreen menu = run.Dump("q5.txt");
    EXPECT_EQ(menu.Text(1, 33, 47), "Tavir Nolke XV.");
    EXPECT_EQ(menu.Attribute(1, 1), 11);
    EXPECT_EQ(menu.Text(2, 1, 17), "Tavir Nolke XV.  ");
    // Columns 1, 2, 15 and 16 hold "T", "a", the full stop and a blank, one of each kind of
    // character that has its own default.
    EXPECT_EQ(menu.Attribute(2, 1), 3);
    EXPECT_EQ(menu.Attribute(2, 2), 11);
    EXPECT_EQ(menu.Attribute(2, 15), 10);
    EXPECT_EQ(menu.Attribute(2, 16), 11);
    EXPECT_FALSE(dir.Exists("TN15B.CFG")) << "settings are saved only on request";
    // The bookmark file is written on leaving even though none was there, as 50 zero bytes.
    EXPECT_EQ(dir.Read("TN15.KJL"), std::string(50, '\0'));
}

TEST(StartUp, ValidSettingsFileAsksNothingAndOverridesArguments) {
    const TestDir dir("run");
    SettingsBytes settings = ColourSettings();
    // The default here is 3 in colour and 15 in monochrome, so 0x1E on the screen can only come
    // from the file.
    settings[kEntryTitleCapitals] = 0x1E;
    dir.Write("TN15B.CFG", ToFile(settings));
    RunOptions options;
    // Each argument contradicts the file: M its colour mode, V its missing VGA and 3 its character
    // set 0.
    options.args = {"M", "V", "3"};
    options.log_calls = true;
    const RunResult run = RunTn15b(dir, "wait 100\ntextdump menu.txt\nkey Esc\nwait 100\n", options);
    const TextScreen menu = run.Dump("menu.txt");
    EXPECT_EQ(menu.Text(1, 33, 47), "Tavir Nolke XV.");
    EXPECT_EQ(menu.Attribute(2, 1), 0x1E) << "colours come from the file";
    EXPECT_FALSE(run.Called("int10/1110")) << "the file says character set 0";
    EXPECT_FALSE(run.CalledWith("int10/00", 0x13)) << "the file says no VGA: no title picture";
}

TEST(StartUp, ArgumentsMV3AskNothingShowGreyTitleAndLoadFontThree) {
    const TestDir dir("run");
    RunOptions options;
    options.args = {"M", "V", "3"};
    const RunResult run = RunTn15b(
        dir, "wait 100\nscreenshot title.png\nkey Space\nwait 100\ntextdump menu.txt\nscreenshot menu.png\nkey Esc\nwait 100\n",
        options);
    ASSERT_EQ(run.script_error, "");
    const Picture title = run.Shot("title.png");
    ASSERT_EQ(title.width, 320);
    ASSERT_EQ(title.height, 200);
    for (int x = 0; x < 320; x += 13) {
        // Pixels are 0xRRGGBB, so grey means that all three bytes are equal. Every 13th pixel of
        // row 100 serves as a sample.
        const uint32_t p = title.At(x, 100);
        EXPECT_EQ(p >> 16, (p >> 8) & 0xFF) << "grey in monochrome mode at x " << x;
        EXPECT_EQ(p >> 16, p & 0xFF);
    }

    // Monochrome defaults: capitals 15, small letters 7.
    const TextScreen menu = run.Dump("menu.txt");
    EXPECT_EQ(menu.Attribute(2, 1), 15);
    EXPECT_EQ(menu.Attribute(2, 2), 7);
    // Font 3 carries the bits 0 and 1 in the first row of every glyph: the two rightmost pixels.
    const Picture screen = run.Shot("menu.png");
    // 720 pixels for 80 columns make each cell 9 wide, but the first glyph still starts at x = 0,
    // so its bits 1 and 0 are at x = 6 and 7.
    ASSERT_EQ(screen.width, 720);
    EXPECT_NE(screen.At(6, 16), 0u);
    EXPECT_NE(screen.At(7, 16), 0u);
    EXPECT_EQ(screen.At(5, 16), 0u);
    EXPECT_EQ(screen.At(0, 16), 0u);
}

TEST(StartUp, ArgumentVAloneAsksDisplayModeAndCharacterSet) {
    const TestDir dir("run");
    RunOptions options;
    options.args = {"V"};
    // The answer 2 is kept out of AnswerScript because the title picture follows it, which calls
    // for a screenshot and not a text dump.
    const RunResult run = RunTn15b(dir, AnswerScript({"S"}) + "key 2\nwait 100\nscreenshot title.png\nkey Space\nwait 100\n"
                                        "textdump menu.txt\nkey Esc\nwait 100\n", options);
    EXPECT_EQ(run.Shot("title.png").width, 320);
    EXPECT_TRUE(ScreenHas(run.Dump("q0.txt"), kModeQuestion));
    const TextScreen after_mode = run.Dump("q1.txt");
    EXPECT_FALSE(ScreenHas(after_mode, kVgaQuestion));
    EXPECT_TRUE(ScreenHas(after_mode, kSetQuestion));
    EXPECT_EQ(run.Dump("menu.txt").Attribute(2, 1), 3) << "colour defaults";
}

TEST(StartUp, ArgumentFiveIsIgnoredSoEveryQuestionIsAsked) {
    const TestDir dir("run");
    RunOptions options;
    // On the screen 5 is a valid character set, as the last answer below shows, but as an argument
    // it settles nothing.
    options.args = {"5"};
    const RunResult run = RunTn15b(dir, AnswerScript({"m", "n", "5"}) + "key Esc\nwait 100\n", options);
    EXPECT_TRUE(ScreenHas(run.Dump("q0.txt"), kModeQuestion));
    EXPECT_TRUE(ScreenHas(run.Dump("q1.txt"), kVgaQuestion));
    EXPECT_TRUE(ScreenHas(run.Dump("q2.txt"), kSetQuestion));
    EXPECT_EQ(run.Dump("q3.txt").Attribute(2, 1), 15) << "monochrome defaults";
}

TEST(StartUp, AnswerZeroReadsNoFontAndNoVgaShowsNoTitle) {
    const TestDir dir("run");
    RunOptions options;
    options.log_calls = true;
    const RunResult run = RunTn15b(dir, AnswerScript({"s", "n", "0"}) + "key Esc\nwait 100\n", options);
    // BIOS call 1110h loads a font into the adapter and call 00h with 13h sets the 320 x 200
    // graphics mode, so their absence means no font and no title picture.
    EXPECT_FALSE(run.Called("int10/1110"));
    EXPECT_FALSE(run.CalledWith("int10/00", 0x13));
    EXPECT_EQ(run.Dump("q3.txt").Text(1, 33, 47), "Tavir Nolke XV.");
}

TEST(StartUp, NoVgaReadsTheChosenFontButNeverLoadsIt) {
    const TestDir dir("run");
    RunOptions options;
    // Only the loading is checked here. That the font is read even with N shows in
    // MissingPackOrFontEndsWithCodeZero, where the same kind of arguments end the run when the
    // font is not in the pack.
    options.args = {"S", "N", "2"};
    options.log_calls = true;
    const RunResult run = RunTn15b(dir, "wait 100\ntextdump menu.txt\nkey Esc\nwait 100\n", options);
    EXPECT_FALSE(run.Called("int10/1110"));
    EXPECT_EQ(run.Dump("menu.txt").Text(1, 33, 47), "Tavir Nolke XV.");
}

TEST(StartUp, SettingsFileOf267BytesAsksButKeepsItsColours) {
    const TestDir dir("run");
    SettingsBytes settings = ColourSettings();
    settings[kEntryTitleCapitals] = 0x4F;
    // Cutting off the last byte removes the character set field at 267, but leaves the changed
    // colour at 256 in place.
    dir.Write("TN15B.CFG", ToFile(settings).substr(0, 267));
    const RunResult run = RunTn15b(dir, AnswerScript({"s", "n", "0"}) + "key Esc\nwait 100\n");
    EXPECT_TRUE(ScreenHas(run.Dump("q0.txt"), kModeQuestion));
    EXPECT_EQ(run.Dump("q3.txt").Attribute(2, 1), 0x4F) << "no defaults: the first five fields were read";
}

TEST(StartUp, MonochromeAdapterIsFoundAtB000) {
    const TestDir dir("run");
    dir.Write("TN15B.CFG", ToFile(MonoSettings()));
    RunOptions options;
    // A monochrome adapter has its text memory at segment B000 and a colour one at B800, so the
    // menu appears in the dumps only if the program writes to the right one.
    options.mono = true;
    const RunResult run = RunTn15b(dir, "wait 100\ntextdump menu.txt\nkey Down\nwait 50\ntextdump down.txt\nkey Esc\nwait 100\n", options);
    ASSERT_EQ(run.script_error, "");
    const TextScreen menu = run.Dump("menu.txt");
    EXPECT_EQ(menu.Text(1, 33, 47), "Tavir Nolke XV.");
    EXPECT_EQ(menu.Text(2, 1, 11), "Tavir Nolke");
    EXPECT_NE(menu.attributes, run.Dump("down.txt").attributes) << "the menu answers on the monochrome screen";
}

TEST(StartUp, LeavingDuringTheQuestionsKeepsTheBookmarkFile) {
    const TestDir dir("run");
    // Fifty bytes, the size of a bookmark file, and none of them zero, so empty bookmarks written
    // over them would show.
    const std::string bookmarks = "\x3D\x05" + std::string(48, '\x01');
    dir.Write("TN15.KJL", bookmarks);
    const RunResult run = RunTn15b(dir, "wait 100\nquit\n");
    EXPECT_EQ(run.outcome.exit_code, 0);
    EXPECT_EQ(dir.Read("TN15.KJL"), bookmarks) << "bookmarks never read are not written over";
}

TEST(StartUp, TitlePictureDraws) {
    // The draw runs from 1 to 100 and is tested at both ends of each range: 1 to 60, 61 to 85 and
    // 86 to 100, which gives shares of 60, 25 and 15 in a hundred.
    EXPECT_EQ(tn15b::TitlePicture(1), "AAA7.PCX");
    EXPECT_EQ(tn15b::TitlePicture(60), "AAA7.PCX");
    EXPECT_EQ(tn15b::TitlePicture(61), "C1.PCX");
    EXPECT_EQ(tn15b::TitlePicture(85), "C1.PCX");
    EXPECT_EQ(tn15b::TitlePicture(86), "PROBA3.PCX");
    EXPECT_EQ(tn15b::TitlePicture(100), "PROBA3.PCX");
}

TEST(StartUp, MissingPackOrFontEndsWithCodeZero) {
    const TestDir no_pack("nopack", false);
    const RunResult without = RunTn15b(no_pack, "wait 100\n");
    EXPECT_EQ(without.outcome.exit_code, 0);
    EXPECT_FALSE(without.outcome.reason.empty());

    const TestDir no_font("nofont", false);
    std::vector<FixtureMember> members = StandardMembers();
    // The pack is complete but for this one font, so the run can only fail on the member that
    // argument 4 asks for, and the reason has to name it.
    std::erase_if(members, [](const FixtureMember& m) { return m.name == "TNCHARS4.DAT"; });
    WritePack(no_font.path() / "TN15.DAT", members);
    RunOptions options;
    options.args = {"S", "N", "4"};
    const RunResult run = RunTn15b(no_font, "wait 100\n", options);
    EXPECT_EQ(run.outcome.exit_code, 0);
    EXPECT_NE(run.outcome.reason.find("TNCHARS4.DAT"), std::string::npos);
}

}  // namespace
}  // namespace tn15b_test
