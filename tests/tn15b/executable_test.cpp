/*
 * Starts the built program as a separate process, the way a user would, and checks what it leaves
 * behind. One helper puts a script into the test directory, runs the program through the shell on
 * a headless machine and returns its exit code. The tests then read the text dumps, the saved file
 * and the captured error output from that same directory.
 */
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/tn15b/fixture.h"
#include "tests/tn15b/settings_fixture.h"

namespace tn15b_test {
namespace {

// The installed program as a user starts it: host options, one-letter arguments, a script file.
int RunExecutable(const TestDir& dir, const std::string& arguments, const std::string& script) {
    dir.Write("script.txt", script);
    const std::string command = std::string(TN15B_EXE) + " --headless --machine no-vesa,no-adlib --seed 3 --time-limit 60000" +
                                " --dir " + dir.path().string() + " --script " + (dir.path() / "script.txt").string() +
                                " --shots " + dir.path().string() + " " + arguments + " 2>" +
                                (dir.path() / "stderr.txt").string();
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not an exit code. A command that did not exit normally
    // gives -1, which no expected code equals.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Executable, ArgumentsReachTheProgramAndAScriptDrivesIt) {
    const TestDir dir("exe");
    const int code = RunExecutable(dir, "M N 3",
                                   "wait 100\ntextdump menu.txt\nkey Down\nkey Enter\nwait 100\nkey Ctrl+F2\nwait 20\n"
                                   "textdump reader.txt\nkey Esc\nwait 50\nkey Esc\nwait 100\n");
    EXPECT_EQ(code, 0) << dir.Read("stderr.txt");
    // Only the directory is filled in: the run took place in another process, and Dump needs
    // nothing more to find its files.
    RunResult run{{}, "", dir.path(), {}};
    const TextScreen menu = run.Dump("menu.txt");
    EXPECT_EQ(menu.Text(1, 33, 47), "Tavir Nolke XV.");
    EXPECT_EQ(menu.Attribute(2, 1), 15) << "M: monochrome defaults, no question asked";
    EXPECT_EQ(run.Dump("reader.txt").Text(2, 1, 5), "Sor 1");
    // The length 5 is passed explicitly, because the zero bytes would otherwise end the expected
    // string after two characters.
    EXPECT_EQ(dir.Read("TN15.KJL").substr(5, 5), std::string("\x02\x01\x00\x00\x00", 5));
}

TEST(Executable, AMissingPackEndsWithCodeZeroAndAReason) {
    const TestDir dir("exe", false);
    EXPECT_EQ(RunExecutable(dir, "", "wait 100\n"), 0);
    EXPECT_NE(dir.Read("stderr.txt").find("TN15.DAT"), std::string::npos);
}

}  // namespace
}  // namespace tn15b_test
