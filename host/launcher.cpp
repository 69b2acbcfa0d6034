#include "host/launcher.h"

#include <CLI/CLI.hpp>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "host/folder_lock.h"
#include "host/headless/headless.h"
#include "host/run_end.h"
#include "host/output/shown_text.h"
#include "host/terminal/terminal.h"
#include "host/user_dir.h"
#include "host/window/window.h"

namespace fs = std::filesystem;

namespace {

// A headless run leaves in order on the first SIGINT, SIGTERM or SIGHUP (a closed terminal or
// SSH session); a second one ends the process.
constexpr int kLeaveSignals[] = {SIGINT, SIGTERM, SIGHUP};
// At namespace scope because a signal handler gets no context argument. It has to be lock-free, as
// a handler could otherwise wait for a lock that the interrupted code holds.
std::atomic<bool> g_leave_signal{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void OnLeaveSignal(int) {
    g_leave_signal.store(true);
    // All three are reset, not just the one that arrived, so that SIGINT followed by SIGTERM ends
    // the process too.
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

// Lines may carry what came from outside (a script's words, a file name): shown escaped.
void Complain(const ProgramInfo& info, const std::string& line) {
    std::cerr << info.name << ": " << ShownText(line) << '\n';
}

std::string InstalledDataDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return FindInstalledDataDir(ec ? std::string() : exe.string(), TN_INSTALLED_DATA_DIR);
}

// Picks the directory the program works in: --dir first, then the current directory for programs
// without a per-user one, else what ChooseProgramDir decides. A path is returned even on failure,
// so the caller must look at `ok` before using it.
std::string ProgramDirectory(const HostOptions& options, const ProgramInfo& info, bool& ok) {
    ok = true;
    if (!options.dir.empty()) {
        std::error_code ec;
        // A directory named with --dir must already exist; unlike the one for --shots it is not
        // created.
        if (!fs::is_directory(options.dir, ec)) {
            Complain(info, "--dir " + options.dir + ": no such directory");
            ok = false;
        }
        return options.dir;
    }
    if (!info.per_user_dir) return ".";
    const ProgramDir choice = ChooseProgramDir(".", std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    // The current directory is used as it stands; a per-user one is prepared first, with the
    // installed pack's location at hand.
    if (choice.per_user) {
        std::string error;
        if (!PreparePerUserDir(choice.dir, InstalledDataDir(), error)) {
            Complain(info, error + " (choose a directory with --dir)");
            ok = false;
        }
    }
    return choice.dir;
}

}  // namespace

int LaunchProgram(int argc, char** argv, const ProgramInfo& info) {
    // An output whose reader went away (a FIFO, a pipe to a player) fails as a write, so that the
    // run still ends in order and saves what it saves; it does not end the process unasked.
    signal(SIGPIPE, SIG_IGN);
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
    MachineConfig config;
    if (!CheckHostOptions(options, info, error) || !MachineConfigFor(options, config, error)) {
        Complain(info, error);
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
    bool dir_ok = false;
    config.dir = ProgramDirectory(options, info, dir_ok);
    if (!dir_ok) return kExitUsage;
    // The terminal's screen would hide a line written while it runs: its notes wait for the end.
    if (!options.terminal) config.on_note = [&info](const std::string& line) { Complain(info, line); };

    FolderLock lock;
    const bool folder_in_use = LockFolder(config.dir, info.name, lock) == FolderLockResult::InUse;
    if (folder_in_use) {
        for (std::string_view name : info.settings_files) config.kept_names.emplace_back(name);
        std::error_code ec;
        std::string folder = fs::absolute(config.dir, ec).lexically_normal().string();
        if (ec) folder = config.dir;
        if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        Complain(info, "the folder " + folder + " is in use by another " +
                           std::string(info.name) + ": this one runs without saving its settings and bookmarks");
    }

    HeadlessOptions headless;
    if (options.headless && !options.script.empty()) {
        ScriptError script_error;
        if (!LoadScript(options.script, headless.script, script_error)) {
            Complain(info, options.script + (script_error.line ? ":" + std::to_string(script_error.line) : "") +
                               ": " + script_error.message);
            return kExitUsage;
        }
    }

    MachinePtr machine;
    HostResult result;
    if (options.headless) {
        const std::string script_dir = fs::path(options.script).parent_path().string();
        headless.capture_dir = !options.shots.empty() ? options.shots : !script_dir.empty() ? script_dir : ".";
        headless.opl_log_path = options.opl_log;
        headless.wav_path = options.wav;
        headless.final_textdump_path = options.final_textdump;
        headless.leave_signal = &g_leave_signal;
        CatchLeaveSignals();
        machine = CreateMachine(config);
        result = RunHeadless(*machine, info.main, options.program_args, headless);
    } else if (options.terminal) {
        TerminalOptions terminal;
        terminal.program_name = std::string(info.name);
        terminal.mono = config.mono;
        terminal.mouse = config.mouse;
        terminal.depth = TerminalColourDepth(std::getenv("COLORTERM"));
        machine = CreateMachine(config);
        result = RunTerminal(*machine, info.main, options.program_args, terminal);
    } else {
        WindowOptions window;
        window.program_name = std::string(info.name);
        window.title = std::string(info.title.empty() ? info.name : info.title);
        if (folder_in_use) window.title += " - folder in use by another " + std::string(info.name) + ", settings not saved";
        window.scale = options.scale;
        window.fullscreen = options.fullscreen;
        window.shots_dir = !options.shots.empty() ? options.shots : config.dir;
        PassHangUpAsTerminate();
        machine = CreateMachine(config);
        result = RunWindow(*machine, info.main, options.program_args, window);
    }
    return EndRun(info, *machine, result, config);
}
