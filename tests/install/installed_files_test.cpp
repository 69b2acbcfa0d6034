// What an installation carries besides the programs, checked on a real `cmake --install` of this
// build: the manual pages against the programs' own --help, rendered without a warning; the
// desktop entries, the AppStream file and the PNG icons as Debian's tools judge them; and the
// one version everywhere. A check whose tool is missing is skipped and says which.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/shell_command.h"

namespace {

namespace fs = std::filesystem;

using shell::Quoted;
using shell::Ran;
using shell::RunCommand;
using shell::Slurp;

// The shell's own command -v exits with 0 when it finds the tool. The name goes in unquoted, so it
// must be a plain word.
bool Have(const std::string& tool) { return RunCommand("command -v " + tool).code == 0; }

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops the newline and adds no empty line after a final one. Empty text gives an
    // empty vector, so callers that take the first line rely on there being output.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The page as plain text, one long line per paragraph and no hyphenation, so that a search
// finds every word as it was written.
std::string Rendered(const fs::path& page) {
    // -P-cbou hands the terminal driver the switches that leave out colour escapes, overstruck
    // bold and underlining, which would otherwise split the words being searched for. A failed run
    // is recorded as a failure, but the output so far is still returned.
    const Ran ran = RunCommand("groff -k -man -Tutf8 -rLL=250n -rHY=0 -P-cbou " + Quoted(page.string()));
    EXPECT_EQ(ran.code, 0) << page << ": " << ran.err;
    return ran.out;
}

// The long options a text names: "--dir", "--time-limit" ...
std::set<std::string> LongOptionsIn(const std::string& text) {
    std::set<std::string> names;
    // The first group wants the start of the text or a character that is neither a word character
    // nor a hyphen, so the dashes inside "a--b" don't count. The name is the second group and ends
    // at a space or "=": "--dir=X" gives "--dir".
    static const std::regex option(R"((^|[^\w-])(--[a-z][a-z0-9-]*))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it) {
        names.insert((*it)[2]);
    }
    return names;
}

std::string ProgramVersion() {
    const Ran ran = RunCommand(Quoted(TN15_EXE) + " --version");
    std::smatch m;
    static const std::regex version(R"(^tn15 (\S+) )");
    // The version is the word after "tn15", and a space must follow it. Output of another shape,
    // or none from a program that failed to start, gives an empty string, which callers have to
    // check for.
    return std::regex_search(ran.out, m, version) ? m[1].str() : "";
}

// Holds one installation that the tests read and do not change. SetUpTestSuite makes it before the
// first test and TearDownTestSuite deletes it after the last; SetUp runs before each test and
// fails it when the directory or the install step failed, so that the tests don't go on to report
// missing files.
class InstalledFiles : public ::testing::Test {
protected:
    // One installation for all the checks, into a prefix of its own.
    static void SetUpTestSuite() {
        std::string dir = (fs::temp_directory_path() / "tn_install_XXXXXX").string();
        // mkdtemp writes the final name over the X's in dir itself, so the condition must run
        // before dir is copied, as ?: guarantees. On failure the path stays empty, which SetUp
        // looks for.
        prefix_ = new fs::path(mkdtemp(dir.data()) ? dir : "");
        install_ = new Ran(RunCommand(Quoted(TN_CMAKE_COMMAND) + " --install " + Quoted(TN_BINARY_DIR) + " --prefix " +
                               Quoted(prefix_->string())));
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        // With the error code given, a failed removal doesn't throw out of the teardown.
        fs::remove_all(*prefix_, ec);
        delete prefix_;
        delete install_;
    }
    void SetUp() override {
        ASSERT_FALSE(prefix_->empty());
        ASSERT_EQ(install_->code, 0) << install_->out << install_->err;
    }

