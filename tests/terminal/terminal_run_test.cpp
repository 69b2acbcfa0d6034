// TN15B in a terminal, end to end: the installed program with --terminal in a tmux session,
// typed at with send-keys and read with capture-pane.
#include <signal.h>
#include <sys/wait.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "machine/codepage.h"
#include "tests/terminal/screen_model.h"
#include "tests/terminal/tmux_session.h"
#include "tests/tn15b/fixture.h"

namespace terminal_test {
namespace {

using tn15b_test::TestDir;

// The tests wait for this text to know that a menu is on the screen and takes keys, before they
// type anything at it.
const std::string kMenuHint = "F2: Beállítások";

class TerminalRun : public ::testing::Test {
protected:
    // Skipping in SetUp keeps the test bodies of this fixture from running, so a machine without
    // tmux reports them as skipped, not failed.
    void SetUp() override {
        if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    }
};

// The pane's shell keeps the terminal's settings before and after the run and the exit code,
// then stays, so that the terminal can be looked at after the program has ended.
std::string Command(const TestDir& dir, const std::string& arguments, const std::string& colorterm = "",
                    const std::string& more_environment = "") {
    const std::string d = ShellQuote(dir.path().string());
    // COLORTERM is set or removed explicitly, because a value inherited from the surroundings of
    // the test could change the number of colours. Further settings such as TERM=vt100 follow in
    // the same env call.
    const std::string environment =
        (colorterm.empty() ? "env -u COLORTERM" : "env COLORTERM=" + colorterm) + " " + more_environment;
    // Two runs may share one directory, as in the bookmark test. A leftover rc would make the
    // second wait succeed before the program has ended.
    for (const char* name : {"rc", "stty.before", "stty.after"}) std::filesystem::remove(dir.path() / name);
    // The order of the parts matters. The exit code is taken right after the program, into
    // rc.part, and renamed to rc only when stty.after is complete, so whoever sees rc can read all
    // the files. ulimit -c 0 keeps the crash test from leaving core files. The final sleep
    // replaces the shell and keeps the pane open.
    return "cd " + d + " && ulimit -c 0; stty -g > stty.before; " + environment + " " + ShellQuote(TN15B_EXE) + " --terminal --dir " + d +
           " --seed 1 " + arguments + " 2> stderr.txt; echo $? > rc.part; stty -g > stty.after; mv rc.part rc; exec sleep 600";
}

std::string Trim(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(Trim(line));
    return lines;
}

// The screen's row `row` (from 0), without blanks around it.
std::string Line(const std::string& text, size_t row) {
    const std::vector<std::string> lines = Lines(text);
    if (row >= lines.size()) return {};
    const size_t first = lines[row].find_first_not_of(' ');
    return first == std::string::npos ? std::string() : lines[row].substr(first);
}

// Waits until the row equals the text exactly, blanks around it aside. A part would not do: Sor 2
// is also the start of Sor 21.
bool LineIs(const TmuxSession& t, size_t row, const std::string& wanted) {
    return t.WaitUntil([&](const std::string& text) { return Line(text, row) == wanted; });
}

// Row and column (cells, from 0) where `text` first stands on the screen, or -1, -1.
std::pair<int, int> Find(const TermGrid& grid, const std::string& text) {
    for (int row = 0; row < grid.rows; ++row) {
        const std::string line = RowText(grid, row);
        const size_t at = line.find(text);
        if (at == std::string::npos) continue;
        int column = 0;
        // Turns a byte offset into a column by stepping over whole characters, each taken as one
        // cell: behind "Élő" the offset is 5 bytes but the column is 3.
        for (size_t pos = 0; pos < at;) {
            NextUtf8(line, pos);
            ++column;
        }
        // Row comes first here, while TermGrid::At takes the column first, so callers swap the
        // two.
        return {row, column};
    }
    return {-1, -1};
}

void ExpectLeftClean(const TmuxSession& t, const TestDir& dir, const std::string& exit_code = "0") {
    // The ASSERT leaves only this helper, so the test goes on after it. The shell creates rc last,
    // which is why it is waited for before any of the other files is read.
    ASSERT_TRUE(WaitForFile(dir.path() / "rc")) << "the program did not end:\n" << t.Text();
    EXPECT_EQ(Trim(dir.Read("rc")), exit_code) << dir.Read("stderr.txt");
    EXPECT_EQ(dir.Read("stty.after"), dir.Read("stty.before")) << "the terminal's settings are back";
    EXPECT_EQ(t.Format("#{alternate_on} #{cursor_flag} #{wrap_flag}"), "0 1 1") << "main screen, cursor, wrapping";
    EXPECT_EQ(t.Format("#{mouse_standard_flag}#{mouse_button_flag}#{mouse_any_flag}#{mouse_sgr_flag}"), "0000")
        << "no mouse reports any more";
    EXPECT_EQ(t.Text().find("Tavir"), std::string::npos) << "the program's screen is gone:\n" << t.Text();
}

// One record of the bookmark file: item, line and three zero bytes, five in all. The braces build
// the string from single characters, so the zeros count as content. Both numbers have to fit a
// char, as 2 and 21 do.
std::string Bookmark(int item, int line) { return std::string{static_cast<char>(item), static_cast<char>(line), 0, 0, 0}; }

// The first run is answered key by key, sets two bookmarks and ends, which leaves them in the file
// in its directory. The second run starts in the same directory with the answers as arguments and
// jumps to the bookmarks, using three ways of typing Alt with a function key.
TEST_F(TerminalRun, QuestionsMenuArticleAndBookmarksAcrossARestart) {
    const TestDir dir("read");
    {
        const TmuxSession t(Command(dir, ""), 80, 25);
        ASSERT_TRUE(t.WaitFor("Mono vagy Színes mód?")) << t.Text();
        EXPECT_EQ(t.Format("#{cursor_flag} #{cursor_x} #{cursor_y}"), "1 24 1") << "the cursor waits behind the question";
        t.Keys("S");
        ASSERT_TRUE(t.WaitFor("VGA vagy nem?")) << t.Text();
        t.Keys("N");
        ASSERT_TRUE(t.WaitFor("Melyiket választod?")) << t.Text();
        t.Keys("0");
        ASSERT_TRUE(t.WaitFor(kMenuHint)) << t.Text();

        const TermGrid menu = t.Screen();
        EXPECT_NE(RowText(menu, 0).find("Tavir Nolke XV."), std::string::npos);
        EXPECT_NE(Find(menu, "┌─").first, -1) << t.Text();
        EXPECT_NE(Find(menu, "─╖").first, -1);
        EXPECT_NE(Find(menu, "╘═").first, -1);
        EXPECT_NE(Find(menu, "═╝").first, -1);
        const auto [first_row, first_column] = Find(menu, "Élőbeszéd");
        const auto [second_row, second_column] = Find(menu, "Zsetonok");
        ASSERT_NE(first_row, -1);
        ASSERT_EQ(second_row, first_row + 1);
        EXPECT_EQ(menu.At(first_column, first_row).bg, (TermColour{TermColourKind::Ansi, 5})) << "the highlight bar";
        EXPECT_EQ(menu.At(second_column, second_row).bg, (TermColour{TermColourKind::Ansi, 0}));
        EXPECT_EQ(menu.At(first_column, first_row + 3).bg, (TermColour{TermColourKind::Ansi, 0}));
        EXPECT_EQ(t.Format("#{cursor_flag}"), "0") << "the hardware cursor is hidden for the run";

        t.Keys("Down Enter");
        ASSERT_TRUE(LineIs(t, 1, "Sor 1")) << t.Text();
        EXPECT_NE(Line(t.Text(), 24).find("Sor:"), std::string::npos);
        t.Keys("PgDn");
        ASSERT_TRUE(LineIs(t, 1, "Sor 21")) << t.Text();
        t.Keys("C-F1");  // the xterm sequence
        t.Keys("Down");
        ASSERT_TRUE(LineIs(t, 1, "Sor 22")) << t.Text();
        t.Keys("C-f 2");  // the prefix of terminals that cannot send Ctrl+F2
        t.Keys("Escape");
        ASSERT_TRUE(t.WaitFor(kMenuHint)) << t.Text();
        t.Keys("Escape");
        ExpectLeftClean(t, dir);
        // Item 2 is the entry that Down and Enter opened; the lines are those on top when the two
        // bookmark keys came.
        EXPECT_EQ(dir.Read("TN15.KJL").substr(0, 10), Bookmark(2, 21) + Bookmark(2, 22));
    }
    const TmuxSession t(Command(dir, "S N 1"), 80, 25);
    ASSERT_TRUE(t.WaitFor(kMenuHint)) << t.Text();
    t.Keys("M-F1");
    ASSERT_TRUE(LineIs(t, 1, "Sor 21")) << t.Text();
    t.Keys("Escape");
    ASSERT_TRUE(t.WaitFor(kMenuHint)) << t.Text();
    t.Keys("M-2");  // Alt with a digit
    ASSERT_TRUE(LineIs(t, 1, "Sor 22")) << t.Text();
    t.Keys("Escape");
    ASSERT_TRUE(t.WaitFor(kMenuHint)) << t.Text();
    t.Keys("C-g 1");  // the prefix for Alt+F1
    ASSERT_TRUE(LineIs(t, 1, "Sor 21")) << t.Text();
    t.Keys("Escape");
    ASSERT_TRUE(t.WaitFor(kMenuHint)) << t.Text();
    t.Keys("Escape");
    ExpectLeftClean(t, dir);
}

TEST_F(TerminalRun, TheBellOfAStoryRingsTheTerminalsBell) {
    const TestDir dir("bell");
    const TmuxSession t(Command(dir, "S N 1"), 80, 25);
    ASSERT_TRUE(t.WaitFor(kMenuHint)) << t.Text();
    t.Keys("Down Down Enter");
    // The submenu shows the same hint as the main menu, so the sign that it has opened is that an
    // entry of the main menu is gone.
    ASSERT_TRUE(t.WaitUntil([](const std::string& text) { return text.find("Élőbeszéd") == std::string::npos; }))
        << t.Text();
    t.Keys("Enter");
    ASSERT_TRUE(LineIs(t, 1, "Novella 1")) << t.Text();
    // Read before the key, so that a flag seen afterwards comes from it and not from something
    // earlier.
    EXPECT_EQ(t.Format("#{window_bell_flag}"), "0");
    t.Keys("P");  // a story cannot be saved: the bell rings instead
    // The bell need not change the text, so the condition ignores what it is given and asks tmux
    // for the flag each time.
    EXPECT_TRUE(t.WaitUntil([&t](const std::string&) { return t.Format("#{window_bell_flag}") == "1"; })) << t.Text();
    EXPECT_TRUE(LineIs(t, 1, "Novella 1")) << t.Text();
    t.Keys("Escape");
    ASSERT_TRUE(t.WaitFor(kMenuHint)) << t.Text();
    t.Keys("Escape");  // the submenu
    ASSERT_TRUE(t.WaitFor("Élőbeszéd")) << t.Text();
    t.Keys("Escape");
    ExpectLeftClean(t, dir);
}

size_t HalfBlocks(const std::string& text) {
    size_t n = 0;
    for (size_t pos = text.find("▀"); pos != std::string::npos; pos = text.find("▀", pos + 1)) ++n;
    return n;
}

// The colours of the half blocks on the screen, and whether all are of one kind.
std::set<uint32_t> PictureColours(const TermGrid& grid, TermColourKind kind, bool& all_of_kind) {
    std::set<uint32_t> colours;
    // Stays true when there is no half block at all, so callers also check how many colours were
    // found. Both halves are checked for their kind, but only the colours of the upper halves are
    // collected.
    all_of_kind = true;
    for (const TermCell& cell : grid.cells) {
        if (cell.ch != U'▀') continue;
        all_of_kind = all_of_kind && cell.fg.kind == kind && cell.bg.kind == kind;
        colours.insert(cell.fg.value);
    }
    return colours;
}

TEST_F(TerminalRun, PicturesInTrueColourAndIn256ColoursUntilAKeyOrAClick) {
    const TestDir dir("picture");
    // On an 80x25 terminal a 4:3 picture is 66 cells by 25, so 1650 half blocks mean that it has
    // been drawn to the end and not just begun.
    const auto whole_picture = [](const std::string& text) { return HalfBlocks(text) >= 66 * 25; };
    {
        const TmuxSession t(Command(dir, "S V 1", "truecolor"), 80, 25);
        ASSERT_TRUE(t.WaitUntil(whole_picture)) << t.Text();
        bool all_rgb = false;
        EXPECT_GT(PictureColours(t.Screen(), TermColourKind::Rgb, all_rgb).size(), 20u);
        EXPECT_TRUE(all_rgb);
        t.Keys("Space");
        ASSERT_TRUE(t.WaitFor(kMenuHint)) << t.Text();
        t.Keys("Enter");
        ASSERT_TRUE(LineIs(t, 1, "Bevezető sor 1")) << t.Text();
        t.Keys("K");
        // The article's picture is 300 x 176: narrower than the screen, so the rows of its
        // margins stay black.
        ASSERT_TRUE(t.WaitUntil(whole_picture)) << t.Text();
        // Button 0 pressed and released at column 40, row 12, sent as two pieces. The second run
        // sends both in one piece, so each way of arriving is tried.
        t.Literal("\x1b[<0;40;12M");
        t.Literal("\x1b[<0;40;12m");
        ASSERT_TRUE(LineIs(t, 1, "Bevezető sor 1")) << t.Text();
        t.Keys("Escape");
        ASSERT_TRUE(t.WaitFor(kMenuHint)) << t.Text();
        t.Keys("Escape");
        ExpectLeftClean(t, dir);
    }
    // Without COLORTERM the opening picture has to arrive in entries of the 256-colour palette.
    const TmuxSession t(Command(dir, "S V 1"), 80, 25);
    ASSERT_TRUE(t.WaitUntil(whole_picture)) << t.Text();
    bool all_256 = false;
    EXPECT_GT(PictureColours(t.Screen(), TermColourKind::Palette256, all_256).size(), 5u);
    EXPECT_TRUE(all_256);
    t.Literal("\x1b[<0;1;1M\x1b[<0;1;1m");  // press and release in one piece
    ASSERT_TRUE(t.WaitFor(kMenuHint)) << t.Text();
    t.Keys("Escape");
    ExpectLeftClean(t, dir);
}

TEST_F(TerminalRun, TheColourEditorChangesTheColoursOfTheMenus) {
    const TestDir dir("colours");
    const TmuxSession t(Command(dir, "S N 1"), 80, 25);
    ASSERT_TRUE(t.WaitFor(kMenuHint)) << t.Text();
    t.Keys("F2");
    ASSERT_TRUE(t.WaitFor("Szövegigazítás")) << t.Text();
    const auto [row, column] = Find(t.Screen(), "Szövegigazítás");
    EXPECT_EQ(t.Screen().At(column, row).fg, (TermColour{TermColourKind::Ansi, 10})) << "capitals in light green";
    t.Keys("Home Down Enter");
    ASSERT_TRUE(t.WaitFor("Háttérszín")) << t.Text();
    EXPECT_NE(t.Text().find("Egy karakter"), std::string::npos);
    // The capitals, their foreground, colour 12 (light red).
    t.Keys("Down Down Enter");
    t.Keys("End Down Down Enter");
    t.Keys("Down Down Down Down Right Enter");
    t.Keys("Escape");
    ASSERT_TRUE(t.WaitUntil([&](const std::string& text) {
        return text.find("Háttérszín") == std::string::npos && text.find("Szövegigazítás") != std::string::npos;
    })) << t.Text();
    // Colour 12 of the PC, light red, is 9 in the terminal's order, where red and blue trade
    // places.
    EXPECT_EQ(t.Screen().At(column, row).fg, (TermColour{TermColourKind::Ansi, 9})) << t.Text();
    t.Keys("Escape");
    ASSERT_TRUE(t.WaitFor("Élőbeszéd")) << t.Text();
    t.Keys("Escape");
    ExpectLeftClean(t, dir);
}

TEST_F(TerminalRun, TheMouseMovesTheDriversCursorClicksAndScrolls) {
    const TestDir dir("mouse");
    const TmuxSession t(Command(dir, "S N 1"), 100, 30);
    ASSERT_TRUE(t.WaitFor(kMenuHint)) << t.Text();
    const TermGrid before = t.Screen();
    const std::pair<int, int> zsetonok = Find(before, "Zsetonok");
    const int row = zsetonok.first, column = zsetonok.second;
    ASSERT_NE(row, -1) << t.Text();
    // Mouse reports count cells from 1, Find from 0.
    const std::string at = std::to_string(column + 1) + ";" + std::to_string(row + 1);
    // 35 is 32 for motion plus 3 for no button: the pointer moves onto the entry without a click.
    t.Literal("\x1b[<35;" + at + "M");
    ASSERT_TRUE(t.WaitUntil([&](const std::string&) { return !(t.Screen().At(column, row) == before.At(column, row)); }))
        << "the driver's text cursor shows where the pointer is";
    // Light green on black is attribute 0Ah; with its seven colour bits flipped it is 75h, and the
    // 7 is the background.
    EXPECT_EQ(t.Screen().At(column, row).bg, (TermColour{TermColourKind::Ansi, 7})) << "light green on black inverted";
    t.Literal("\x1b[<0;" + at + "M\x1b[<0;" + at + "m");
    // Centred in the larger terminal, the text screen's row 2 is the terminal's row 4.
    ASSERT_TRUE(LineIs(t, 3, "Sor 1")) << t.Text();
    t.Literal("\x1b[<65;1;1M\x1b[<65;1;1M");  // the wheel, two notches down
    ASSERT_TRUE(LineIs(t, 3, "Sor 3")) << t.Text();
    t.Keys("Escape");
    ASSERT_TRUE(t.WaitFor(kMenuHint)) << t.Text();
    t.Keys("Escape");
    ExpectLeftClean(t, dir);
}

TEST_F(TerminalRun, WithoutAMouseTheTerminalKeepsItsOwn) {
    const TestDir dir("no-mouse");
    const TmuxSession t(Command(dir, "--machine no-mouse S N 1"), 80, 25);
    ASSERT_TRUE(t.WaitFor(kMenuHint)) << t.Text();
    EXPECT_EQ(t.Format("#{alternate_on} #{mouse_standard_flag}#{mouse_button_flag}#{mouse_any_flag}"), "1 000");
    t.Keys("Escape");
    ExpectLeftClean(t, dir);
}

// The terminal's abilities come from terminfo and the character set from the locale: a VT100 has
// no mouse reports and no alternate screen; in the C locale letters lose their accents and box
// lines are drawn in + - |, with one line that says so; a dumb terminal is refused.
TEST_F(TerminalRun, TheTerminalsAbilitiesAndCharacterSet) {
    {
        const TestDir dir("vt100");
        const TmuxSession t(Command(dir, "S N 1", "", "TERM=vt100"), 80, 25);
        ASSERT_TRUE(t.WaitFor(kMenuHint)) << t.Text();
        // No alternate screen is in use here, so the title can only go away at the end if the
        // program clears the screen itself.
        EXPECT_EQ(t.Format("#{alternate_on} #{mouse_standard_flag}#{mouse_button_flag}#{mouse_any_flag}"), "0 000");
        EXPECT_NE(Find(t.Screen(), "┌─").first, -1) << t.Text();
        t.Keys("Escape");
        ASSERT_TRUE(WaitForFile(dir.path() / "rc")) << t.Text();
        EXPECT_EQ(Trim(dir.Read("rc")), "0");
        EXPECT_EQ(t.Text().find("Tavir"), std::string::npos) << "the screen is cleared away:\n" << t.Text();
    }
    {
        const TestDir dir("ascii");
        const TmuxSession t(Command(dir, "S N 1", "", "LC_ALL=C"), 80, 25);
        // kMenuHint would not be found: in this locale the hint itself is written without its
        // accents.
        ASSERT_TRUE(t.WaitFor("F2: Beallitasok")) << t.Text();
        const TermGrid menu = t.Screen();
        EXPECT_NE(Find(menu, "Elobeszed").first, -1) << t.Text();
        EXPECT_NE(Find(menu, "+-").first, -1) << t.Text();
        EXPECT_EQ(Find(menu, "┌").first, -1) << t.Text();
        t.Keys("Escape");
        ExpectLeftClean(t, dir);
        EXPECT_NE(dir.Read("stderr.txt").find("without accents, box lines in + - |"), std::string::npos)
            << dir.Read("stderr.txt");
    }
    {
        const TestDir dir("dumb");
        const TmuxSession t(Command(dir, "S N 1", "", "TERM=dumb"), 80, 25);
        ASSERT_TRUE(WaitForFile(dir.path() / "rc")) << t.Text();
        EXPECT_EQ(Trim(dir.Read("rc")), "2");
        EXPECT_NE(dir.Read("stderr.txt").find("'dumb' cannot place its cursor"), std::string::npos)
            << dir.Read("stderr.txt");
        // A run that has started writes this file even when it leaves at once, as the test with
        // Esc in a small terminal shows, so its absence tells that the refusal came first.
        EXPECT_FALSE(dir.Exists("TN15.KJL")) << "the program did not run";
    }
}

struct WayOut {
    const char* what;
    void (*leave)(const TmuxSession& t, int pid);
};

const WayOut kWaysOut[] = {
    {"SIGTERM", [](const TmuxSession&, int pid) { kill(pid, SIGTERM); }},
    {"SIGINT", [](const TmuxSession&, int pid) { kill(pid, SIGINT); }},
    {"SIGHUP", [](const TmuxSession&, int pid) { kill(pid, SIGHUP); }},
    {"Ctrl+C", [](const TmuxSession& t, int) { t.Keys("C-c"); }},
};

TEST_F(TerminalRun, SignalsAndCtrlCLeaveInOrderAndTheTerminalIsClean) {
    for (const WayOut& way : kWaysOut) {
        SCOPED_TRACE(way.what);
        const TestDir dir(way.what);
        const TmuxSession t(Command(dir, "S N 1"), 80, 25);
        ASSERT_TRUE(t.WaitFor(kMenuHint)) << t.Text();
        t.Keys("Down Enter");
        ASSERT_TRUE(LineIs(t, 1, "Sor 1")) << t.Text();
        t.Keys("PgDn C-F1 Down");
        ASSERT_TRUE(LineIs(t, 1, "Sor 22")) << t.Text();
        // The pane's own process is the shell, and a signal sent there would not test the program,
        // so its child is looked up.
        const int pid = ChildProcess(t.PanePid(), "tn15b");
        // Must stop here on 0: kill with process number 0 would signal the whole process group of
        // the test itself.
        ASSERT_NE(pid, 0);
        way.leave(t, pid);
        ExpectLeftClean(t, dir);
        EXPECT_EQ(dir.Read("TN15.KJL").substr(0, 5), Bookmark(2, 21)) << "the bookmarks are saved";
    }
}

TEST_F(TerminalRun, ACrashPutsTheTerminalBackAndTakesItsCourse) {
    for (const int sig : {SIGSEGV, SIGABRT}) {
        SCOPED_TRACE(sig);
        const TestDir dir("crash-" + std::to_string(sig));
        const TmuxSession t(Command(dir, "S N 1"), 80, 25);
        ASSERT_TRUE(t.WaitFor(kMenuHint)) << t.Text();
        const int pid = ChildProcess(t.PanePid(), "tn15b");
        ASSERT_NE(pid, 0);
        kill(pid, sig);
        // A shell reports death by a signal as 128 plus its number, on Linux 139 for SIGSEGV (11)
        // and 134 for SIGABRT (6). So the program has to restore the terminal and then still die
        // from the signal; an ordinary exit with 0 would fail here.
        ExpectLeftClean(t, dir, std::to_string(128 + sig));
    }
}

TEST_F(TerminalRun, ATooSmallTerminalWaitsUntilItIsLargeEnough) {
    const TestDir dir("small");
    TmuxSession t(Command(dir, ""), 60, 20);
    ASSERT_TRUE(t.WaitFor("80×25")) << t.Text();
    EXPECT_NE(t.Text().find("60×20"), std::string::npos) << t.Text();
    t.Keys("S");  // waits, not taken
    t.Resize(81, 26);
    ASSERT_TRUE(t.WaitFor("Mono vagy Színes mód?")) << t.Text();
    EXPECT_EQ(t.Text().find("VGA vagy nem?"), std::string::npos) << "the key typed while too small was not taken";
    t.Resize(70, 26);
    ASSERT_TRUE(t.WaitFor("70×26")) << t.Text();
    t.Resize(80, 25);
    ASSERT_TRUE(t.WaitFor("Mono vagy Színes mód?")) << t.Text();
    t.Keys("C-c");
    ExpectLeftClean(t, dir);
}

TEST_F(TerminalRun, EscInATooSmallTerminalLeavesInOrder) {
    const TestDir dir("small-esc");
    // One column short is already too small, though the height is right.
    const TmuxSession t(Command(dir, "S N 1"), 79, 25);
    ASSERT_TRUE(t.WaitFor("80×25")) << t.Text();
    t.Keys("Escape");
    ExpectLeftClean(t, dir);
    // Fifty zero bytes are ten records of five bytes without a bookmark in them.
    EXPECT_EQ(dir.Read("TN15.KJL"), std::string(50, '\0')) << "the bookmark file is written on the way out";
}

// The message is only a part that has to be found in what the program writes to standard error.
struct Refusal {
    const char* what;
    std::string command;
    std::string message;
};

// A plain TEST and not the fixture, so these cases also run where tmux is missing.
TEST(TerminalOption, RefusedWhereItCannotWork) {
    const TestDir dir("refused");
    const std::string d = ShellQuote(dir.path().string());
    const Refusal cases[] = {
        {"no terminal", ShellQuote(TN15B_EXE) + " --terminal --dir " + d + " < /dev/null > /dev/null",
         "needs a terminal on standard input and output"},
        {"headless", ShellQuote(TN15B_EXE) + " --terminal --headless --dir " + d, "exclude each other"},
        {"graphics edition", ShellQuote(TN15_EXE) + " --terminal --dir " + d, "for the text edition"},
    };
    for (const Refusal& c : cases) {
        // std::system gives a wait status, not the exit code, so it is taken apart below; a death
        // by signal fails the check as well. Each case writes stderr.txt afresh.
        const int status = std::system((c.command + " 2> " + d + "/stderr.txt").c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << c.what;
        EXPECT_NE(dir.Read("stderr.txt").find(c.message), std::string::npos) << c.what << ": " << dir.Read("stderr.txt");
        EXPECT_FALSE(dir.Exists("TN15.KJL")) << c.what << ": the program did not run";
    }
}

}  // namespace
}  // namespace terminal_test
