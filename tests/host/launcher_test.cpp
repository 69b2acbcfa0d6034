/*
 * Checks how a command line is split between the host and the program, and that the help text
 * agrees with the option table. Parse builds an argument vector as main would get it and runs the
 * parser for a sample text edition, so no program is started. The help tests walk the same table,
 * once against the printed text and once against the documentation, so an option changed in one
 * place alone makes them fail.
 */
#include "host/launcher.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

void NoProgram(Machine&, const std::vector<std::string>&) {}
constexpr ProgramInfo kTextEdition{.name = "tn15b", .main = NoProgram, .text_edition = true};

bool Parse(std::vector<std::string> args, HostOptions& options, std::string& error) {
    // The program name must be in place before the pointers are taken, because inserting may move
    // the strings. args is a copy, so the parser gets writable text.
    args.insert(args.begin(), "tn15b");
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    return ParseHostOptions(static_cast<int>(argv.size()), argv.data(), kTextEdition, options, error);
}

TEST(Launcher, HostOptionsAreTakenAndProgramArgumentsPassThrough) {
    HostOptions options;
    std::string error;
    // Host options are mixed with program arguments on purpose: --seed takes the 7 but not the 3,
    // and what is left keeps its order, single-dash and slash forms included.
    ASSERT_TRUE(Parse({"M", "--dir", "/tmp", "V", "--seed", "7", "3", "--machine=mono,no-mouse", "--headless",
                       "-x", "/n"},
                      options, error))
        << error;
    EXPECT_EQ(options.dir, "/tmp");
    EXPECT_TRUE(options.seed_set);
    EXPECT_EQ(options.seed, 7u);
    EXPECT_EQ(options.machine, "mono,no-mouse");
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.program_args, (std::vector<std::string>{"M", "V", "3", "-x", "/n"}));
}

TEST(Launcher, DefaultsAndImpliedHeadless) {
    HostOptions options;
    std::string error;
    ASSERT_TRUE(Parse({"--script", "tour.txt"}, options, error)) << error;
    EXPECT_TRUE(options.headless);
    EXPECT_FALSE(options.seed_set);
    EXPECT_EQ(options.time_limit_ms, 600'000u);
    EXPECT_TRUE(options.program_args.empty());
}

TEST(Launcher, MalformedOptionsAreRefused) {
    const std::vector<std::vector<std::string>> cases = {
        {"--dri", "x"},        {"--seed", "seven"}, {"--scale", "0"},      {"--scale", "9"},
        {"--time-limit", "0"}, {"--dir"},           {"--headless=maybe"},
    };
    for (const std::vector<std::string>& args : cases) {
        HostOptions options;
        std::string error;
        EXPECT_FALSE(Parse(args, options, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

// Every option with its whole help, in lines that fit an 80-column terminal.
TEST(Launcher, HelpShowsEveryOptionInEightyColumns) {
    const std::string help = HelpText(kTextEdition);
    std::istringstream lines(help);
    std::string joined;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size(), 80u) << line;
        const size_t first = line.find_first_not_of(' ');
        // Wrapped lines are joined again without their indent, so a help text can be found whole
        // wherever it was broken.
        joined += (first == std::string::npos ? std::string() : line.substr(first)) + " ";
    }
    for (const HostOptionHelp& option : HostOptionHelpTable()) {
        std::string spelling(option.spelling);
        EXPECT_NE(joined.find(spelling), std::string::npos) << spelling;
        EXPECT_NE(joined.find(std::string(option.help)), std::string::npos) << spelling;
    }
}

TEST(Launcher, DocsShowTheSameHelpLines) {
    std::ifstream in(TN_SOURCE_DIR "/docs/hosts.md");
    ASSERT_TRUE(in) << "docs/hosts.md";
    const std::string doc(std::istreambuf_iterator<char>(in), {});
    for (const HostOptionHelp& option : HostOptionHelpTable()) {
        // The document is searched as it stands, so each help text must be on one line there.
        EXPECT_NE(doc.find("`" + std::string(option.spelling) + "`"), std::string::npos) << option.spelling;
        EXPECT_NE(doc.find(std::string(option.help)), std::string::npos) << option.spelling;
    }
}

}  // namespace