    static fs::path Prefix() { return *prefix_; }
    static fs::path Share() { return *prefix_ / "share"; }
    static fs::path ManPage(const std::string& name, int section) {
        // For "tn15" and section 6 this is share/man/man6/tn15.6, the page uncompressed.
        return Share() / "man" / ("man" + std::to_string(section)) / (name + "." + std::to_string(section));
    }

private:
    static inline fs::path* prefix_ = nullptr;
    static inline Ran* install_ = nullptr;
};

// Every option that a reader's --help lists is in its manual page with its argument, and the page
// names no option the program lacks; the text edition's program arguments are in its synopsis.
TEST_F(InstalledFiles, ReaderPagesShowEveryOptionOfTheirHelp) {
    if (!Have("groff")) GTEST_SKIP() << "groff missing (Debian package groff-base)";
    for (const auto& [exe, name] : {std::pair{TN15_EXE, "tn15"}, {TN15B_EXE, "tn15b"}}) {
        const Ran help = RunCommand(Quoted(exe) + " --help");
        ASSERT_EQ(help.code, 0) << name;
        const std::string page = Rendered(ManPage(name, 6));
        // Matches two spaces, the option, perhaps one argument in capitals, and at least two
        // spaces before the description. "  --dir DIR  text" captures "--dir DIR", so the page
        // must show the argument too, spelled the same.
        static const std::regex option_line(R"(^  (--[a-z][a-z0-9-]*(?: [A-Z]+)?)  )");
        std::set<std::string> help_names;
        for (const std::string& line : Lines(help.out)) {
            std::smatch m;
            if (!std::regex_search(line, m, option_line)) continue;
            const std::string spelling = m[1];
            // Without an argument find returns npos, and substr then keeps the whole spelling.
            help_names.insert(spelling.substr(0, spelling.find(' ')));
            EXPECT_NE(page.find(spelling), std::string::npos) << name << ".6 lacks " << spelling;
        }
        // Guards the loop above: if the help changed its layout and no line matched, the checks
        // there would pass without having compared anything.
        EXPECT_GE(help_names.size(), 10u) << name << " --help:\n" << help.out;
        for (const std::string& named : LongOptionsIn(page)) {
            EXPECT_TRUE(help_names.count(named)) << name << ".6 names " << named << ", which --help does not list";
        }
        const std::string usage = Lines(help.out).at(0);
        ASSERT_EQ(usage.rfind("Usage: ", 0), 0u) << usage;
        // 7 is the length of "Usage: ". The search needs the synopsis on one line, which the wide
        // line length in Rendered provides.
        EXPECT_NE(page.find(usage.substr(7)), std::string::npos) << name << ".6's synopsis is not \"" << usage << "\"";
    }
}

// tnpack's page has every command of its --help, each with that command's options, and names no
// option that neither the tool nor one of its commands has.
TEST_F(InstalledFiles, TnpackPageShowsEveryCommandAndItsOptions) {
    if (!Have("groff")) GTEST_SKIP() << "groff missing (Debian package groff-base)";
    const Ran help = RunCommand(Quoted(TNPACK_EXE) + " --help");
    ASSERT_EQ(help.code, 0);
    const std::vector<std::string> page = Lines(Rendered(ManPage("tnpack", 1)));

    std::vector<std::string> commands;
    bool in_commands = false;
    for (const std::string& line : Lines(help.out)) {
        // The flag stays set to the end of the help, so from the heading on each line of two
        // spaces, a lower-case word and two more spaces counts as a command.
        if (line == "Subcommands:") in_commands = true;
        std::smatch m;
        static const std::regex command_line(R"(^  ([a-z]+)  )");
        if (in_commands && std::regex_search(line, m, command_line)) commands.push_back(m[1]);
    }
    ASSERT_GE(commands.size(), 5u) << help.out;

    // A command's paragraph runs from its tag line in COMMANDS to the next tag line.
    auto paragraph_of = [&](const std::string& command) {
        std::string text;
        bool inside = false;
        for (const std::string& line : page) {
            // A tag line is indented by exactly seven columns, and the text below it by more. The
            // size test comes before line[7] is read, so shorter lines are not tags.
            const bool tag = line.rfind("       ", 0) == 0 && line.size() > 7 && line[7] != ' ';
            // The space after the name keeps one command from matching another that merely begins
            // with it: "list" accepts "list FILE" but not "listing".
            if (tag) inside = line.substr(7).rfind(command + " ", 0) == 0 || line.substr(7) == command;
            // A blank line fails the three-space test as well, so the collected text also stops
            // there.
            if (!tag && line.rfind("   ", 0) != 0) inside = false;  // a section heading
            if (inside) text += line + "\n";
        }
        return text;
    };

    // Starts with the tool's general options and gathers those of each command in the loop, so the
    // check for unknown names has to wait until all commands have been asked.
    std::set<std::string> known = LongOptionsIn(help.out);
    for (const std::string& command : commands) {
        const Ran own = RunCommand(Quoted(TNPACK_EXE) + " " + command + " --help");
        ASSERT_EQ(own.code, 0) << command;
        const std::string paragraph = paragraph_of(command);
        EXPECT_FALSE(paragraph.empty()) << "tnpack.1 has no paragraph for the command " << command;
        // The short form is optional and is followed by a comma without a space: "  -o,--output"
        // gives "-o" and "--output". Without a short form the first group is unmatched, which is
        // tested before it is used.
        static const std::regex option_line(R"(^  (?:(-[a-z]),)?(--[a-z][a-z0-9-]*))");
        for (const std::string& line : Lines(own.out)) {
            std::smatch m;
            if (!std::regex_search(line, m, option_line)) continue;
            const std::string long_name = m[2];
            known.insert(long_name);
            // --help is entered in the known names first, so the page may mention it, but a
            // command's paragraph doesn't have to.
            if (long_name == "--help") continue;
            EXPECT_NE(paragraph.find(long_name), std::string::npos) << "tnpack.1: " << command << " lacks " << long_name;
            if (m[1].matched) {
                EXPECT_NE(paragraph.find(m[1].str()), std::string::npos)
                    << "tnpack.1: " << command << " lacks " << m[1];
            }
        }
    }
    std::string whole;
    for (const std::string& line : page) whole += line + "\n";
    for (const std::string& named : LongOptionsIn(whole)) {
        EXPECT_TRUE(known.count(named)) << "tnpack.1 names " << named << ", which no --help lists";
    }
}

// groff with every warning on and man-db both render the pages without a word, and each page
// carries the programs' version.
TEST_F(InstalledFiles, PagesRenderCleanAndCarryTheVersion) {
    if (!Have("groff")) GTEST_SKIP() << "groff missing (Debian package groff-base)";
    const std::string version = ProgramVersion();
    // An empty version would make the later search for the name and version succeed on the name
    // alone.
    ASSERT_FALSE(version.empty());
    EXPECT_EQ(version, TN_VERSION);
    const bool have_man = Have("man");
    for (const auto& [name, section] : {std::pair{"tn15", 6}, {"tn15b", 6}, {"tnpack", 1}}) {
        const fs::path page = ManPage(name, section);
        ASSERT_TRUE(fs::is_regular_file(page)) << page;
        // -ww turns on all warnings and -z suppresses the formatted output. Warnings leave the
        // exit code at 0, so the error stream has to be compared as well.
        const Ran groff = RunCommand("groff -k -ww -man -Tutf8 -z " + Quoted(page.string()));
        EXPECT_EQ(groff.code, 0) << name;
        EXPECT_EQ(groff.err, "") << name;
        if (have_man) {
            // The fixed locale and width keep the result independent of the tester's terminal, and
            // -l reads this very file where a name would be looked up among the system's pages.
            const Ran man = RunCommand("LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l " + Quoted(page.string()));
            EXPECT_EQ(man.code, 0) << name;
            EXPECT_EQ(man.err, "") << name;
            EXPECT_NE(man.out.find("Tavir Nolke " + version), std::string::npos) << name;
        }
    }
    // Skipping comes last so that groff's checks have already run for all three pages.
    if (!have_man) GTEST_SKIP() << "man missing (Debian package man-db); groff's checks passed";
}

TEST_F(InstalledFiles, DesktopEntriesAreValidAndNameWhatIsInstalled) {
    if (!Have("desktop-file-validate")) GTEST_SKIP() << "desktop-file-validate missing (Debian package desktop-file-utils)";
    for (const char* edition : {"tn15", "tn15b"}) {
        const fs::path entry = Share() / "applications" / ("tavir-nolke-" + std::string(edition) + ".desktop");
        const Ran ran = RunCommand("desktop-file-validate " + Quoted(entry.string()));
        EXPECT_EQ(ran.code, 0) << entry;
        // The validator can print warnings and hints and still exit with 0, so both streams must
        // be empty.
        EXPECT_EQ(ran.out + ran.err, "") << entry;
        const std::string text = Slurp(entry);
        // The newlines on both sides pin the whole line; without the last one, "Exec=tn15" would
        // also be found in "Exec=tn15b".
        EXPECT_NE(text.find("\nExec=" + std::string(edition) + "\n"), std::string::npos) << entry;
        EXPECT_NE(text.find("\nIcon=tavir-nolke-" + std::string(edition) + "\n"), std::string::npos) << entry;
    }
}

TEST_F(InstalledFiles, MetainfoIsValidAndCarriesThisRelease) {
    if (!Have("appstreamcli")) GTEST_SKIP() << "appstreamcli missing (Debian package appstream)";
    const fs::path dir = Share() / "metainfo";
    ASSERT_TRUE(fs::is_directory(dir));
    std::vector<fs::path> files;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u);
    // --no-net keeps the result independent of a connection, and --no-color keeps escape codes
    // from coming before the "E:" and "W:" that are looked for at the start of a line.
    const Ran ran = RunCommand("appstreamcli validate --no-net --no-color " + Quoted(files[0].string()));
    EXPECT_EQ(ran.code, 0) << ran.out << ran.err;
    for (const std::string& line : Lines(ran.out + ran.err)) {
        EXPECT_TRUE(line.rfind("E:", 0) != 0 && line.rfind("W:", 0) != 0) << line;
    }
    const std::string text = Slurp(files[0]);
    EXPECT_NE(text.find("<release version=\"" + ProgramVersion() + "\""), std::string::npos);
    EXPECT_NE(text.find("<content_rating type=\"oars-1.1\">"), std::string::npos);
    EXPECT_NE(text.find("<caption>"), std::string::npos);
    std::smatch id;
    // The match refers into text, so text must outlive id. The first <id> in the file is the one
    // taken, and the file name must be that id plus ".metainfo.xml".
    ASSERT_TRUE(std::regex_search(text, id, std::regex("<id>([^<]+)</id>")));
    EXPECT_EQ(files[0].filename().string(), id[1].str() + ".metainfo.xml");
    for (const char* edition : {"tn15", "tn15b"}) {
        const std::string desktop_id = "tavir-nolke-" + std::string(edition) + ".desktop";
        EXPECT_NE(text.find("<launchable type=\"desktop-id\">" + desktop_id + "</launchable>"), std::string::npos);
        EXPECT_TRUE(fs::is_regular_file(Share() / "applications" / desktop_id)) << desktop_id;
    }
}

