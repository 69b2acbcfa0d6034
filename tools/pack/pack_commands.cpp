/*
 * Puts the build, list, extract and check commands on the command line and runs them. Parsing
 * fills one shared Options, and the callback of the chosen subcommand passes it to its Run
 * function, whose result goes into the caller's `exit_code`: 0 for success, 1 for failure. Results
 * go to standard output; notes, faults and errors go to standard error.
 */
#include "tools/pack/pack_commands.h"

#include <iostream>
#include <memory>

#include "host/output/shown_text.h"
#include "tools/pack/member_checks.h"
#include "tools/pack/pack_build.h"
#include "tools/pack/pack_extract.h"
#include "tools/pack/pack_report.h"

namespace {

// Shared by the four subcommands: `pack_path` serves list, extract and check, while `output` is a
// pack file for build and a folder for extract.
struct Options {
    std::string source_folder;
    std::string pack_path;
    std::string output;
    bool quiet = false;
    bool plain_punctuation = false;
    // The same 50 is given to CLI11 as the default of --max-faults; keep the two equal.
    std::size_t max_faults = 50;
};

// Returns the exit code so that a caller can print its reason and leave in one statement.
int Fail(const std::string& message) {
    std::cerr << "tnpack: " << ShownText(message) << "\n";
    return 1;
}

int RunBuild(const Options& o, const MemberHooks& hooks) {
    BuildOutput out;
    std::string error;
    // The braces fill BuildOptions by position, so a new field placed before `plain_punctuation`
    // there would receive this flag.
    const bool built = BuildPackFromFolder(o.source_folder, hooks, out, error, {o.plain_punctuation});
    if (!o.quiet)
        for (const std::string& note : out.notes) std::cerr << "tnpack: note: " << ShownText(note) << "\n";
    if (!built) {
        // No faults means the build stopped on the manifest as a whole or while putting the pack
        // together, and `error` is all there is to print. Faults are printed even with --quiet,
        // which silences only the notes and the closing summary.
        if (out.faults.empty()) return Fail(error);
        for (const std::string& line : FaultReport(out.faults, o.max_faults))
            std::cerr << "tnpack: " << ShownText(line) << "\n";
        return 1;
    }
    // The output file is first touched here, after a complete build, so a failed build leaves an
    // earlier pack as it was.
    if (!WriteFileBytes(o.output, out.pack, error)) return Fail(error);
    if (!o.quiet) {
        std::cout << o.output << ": " << out.members.size() << " members, " << out.pack.size()
                  << " bytes\n";
    }
    return 0;
}

int RunList(const Options& o) {
    PackOnDisk pack;
    std::string error;
    if (!OpenPackOnDisk(o.pack_path, pack, error)) return Fail(error);
    std::cout << "  #  name               offset      size  what\n";
    std::vector<uint8_t> bytes;
    // Members are numbered from 1, and `count` itself is the last number.
    for (uint16_t i = 1; i <= pack.directory.count; ++i) {
        // Plain data is listed by its size alone: nothing of it needs to be read.
        bytes.clear();
        // The buffer is emptied for each member, so a raw one reaches ListLine with no bytes
        // instead of those of the member before it. A member that cannot be read ends the list
        // with an error, after the lines already printed.
        if (KindByName(AsView(pack.directory.entries[i].name)) != MemberKind::Raw &&
            !ReadPackMember(pack, i, bytes, error))
            return Fail(o.pack_path + ": " + error);
        std::cout << ListLine(pack.directory, i, bytes) << "\n";
    }
    return 0;
}

int RunExtract(const Options& o, const MemberHooks& hooks) {
    PackOnDisk pack;
    std::string error;
    // Extraction starts only if the pack opened, and whichever step fails has left its reason in
    // `error`.
    if (!OpenPackOnDisk(o.pack_path, pack, error) ||
        !ExtractPack(pack.directory, MemberReaderOf(pack), o.output, hooks, error))
        return Fail(error);
    std::cout << o.output << ": " << pack.directory.count << " members\n";
    return 0;
}

int RunCheck(const Options& o) {
    PackOnDisk pack;
    std::string error;
    CheckReport report;
    if (!OpenPackOnDisk(o.pack_path, pack, error)) return Fail(error);
    if (!CheckPack(pack.directory, MemberReaderOf(pack), report, error)) return Fail(o.pack_path + ": " + error);
    for (const std::string& m : report.missing) std::cout << "missing: " << m << "\n";
    for (const std::string& p : report.problems) std::cout << "problem: " << p << "\n";
    for (const std::string& w : report.warnings) std::cout << "warning: " << w << "\n";
    // Warnings are printed but do not count: a pack with warnings alone still passes with exit
    // code 0. One missing member or one problem is enough for 1.
    if (report.missing.empty() && report.problems.empty()) {
        std::cout << o.pack_path << ": every member the programs name is there and readable\n";
        return 0;
    }
    std::cout << report.missing.size() << " missing, " << report.problems.size() << " problems\n";
    return 1;
}

}  // namespace

// The callbacks run during parsing, after this function has returned. They hold `hooks` and
// `exit_code` by reference, so both must live until parsing is over.
void AddPackCommands(CLI::App& app, const MemberHooks& hooks, int& exit_code) {
    // Each callback keeps its own copy of this pointer, which keeps the options alive, and reads
    // the values when it runs, not when it is registered.
    auto options = std::make_shared<Options>();

    CLI::App* build = app.add_subcommand("build", "Build a pack from an issue's sources (SRC_DIR/manifest.txt)");
    build->add_option("SRC_DIR", options->source_folder, "Folder holding manifest.txt and the sources")
        ->required()
        ->check(CLI::ExistingDirectory);
    build->add_option("-o,--output", options->output, "Pack to write")->required();
    build->add_flag("-q,--quiet", options->quiet, "Print nothing but errors");
    build->add_flag("--plain-punctuation", options->plain_punctuation,
                    "Write the articles' typographic quotes, dashes, ellipses, bullets and no-break "
                    "spaces as plain ASCII (each counted in a note)");
    // 0 is allowed and leaves the count of faults not shown and the totals by kind.
    build->add_option("--max-faults", options->max_faults,
                      "Print at most this many faults (all are counted)")
        ->default_val(50)
        ->check(CLI::NonNegativeNumber);
    build->callback([options, &hooks, &exit_code] { exit_code = RunBuild(*options, hooks); });

    CLI::App* list = app.add_subcommand("list", "List a pack's members: number, name, offset, size, what it is");
    list->add_option("PACK", options->pack_path, "Pack file (TN15.DAT)")->required();
    list->callback([options, &exit_code] { exit_code = RunList(*options); });

    CLI::App* extract = app.add_subcommand(
        "extract", "Unpack every member, with a manifest that builds the same pack again; "
                   "articles also as UTF-8 text, pictures also as PNG");
    extract->add_option("PACK", options->pack_path, "Pack file (TN15.DAT)")->required();
    extract->add_option("-o,--output", options->output, "Folder to write into")->required();
    extract->callback([options, &hooks, &exit_code] { exit_code = RunExtract(*options, hooks); });

    CLI::App* check = app.add_subcommand(
        "check", "List the members the programs name that the pack lacks or could not read");
    check->add_option("PACK", options->pack_path, "Pack file (TN15.DAT)")->required();
    check->callback([options, &exit_code] { exit_code = RunCheck(*options); });
}
