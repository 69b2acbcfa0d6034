// The real tn15 program through its host: exit codes, the error line, scripted captures.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/host/test_files.h"
#include "tests/support/fixture_issue.h"
#include "tn15/config.h"

namespace tn15_test {
namespace {

// An exit code of -1 stands for a run that did not exit normally; a real exit status is never
// negative.
struct ProgramRun {
    int exit_code = -1;
    std::string stdout_text;
    std::string stderr_text;
};

// Returns the file byte for byte. One that cannot be opened gives an empty string, so a dump that
// was not written shows up as a failed comparison in the test.
std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream out;
    out << in.rdbuf();
    return out.str();
}

// Runs the program through the shell and waits for it. The options are pasted in as they are, so
// one string can hold several and callers quote their own paths. The folder stands in single
// quotes and must not contain one.
ProgramRun RunTn15(const std::filesystem::path& dir, const std::string& options) {
    const auto out = dir / "stdout.txt";
    const auto err = dir / "stderr.txt";
    const std::string command = std::string(TN15_EXE) + " --headless --dir '" + dir.string() +
                                "' " + options + " >'" + out.string() + "' 2>'" + err.string() + "'";
    // The result is a wait status, not the exit code: on Linux an exit with 3 arrives as 768, and
    // the macros below turn it back into 3. The call returns after the program has ended, so both
    // output files are complete when read.
    const int status = std::system(command.c_str());
    ProgramRun run;
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.stdout_text = Slurp(out);
    run.stderr_text = Slurp(err);
    return run;
}


// No issue is written to the folder, so the program finds no pack. The exit code stays 0 even
// then, and only the error line tells.
TEST(Program, WithoutAPackEndsWithCodeZeroAndOneErrorLine) {
    const TempDir scratch;
    const std::filesystem::path& dir = scratch.path;
    const ProgramRun run = RunTn15(dir, "--time-limit 5000");
    EXPECT_EQ(run.exit_code, 0);
    // Empty text has to be ruled out first: its size minus one wraps round to npos, which find
    // returns too, and the next check would pass. Otherwise, a first newline that is also the last
    // character means exactly one line.
    ASSERT_FALSE(run.stderr_text.empty());
    EXPECT_EQ(run.stderr_text.find('\n'), run.stderr_text.size() - 1) << run.stderr_text;
    // It names the folder it looked in.
    EXPECT_NE(run.stderr_text.find(dir.string()), std::string::npos) << run.stderr_text;
}

TEST(Program, ScriptedTourLeavesScreenshotsTheTextDumpAndTheSettings) {
    const TempDir scratch;
    const std::filesystem::path& dir = scratch.path;
    fixture::WriteIssue(dir, fixture::IssueMembers());
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // script before the program reads it.
    std::ofstream(dir / "tour.txt") << "wait 100\n"
                                       "key Enter\n"
                                       "wait 200\n"
                                       "key Space\n"
                                       "wait 300\n"
                                       "screenshot menu.png\n"
                                       "mouse 430 360\n"
                                       "click left\n"
                                       "wait 300\n"
                                       "screenshot help.png\n"
                                       "key Esc\n"
                                       "wait 300\n"
                                       "key Esc\n"
                                       "wait 300\n"
                                       "textdump farewell.txt\n"
                                       "key Enter\n";
    const ProgramRun run =
        RunTn15(dir, "--machine no-adlib --seed 4 --script '" + (dir / "tour.txt").string() + "'");
    EXPECT_EQ(run.exit_code, 0) << run.stderr_text;
    EXPECT_TRUE(run.stderr_text.empty()) << run.stderr_text;
    // The pictures are checked for size only. file_size throws when the file is missing, so an
    // absent screenshot fails the test as well.
    EXPECT_GT(std::filesystem::file_size(dir / "menu.png"), 1000u);
    EXPECT_GT(std::filesystem::file_size(dir / "help.png"), 1000u);
    const std::string farewell = Slurp(dir / "farewell.txt");
    // The search compares bytes, so the dump must encode accented letters and blocks as this
    // source does.
    EXPECT_NE(farewell.find("Címünk / Contact us at :"), std::string::npos) << farewell;
    EXPECT_NE(farewell.find("██"), std::string::npos);
    EXPECT_EQ(std::filesystem::file_size(dir / "TN15.CFG"), 75u);
}

// A settings file naming a font the pack lacks starts with the default font instead of ending
// every start on a missing member; a font the pack holds is used, a foreign pack's seventh too.
TEST(Program, AFontNumberIsUsedWhenThePackHoldsItElseTheDefault) {
    // Kept outside the loop because each run has its own scratch folder and the pictures are
    // compared after both runs.
    std::string shots[2];
    const uint8_t numbers[] = {9, 7};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(static_cast<int>(numbers[i]));
        const TempDir scratch;
        const std::filesystem::path& dir = scratch.path;
        std::vector<fixture::Member> members = fixture::IssueMembers();
        // Both runs get this seventh font in the pack, so 7 can be found while 9 cannot.
        members.push_back({"TNCHARS7.DAT", std::vector<uint8_t>(4096, 0xFF)});  // every glyph solid
        fixture::WriteIssue(dir, members);
        tn15::Settings settings;
        // Starting from the defaults makes the font number the only setting that differs. Seed and
        // script are equal too, so a difference between the pictures comes from the font.
        tn15::ApplyDefaultSettings(settings);
        settings.font_number = numbers[i];
        const auto bytes = tn15::EncodeSettings(settings);
        fixture::WriteFile(dir / "TN15.CFG", std::vector<uint8_t>(bytes.begin(), bytes.end()));
        std::ofstream(dir / "script.txt") << "wait 100\nkey Enter\nwait 200\nkey Space\nwait 300\nscreenshot menu.png\n"
                                             "key Esc\nwait 300\nkey Esc\nwait 300\nkey Enter\n";
        const ProgramRun run =
            RunTn15(dir, "--machine no-adlib --seed 4 --script '" + (dir / "script.txt").string() + "'");
        EXPECT_EQ(run.exit_code, 0);
        EXPECT_EQ(run.stderr_text, "");
        EXPECT_NE(run.stdout_text.find("Exiting..."), std::string::npos) << run.stdout_text;
        // The first byte of the settings file holds the font number: 7 must stay 7, while 9 must
        // have become 2, the default.
        EXPECT_EQ(static_cast<int>(Slurp(dir / "TN15.CFG").at(0)), numbers[i] == 7 ? 7 : 2);
        shots[i] = Slurp(dir / "menu.png");
    }
    // EXPECT_TRUE keeps the raw PNG bytes out of the failure message, where EXPECT_NE would print
    // them.
    EXPECT_TRUE(shots[0] != shots[1]) << "the menu is drawn in the seventh font";
}

