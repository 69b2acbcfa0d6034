#include "host/launcher.h"

#include <CLI/CLI.hpp>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "host/headless/headless.h"
#include "host/terminal/terminal.h"
#include "host/text_dump.h"
#include "host/user_dir.h"
#include "host/window/window.h"

namespace fs = std::filesystem;

namespace {

constexpr int kExitUsage = 2;
constexpr int kExitTimedOut = 124;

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

// A headless run leaves in order on the first SIGINT, SIGTERM or SIGHUP (a closed terminal or
// SSH session); a second one ends the process.
constexpr int kLeaveSignals[] = {SIGINT, SIGTERM, SIGHUP};
std::atomic<bool> g_leave_signal{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void OnLeaveSignal(int) {
    g_leave_signal.store(true);
    for (int sig : kLeaveSignals) signal(sig, SIG_DFL);
}

void CatchLeaveSignals() {
    struct sigaction action {};
    action.sa_handler = OnLeaveSignal;
    sigemptyset(&action.sa_mask);
    for (int sig : kLeaveSignals) sigaction(sig, &action, nullptr);
}

// The window host leaves in order on SDL's quit event, which SDL raises for SIGINT and SIGTERM;
// a hang-up is passed on as SIGTERM so that it leaves in order too.
void OnHangUpInWindow(int) { raise(SIGTERM); }

void PassHangUpAsTerminate() {
    struct sigaction action {};
    action.sa_handler = OnHangUpInWindow;
    sigemptyset(&action.sa_mask);
    sigaction(SIGHUP, &action, nullptr);
}

std::string Help(std::string_view name) {
    for (const HostOptionHelp& option : kHostOptions) {
        const std::string_view spelling = option.spelling;
        if (spelling.substr(0, spelling.find(' ')) == name) return std::string(option.help);
    }
    return {};
}

void Complain(const ProgramInfo& info, const std::string& line) {
    std::cerr << info.name << ": " << line << '\n';
}

// The installed pack: beside the program (bin/../share/tavir-nolke) when the installation was
// moved to another prefix, else where the build put it.
std::string InstalledDataDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path beside = exe.parent_path().parent_path() / "share" / "tavir-nolke";
        if (fs::is_regular_file(beside / kPackFileName, ec)) return beside.string();
    }
    return TN_INSTALLED_DATA_DIR;
}

