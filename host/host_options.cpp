/*
 * Turns the command line into HostOptions, rejects combinations that do not fit together and
 * derives the machine's clock, seed and time limit. ParseHostOptions has to run first, because it
 * also sets `headless` and `seed_set`, which the later steps read. CheckHostOptions and
 * MachineConfigFor come after the launcher has dealt with --help and --version, so those two work
 * even beside options that clash. The help texts live in one table, used both for the printed help
 * and for the registration with CLI11.
 */
#include "host/host_options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <vector>

namespace {

// The part of a spelling before its first blank is the key that Help looks up. A new option needs
// a row here and a registration in ParseHostOptions; a name without a row gets an empty help text
// there.
constexpr HostOptionHelp kHostOptions[] = {
    {"--dir DIR", "the program's directory: pack, settings, bookmarks, saved articles (default: the current one when it holds TN15.DAT, else the per-user one)"},
    {"--headless", "no window and no sound; the virtual clock, as fast as the program runs"},
    {"--script FILE", "scripted input and captures for a headless run (implies --headless)"},
    {"--terminal", "show the text edition in this terminal (tn15b only)"},
    {"--machine LIST", "machine variants, comma-separated: no-mouse, no-vesa, no-adlib, mono, font=437, vram=KB, gran=KB, heap=KB, disk=KB"},
    {"--seed N", "seed of the program's random generator (default: from the clock)"},
    {"--opl-log FILE", "write the OPL2 register writes as text lines \"time_us reg value time_ns\""},
    {"--wav FILE", "record the sound (music and speaker) of a headless run as a 16-bit mono WAV file"},
    {"--final-textdump FILE", "write the text screen a headless run ends with as a text dump (format in script.md)"},
    {"--scale N", "window size in steps of 640x480, 1 to 8 and at most what fits the screen (default: as large as fits, at most 2)"},
    {"--fullscreen", "start in full screen (Alt+Enter toggles)"},
    {"--shots DIR", "where F12 screenshots and the script's relative capture names go"},
    {"--time-limit MS", "end a headless run after MS milliseconds of machine time (default 600000)"},
    {"--help", "show the options and leave"},
    {"--version", "show the program's version and leave"},
};

// Words of `text` in lines of at most `width` columns (a longer word stands alone).
std::vector<std::string> Wrapped(std::string_view text, size_t width) {
    // Starts with one empty line so that back() is valid from the first word on; an empty text
    // gives that one empty line.
    std::vector<std::string> lines(1);
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t end = std::min(text.find(' ', pos), text.size());
        const std::string_view word = text.substr(pos, end - pos);
        // The 1 is the blank that would join the word on. At width 55 a line of 50 takes a word of
        // 4, while a word of 5 would make 56 and opens a new line.
        if (!lines.back().empty() && lines.back().size() + 1 + word.size() > width) lines.emplace_back();
        if (!lines.back().empty()) lines.back() += ' ';
        lines.back() += word;
        pos = end + 1;
    }
    return lines;
}

std::string Help(std::string_view name) {
    for (const HostOptionHelp& option : kHostOptions) {
        const std::string_view spelling = option.spelling;
        // A flag such as "--headless" has no blank: find gives npos and substr then takes the
        // whole spelling.
        if (spelling.substr(0, spelling.find(' ')) == name) return std::string(option.help);
    }
    return {};
}

}  // namespace

std::span<const HostOptionHelp> HostOptionHelpTable() { return kHostOptions; }

std::string VersionText(const ProgramInfo& info) {
    return std::string(info.name) + " " TN_VERSION " (Tavir Nolke XV.)\n";
}

std::string HelpText(const ProgramInfo& info) {
    std::string text = "Usage: " + std::string(info.name) + " [options]";
    if (info.text_edition) text += " [M|S|V|N|1|2|3|4 ...]";
    text += "\n\nOptions:\n";
    // Each help in lines that fit 80 columns, beside its option or under the one before.
    constexpr size_t kSpellingWidth = 21, kHelpColumn = 2 + kSpellingWidth + 2, kColumns = 80;
    for (const HostOptionHelp& option : kHostOptions) {
        std::string spelling(option.spelling);
        // Pads to 21 columns, exactly the length of "--final-textdump FILE"; the max keeps a
        // longer spelling from being cut. The help starts after 25 columns, which leaves 55 of the
        // 80.
        spelling.resize(std::max(spelling.size(), kSpellingWidth), ' ');
        std::string lead = "  " + spelling + "  ";
        for (const std::string& line : Wrapped(option.help, kColumns - kHelpColumn)) {
            text += lead + line + "\n";
            lead.assign(kHelpColumn, ' ');
        }
    }
    if (info.text_edition) {
        text += "\nOther arguments go to the program: M monochrome, S colour, V VGA, N no VGA,\n"
                "1-4 character set; they count only while TN15B.CFG is missing.\n";
    }
    return text;
}