// Blank lines are kept, but a final newline adds no extra entry: two words with an empty line
// between them give three lines. The row count checked below relies on this.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The messages a run ends with stay on the screen, as DOS leaves them on the console: the host
// writes the last text screen to standard output, and --final-textdump keeps it in a file.
TEST(Program, TheLastTextScreenGoesToStandardOutputAndTheFinalTextDump) {
    // One way for a run to end. The name only labels failures, an empty script means that no
    // script option is passed, and last_line comes without its newline.
    struct Case {
        const char* name;
        const char* options;
        const char* script;
        const char* last_line;
    };
    const Case cases[] = {
        {"no_mouse", "--machine no-mouse", "", "Neked nincs is egered! Nélküle sajnos..."},
        {"answer_n", "", "wait 100\nkey N\n", "Akkor próbáld a TN15B.EXE-t!"},
        // Seed 1 shows a 320x200 title picture, so the first VESA mode is the interface's.
        {"no_vesa", "--machine no-vesa --seed 1", "wait 100\nkey Enter\nwait 300\nkey Enter\n",
         "Tényleg nem megy VESA-s kártya nélkül..."},
        {"farewell", "--machine no-adlib --seed 4",
         "wait 100\nkey Enter\nwait 200\nkey Space\nwait 300\nkey Esc\nwait 300\nkey Esc\nwait 300\nkey Enter\n",
         "Exiting..."},
    };
    for (const Case& c : cases) {
        const TempDir scratch;
        const std::filesystem::path& dir = scratch.path;
        fixture::WriteIssue(dir, fixture::IssueMembers());
        std::string options = std::string(c.options) + " --final-textdump '" + (dir / "last.txt").string() + "'";
        if (*c.script) {
            std::ofstream(dir / "script.txt") << c.script;
            options += " --script '" + (dir / "script.txt").string() + "'";
        }
        const ProgramRun run = RunTn15(dir, options);
        EXPECT_EQ(run.exit_code, 0) << c.name;
        EXPECT_EQ(run.stderr_text, "") << c.name;
        const std::string ending = std::string(c.last_line) + "\n";
        // Guards the subtraction below: with output shorter than the ending, the unsigned
        // difference would wrap and substr would throw.
        ASSERT_GE(run.stdout_text.size(), ending.size()) << c.name;
        EXPECT_EQ(run.stdout_text.substr(run.stdout_text.size() - ending.size()), ending) << c.name;

        // Standard output is the dump's rows without their trailing blanks and the empty rows
        // after the message.
        const std::vector<std::string> dump = Lines(Slurp(dir / "last.txt"));
        // Stops before the loop below could index past the end of a shorter dump; it uses the
        // first 25 of the 50 lines.
        ASSERT_EQ(dump.size(), 50u) << c.name;
        std::string rows;
        // For a row of blanks find_last_not_of gives npos, and npos + 1 is 0, so the row becomes
        // an empty line.
        for (int row = 0; row < 25; ++row) rows += dump[row].substr(0, dump[row].find_last_not_of(' ') + 1) + "\n";
        // Output must equal the start of the trimmed rows, and only newlines may follow there.
        // With a message ending in row 3, the output is rows 1 to 3 and the other 22 are empty.
        EXPECT_EQ(rows.substr(0, run.stdout_text.size()), run.stdout_text) << c.name;
        EXPECT_EQ(rows.find_first_not_of('\n', run.stdout_text.size()), std::string::npos) << c.name;
    }
}

}  // namespace
}  // namespace tn15_test
