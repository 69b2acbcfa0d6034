// The host options every program takes, all spelled --name and never seen by the program: their
// one table (parsing, --help and docs/hosts.md), and the checks between them. The native and the
// browser launchers both parse with this unit.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "machine/host_api.h"

struct ProgramInfo {
    std::string_view name;       // "tn15", "tn15b": messages, screenshot names
    std::string_view title = {}; // the window's title; empty: the name
    ProgramMain main = nullptr;
    bool text_edition = false;   // may run in a terminal; takes one-letter arguments
    bool per_user_dir = true;    // without --dir and a pack here, run in the per-user directory
    // The files it writes back on its way out (settings, bookmarks): a second instance in the
    // same folder leaves them to the first.
    std::span<const std::string_view> settings_files = {};
};

struct HostOptions {
    std::string dir;              // empty: not given
    bool headless = false;
    std::string script;
    bool terminal = false;
    std::string machine;
    bool seed_set = false;
    uint32_t seed = 0;
    std::string opl_log;
    std::string wav;
    std::string final_textdump;
    int scale = 0;
    bool fullscreen = false;
    std::string shots;
    uint32_t time_limit_ms = 600'000;
    bool help = false;
    bool version = false;
    std::vector<std::string> program_args;  // everything that is not a host option, in order
};

// False with a one-line `error` for an unknown or malformed option.
bool ParseHostOptions(int argc, char** argv, const ProgramInfo& info, HostOptions& options,
                      std::string& error);

struct HostOptionHelp {
    std::string_view spelling;  // "--dir DIR"
    std::string_view help;      // the one line --help and docs/hosts.md show
};
std::span<const HostOptionHelp> HostOptionHelpTable();
std::string HelpText(const ProgramInfo& info);
// "tn15 15.0 (Tavir Nolke XV.)" and a newline.
std::string VersionText(const ProgramInfo& info);

// The option combinations that make no sense (--terminal for tn15, --wav without --headless, ...),
// and the machine the options ask for (--machine, --seed, the clock). False with a one-line
// `error`; `config.dir` is left to the launcher.
bool CheckHostOptions(const HostOptions& options, const ProgramInfo& info, std::string& error);
bool MachineConfigFor(const HostOptions& options, MachineConfig& config, std::string& error);

constexpr int kExitUsage = 2;       // wrong options, a failed script, no window or terminal
constexpr int kExitTimedOut = 124;  // a headless run reached its time limit
