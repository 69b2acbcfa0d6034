// A program in a window on an X server of its own, driven by xdotool. The server picks a free
// display itself (-displayfd), so tests running side by side never share one. Header only.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace xvfb {

inline std::string Quoted(const std::string& s) { return "'" + s + "'"; }

inline int RunShell(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool HaveXvfbAndXdotool() {
    return RunShell("command -v Xvfb >/dev/null && command -v xdotool >/dev/null") == 0;
}

// Starts `program` (a shell command line) on the server, waits for its visible window whose name
// matches the regular expression `window_name` and runs the shell lines `input` with $pid the
// program and $wid its window; then waits for the program. Returns the program's exit code, 90
// when no window appeared, or what `input` exits with. The X and GL client libraries keep
// allocations until exit that a sanitized build would report as leaks, so leak checking is off
// for the windowed process.
inline int RunInWindow(const std::filesystem::path& dir, const std::string& program, const std::string& window_name,
                       const std::string& input) {
    const std::string display_file = Quoted((dir / "display").string());
    const std::string script =
        "Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>" + display_file + " 2>/dev/null &\n"
        "xvfb=$!\n"
        "trap 'kill $xvfb 2>/dev/null' EXIT\n"
        "for i in $(seq 100); do [ -s " + display_file + " ] && break; sleep 0.1; done\n"
        "export DISPLAY=:$(cat " + display_file + ")\n"
        "export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy\n"
        "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"\n" +
        program + " &\npid=$!\n"
        "wid=$(timeout 20 xdotool search --sync --onlyvisible --name " + Quoted(window_name) + " | head -n 1)\n"
        "[ -n \"$wid\" ] || { kill $pid; exit 90; }\n"
        "sleep 0.5\n" +
        input + "\nwait $pid\n";
    std::ofstream(dir / "run.sh", std::ios::binary) << script;
    return RunShell("timeout 60 sh " + Quoted((dir / "run.sh").string()));
}

// Shell lines that wait up to `seconds` for the program to end by itself; exit 91 if it does not.
inline std::string ExpectEndWithin(int seconds) {
    return "for i in $(seq " + std::to_string(seconds * 10) +
           "); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done\n"
           "kill -0 $pid 2>/dev/null && { kill $pid; exit 91; }\n";
}

}  // namespace xvfb