std::string ProgramDirectory(const HostOptions& options, const ProgramInfo& info, bool& ok) {
    ok = true;
    if (!options.dir.empty()) {
        std::error_code ec;
        if (!fs::is_directory(options.dir, ec)) {
            Complain(info, "--dir " + options.dir + ": no such directory");
            ok = false;
        }
        return options.dir;
    }
    if (!info.per_user_dir) return ".";
    const ProgramDir choice = ChooseProgramDir(".", std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (choice.per_user) {
        std::string error;
        if (!PreparePerUserDir(choice.dir, InstalledDataDir(), error)) {
            Complain(info, error + " (choose a directory with --dir)");
            ok = false;
        }
    }
    return choice.dir;
}

// A program that ends in text mode leaves its last screen on the console, as DOS does; a run
// stopped at its time limit has not ended.
void PrintLastScreen(Machine& m, const RunOutcome& outcome) {
    if (outcome.timed_out) return;
    const Frame frame = CaptureFrame(m);
    if (frame.kind == FrameKind::Text) std::cout << ConsoleText(frame) << std::flush;
}

int Finish(const ProgramInfo& info, const RunOutcome& outcome, const std::string& host_error,
           const MachineConfig& config) {
    for (const std::string& line : outcome.unsaved_files) Complain(info, line);
    if (outcome.timed_out) {
        Complain(info, "stopped: the run reached its time limit of " + std::to_string(config.time_limit_ms) +
                           " ms of machine time");
        return kExitTimedOut;
    }
    if (!host_error.empty()) {
        Complain(info, host_error);
        return kExitUsage;
    }
    if (!outcome.reason.empty()) Complain(info, outcome.reason);
    return outcome.exit_code;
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
    for (const HostOptionHelp& option : kHostOptions) {
        std::string spelling(option.spelling);
        spelling.resize(std::max<size_t>(spelling.size(), 21), ' ');
        text += "  " + spelling + "  " + std::string(option.help) + "\n";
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
    app.set_help_flag();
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
    options.seed_set = seed->count() > 0;
    if (!options.script.empty()) options.headless = true;
    for (const std::string& arg : app.remaining()) {
        if (arg.starts_with("--") && arg != "--") {
            error = "unknown option " + arg;
            return false;
        }
        if (arg != "--") options.program_args.push_back(arg);
    }
    return true;
}

int LaunchProgram(int argc, char** argv, const ProgramInfo& info) {
    HostOptions options;
    std::string error;
    if (!ParseHostOptions(argc, argv, info, options, error)) {
        Complain(info, error);
        std::cerr << "Run '" << info.name << " --help' for the options.\n";
        return kExitUsage;
    }
    if (options.help) {
        std::cout << HelpText(info);
        return 0;
    }
    if (options.version) {
        std::cout << VersionText(info);
        return 0;
    }
    if (options.terminal && !info.text_edition) {
        Complain(info, "--terminal is for the text edition tn15b");
        return kExitUsage;
    }
    if (options.terminal && options.headless) {
        Complain(info, "--terminal and --headless exclude each other");
        return kExitUsage;
    }
    if (!options.opl_log.empty() && !options.headless) {
        Complain(info, "--opl-log needs --headless for now (the window's sound takes the register writes)");
        return kExitUsage;
    }
    if (!options.wav.empty() && !options.headless) {
        Complain(info, "--wav needs --headless");
        return kExitUsage;
    }
    if (!options.final_textdump.empty() && !options.headless) {
        Complain(info, "--final-textdump needs --headless");
        return kExitUsage;
    }

    if (!options.shots.empty()) {
        std::error_code ec;
        fs::create_directories(options.shots, ec);
        if (!fs::is_directory(options.shots, ec)) {
            Complain(info, "--shots " + options.shots + ": cannot create the directory");
            return kExitUsage;
        }
    }

    MachineConfig config;
    if (!options.machine.empty() && !ParseMachineVariants(options.machine, config, error)) {
        Complain(info, "--machine: " + error);
        return kExitUsage;
    }
    config.seed_set = options.seed_set;
    config.seed = options.seed;
    bool dir_ok = false;
    config.dir = ProgramDirectory(options, info, dir_ok);
    if (!dir_ok) return kExitUsage;
    config.virtual_clock = options.headless;
    config.time_limit_ms = options.headless ? options.time_limit_ms : 0;

    if (options.headless) {
        HeadlessOptions headless;
        if (!options.script.empty()) {
            ScriptError script_error;
            if (!LoadScript(options.script, headless.script, script_error)) {
                Complain(info, options.script + (script_error.line ? ":" + std::to_string(script_error.line) : "") +
                                   ": " + script_error.message);
                return kExitUsage;
            }
        }
        const std::string script_dir = fs::path(options.script).parent_path().string();
        headless.capture_dir = !options.shots.empty() ? options.shots : !script_dir.empty() ? script_dir : ".";
        headless.opl_log_path = options.opl_log;
        headless.wav_path = options.wav;
        headless.final_textdump_path = options.final_textdump;
        headless.leave_signal = &g_leave_signal;
        CatchLeaveSignals();
        MachinePtr machine = CreateMachine(config);
        const HeadlessResult result = RunHeadless(*machine, info.main, options.program_args, headless);
        if (!result.ran) {
            Complain(info, result.error);
            return kExitUsage;
        }
        PrintLastScreen(*machine, result.outcome);
        return Finish(info, result.outcome, result.error, config);
    }

    if (options.terminal) {
        TerminalOptions terminal;
        terminal.program_name = std::string(info.name);
        terminal.mono = config.mono;
        terminal.mouse = config.mouse;
        terminal.depth = TerminalColourDepth(std::getenv("COLORTERM"));
        MachinePtr machine = CreateMachine(config);
        const TerminalResult result = RunTerminal(*machine, info.main, options.program_args, terminal);
        if (!result.ran) {
            Complain(info, result.error);
            return kExitUsage;
        }
        PrintLastScreen(*machine, result.outcome);
        return Finish(info, result.outcome, {}, config);
    }

    WindowOptions window;
    window.program_name = std::string(info.name);
    window.title = std::string(info.title.empty() ? info.name : info.title);
    window.scale = options.scale;
    window.fullscreen = options.fullscreen;
    window.shots_dir = !options.shots.empty() ? options.shots : config.dir;
    PassHangUpAsTerminate();
    MachinePtr machine = CreateMachine(config);
    const WindowResult result = RunWindow(*machine, info.main, options.program_args, window);
    if (!result.ran) {
        Complain(info, result.error);
        return kExitUsage;
    }
    PrintLastScreen(*machine, result.outcome);
    return Finish(info, result.outcome, result.error, config);
}