// The PNG icons are real PNGs of the size their folder says, beside the scalable SVG.
TEST_F(InstalledFiles, IconsAtEveryHicolorSize) {
    for (const char* edition : {"tn15", "tn15b"}) {
        const std::string name = "tavir-nolke-" + std::string(edition);
        EXPECT_TRUE(fs::is_regular_file(Share() / "icons/hicolor/scalable/apps" / (name + ".svg"))) << name;
        for (unsigned size : {16u, 32u, 48u, 64u, 128u, 256u}) {
            const std::string folder = std::to_string(size) + "x" + std::to_string(size);
            const std::string png = Slurp(Share() / "icons/hicolor" / folder / "apps" / (name + ".png"));
            // 24 bytes are the signature (8), the first chunk's length and type (4 each), and its
            // width and height (4 each). Stopping here on a shorter or missing file keeps be32
            // within the string.
            ASSERT_GE(png.size(), 24u) << name << " " << folder;
            EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n") << name << " " << folder;
            auto be32 = [&](size_t at) {
                // Each char goes through uint8_t first, since a signed one of 0x80 or more would
                // spread its sign over the higher bytes. The bytes 0, 0, 1, 0 give 256.
                return (unsigned(uint8_t(png[at])) << 24) | (unsigned(uint8_t(png[at + 1])) << 16) |
                       (unsigned(uint8_t(png[at + 2])) << 8) | unsigned(uint8_t(png[at + 3]));
            };
            EXPECT_EQ(be32(16), size) << name << " " << folder;
            EXPECT_EQ(be32(20), size) << name << " " << folder;
        }
    }
}

}  // namespace
