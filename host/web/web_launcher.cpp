// The browser edition's entry: the page passes the host options it has (--dir, --seed,
// --machine) and the program's own arguments; the program runs in the web host.
#include <charconv>
#include <iostream>
#include <string>
#include <vector>

#include "host/launcher.h"
#include "host/web/web_host.h"

// Sorts the arguments into machine settings and the program's own arguments, then creates the
// machine and runs the program on it to its end. A bad option returns 2 before any machine exists;
// otherwise the result is the program's exit code, after its unsaved files and any reason for the
// end have gone to stderr.
int LaunchProgram(int argc, char** argv, const ProgramInfo& info) {
    MachineConfig config;
    config.virtual_clock = false;
    std::vector<std::string> program_args;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that stands last has no value, so it falls through to the unknown option
        // message.
        const bool has_value = i + 1 < argc;
        std::string error;
        if (arg == "--dir" && has_value) {
            config.dir = argv[++i];
        } else if (arg == "--seed" && has_value) {
            const std::string_view value = argv[++i];
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), config.seed);
            // from_chars stops at the first character that is no digit: "12x" parses as 12 with
            // end at the x, so the second test refuses it.
            if (ec != std::errc() || end != value.data() + value.size()) {
                std::cerr << info.name << ": --seed takes a number\n";
                return 2;
            }
            config.seed_set = true;
        } else if (arg == "--machine" && has_value) {
            if (!ParseMachineVariants(argv[++i], config, error)) {
                std::cerr << info.name << ": --machine: " << error << '\n';
                return 2;
            }
        } else if (arg.starts_with("--")) {
            std::cerr << info.name << ": unknown option " << arg << '\n';
            return 2;
        } else {
            // These may stand between options and keep their order.
            program_args.push_back(arg);
        }
    }
    MachinePtr machine = CreateMachine(config);
    const RunOutcome outcome = RunWeb(*machine, info.main, program_args);
    for (const std::string& line : outcome.unsaved_files) std::cerr << info.name << ": " << line << '\n';
    if (!outcome.reason.empty()) std::cerr << info.name << ": " << outcome.reason << '\n';
    return outcome.exit_code;
}