bool ParseHostOptions(int argc, char** argv, const ProgramInfo& info, HostOptions& options,
                      std::string& error) {
    CLI::App app{std::string(info.name)};
    // Removes CLI11's built-in help flag, which would end the parse with an exception; --help is
    // an ordinary flag below, and the launcher prints the text.
    app.set_help_flag();
    // Words that no option takes are collected for remaining() instead of failing the parse; the
    // loop at the end sorts them.
    app.allow_extras();
    app.add_option("--dir", options.dir, Help("--dir"));
    app.add_flag("--headless", options.headless, Help("--headless"));
    app.add_option("--script", options.script, Help("--script"));
    app.add_flag("--terminal", options.terminal, Help("--terminal"));
    app.add_option("--machine", options.machine, Help("--machine"));
    CLI::Option* seed = app.add_option("--seed", options.seed, Help("--seed"));
    app.add_option("--opl-log", options.opl_log, Help("--opl-log"));
    app.add_option("--wav", options.wav, Help("--wav"));
    app.add_option("--final-textdump", options.final_textdump, Help("--final-textdump"));
    // The check applies only to a value that was given, so the default 0 stands although the range
    // begins at 1.
    app.add_option("--scale", options.scale, Help("--scale"))->check(CLI::Range(1, 8));
    app.add_flag("--fullscreen", options.fullscreen, Help("--fullscreen"));
    app.add_option("--shots", options.shots, Help("--shots"));
    app.add_option("--time-limit", options.time_limit_ms, Help("--time-limit"))->check(CLI::Range(1u, 86'400'000u));
    app.add_flag("--help", options.help, Help("--help"));
    app.add_flag("--version", options.version, Help("--version"));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        error = e.what();
        return false;
    }
    // Both `--seed 0` and no --seed leave `seed` at 0; only the count tells them apart.
    options.seed_set = seed->count() > 0;
    // Must happen before CheckHostOptions: `--script a --wav b` then passes without --headless,
    // and --script with --terminal is refused.
    if (!options.script.empty()) options.headless = true;
    for (const std::string& arg : app.remaining()) {
        // `M` or `-x` goes on to the program in its given order, and a bare `--` is dropped.
        if (arg.starts_with("--") && arg != "--") {
            error = "unknown option " + arg;
            return false;
        }
        if (arg != "--") options.program_args.push_back(arg);
    }
    return true;
}

// The first clash found is the one reported, and `error` is written only on failure.
bool CheckHostOptions(const HostOptions& options, const ProgramInfo& info, std::string& error) {
    if (options.terminal && !info.text_edition) {
        error = "--terminal is for the text edition tn15b";
    } else if (options.terminal && options.headless) {
        error = "--terminal and --headless exclude each other";
    } else if (!options.opl_log.empty() && !options.headless) {
        error = "--opl-log needs --headless for now (the window's sound takes the register writes)";
    } else if (!options.wav.empty() && !options.headless) {
        error = "--wav needs --headless";
    } else if (!options.final_textdump.empty() && !options.headless) {
        error = "--final-textdump needs --headless";
    } else {
        return true;
    }
    return false;
}

bool MachineConfigFor(const HostOptions& options, MachineConfig& config, std::string& error) {
    if (!options.machine.empty() && !ParseMachineVariants(options.machine, config, error)) {
        error = "--machine: " + error;
        return false;
    }
    config.seed_set = options.seed_set;
    config.seed = options.seed;
    config.virtual_clock = options.headless;
    // The default limit of 600000 ms counts for headless runs alone; a window or terminal run gets
    // 0 whatever --time-limit says.
    config.time_limit_ms = options.headless ? options.time_limit_ms : 0;
    return true;
}
