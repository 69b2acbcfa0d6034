// The browser edition's entry: the page passes the host options it has (--dir, --seed,
// --machine) and the program's own arguments, parsed as every launcher parses them; the program
// runs in the web host.
#include <iostream>
#include <string>

#include "host/launcher.h"
#include "host/run_end.h"
#include "host/web/web_host.h"

namespace {

// What a page has no use for: the page itself is the window, and there is no terminal or script.
bool UsableInThePage(const HostOptions& o, std::string& error) {
    const char* option = o.headless ? "--headless" : o.terminal ? "--terminal" : !o.script.empty() ? "--script"
                       : !o.opl_log.empty() ? "--opl-log" : !o.wav.empty() ? "--wav"
                       : !o.final_textdump.empty() ? "--final-textdump" : !o.shots.empty() ? "--shots"
                       : o.scale != 0 ? "--scale" : o.fullscreen ? "--fullscreen" : nullptr;
    if (option) error = std::string(option) + " is not available in the browser edition";
    return option == nullptr;
}

}  // namespace

int LaunchProgram(int argc, char** argv, const ProgramInfo& info) {
    HostOptions options;
    MachineConfig config;
    std::string error;
    if (!ParseHostOptions(argc, argv, info, options, error) || !UsableInThePage(options, error) ||
        !MachineConfigFor(options, config, error)) {
        std::cerr << info.name << ": " << error << '\n';
        return kExitUsage;
    }
    config.dir = options.dir;
    config.on_note = [&info](const std::string& line) { std::cerr << info.name << ": " << line << '\n'; };
    MachinePtr machine = CreateMachine(config);
    // The page keeps showing the last screen itself.
    return EndRun(info, *machine, RunWeb(*machine, info.main, options.program_args), config, false);
}
