// The three programs' command lines as a newcomer meets them: --version, and tnpack's usage errors.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/shell_command.h"

namespace {

namespace fs = std::filesystem;

using shell::Ran;
using shell::RunCommand;

TEST(CommandLine, EveryProgramTellsItsVersion) {
    for (const auto& [exe, name] : {std::pair{TN15_EXE, "tn15"}, {TN15B_EXE, "tn15b"}, {TNPACK_EXE, "tnpack"}}) {
        const Ran ran = RunCommand(std::string(exe) + " --version");
        EXPECT_EQ(ran.code, 0) << name;
        EXPECT_EQ(ran.out, std::string(name) + " " TN_VERSION " (Tavir Nolke XV.)\n") << name;
    }
}

// Usage errors carry the program's name and end with code 2, as the readers' do; the usage line
// names the program, not the path it was started by.
TEST(CommandLine, TnpackUsageErrorsNameTheProgramAndEndWithTwo) {
    for (const char* arguments : {"", " list", " frobnicate", " build --nonsense"}) {
        const Ran ran = RunCommand(std::string(TNPACK_EXE) + arguments);
        EXPECT_EQ(ran.code, 2) << arguments;
        EXPECT_EQ(ran.err.rfind("tnpack: ", 0), 0u) << arguments << ": " << ran.err;
    }
    const Ran help = RunCommand(std::string(TNPACK_EXE) + " --help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("Usage: tnpack "), std::string::npos) << help.out;
    EXPECT_EQ(help.out.find(TNPACK_EXE), std::string::npos) << help.out;
}

// Every --help fits an 80-column terminal: the readers' and each of tnpack's commands'.
TEST(CommandLine, EveryHelpFitsEightyColumns) {
    const std::vector<std::string> commands = {
        std::string(TN15_EXE) + " --help",          std::string(TN15B_EXE) + " --help",
        std::string(TNPACK_EXE) + " --help",        std::string(TNPACK_EXE) + " build --help",
        std::string(TNPACK_EXE) + " list --help",   std::string(TNPACK_EXE) + " extract --help",
        std::string(TNPACK_EXE) + " check --help",  std::string(TNPACK_EXE) + " new --help",
        std::string(TNPACK_EXE) + " play --help",   std::string(TNPACK_EXE) + " render --help",
        std::string(TNPACK_EXE) + " fontsheet --help", std::string(TNPACK_EXE) + " export --help",
    };
    for (const std::string& command : commands) {
        const Ran ran = RunCommand(command);
        EXPECT_EQ(ran.code, 0) << command;
        EXPECT_NE(ran.out.find("Usage: "), std::string::npos) << command;
        std::istringstream lines(ran.out);
        for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << command << ": " << line;
    }
}

}  // namespace
