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

// Shell functions for the `input` of RunInWindow, which waits for what the window shows, never for
// a fixed time. The window host writes every frame that looks different to $TN_WINDOW_FRAMES (a
// "frame SERIAL MODE WxH" line, then a text screen's rows). `mark` notes how far the log is;
// `seen TEXT` waits until TEXT appears after the mark, `seen_mode MODE` until a frame of that mode
// (hex: 3, 13, 100, 101) does, `new_frame` until any frame does; `settled` waits until no frame has
// come for a fifth of a second (a picture drawn, a palette faded in). `step CMD TEXT` is mark, CMD,
// seen TEXT. Each gives up after ten seconds with exit 94; `title_has TEXT` waits for the title.
inline constexpr const char* kWaitFunctions = R"(
tn_log_lines() { wc -l < "$TN_WINDOW_FRAMES" 2>/dev/null || echo 0; }
tn_after_mark() { tail -n +$((tn_mark + 1)) "$TN_WINDOW_FRAMES" 2>/dev/null; }
tn_until() { i=0; until "$@"; do i=$((i + 1)); [ $i -ge 400 ] && exit 94; sleep 0.025; done; }
mark() { tn_mark=$(tn_log_lines); }
tn_has() { tn_after_mark | grep -qF -- "$1"; }
seen() { tn_until tn_has "$1"; }
tn_has_mode() { tn_after_mark | grep -q "^frame [0-9]* $1 "; }
seen_mode() { tn_until tn_has_mode "$1"; }
tn_has_frame() { tn_after_mark | grep -q "^frame "; }
new_frame() { tn_until tn_has_frame; }
tn_quiet() { n=$(tn_log_lines); [ "$n" = "${tn_last:-}" ] && tn_still=$((tn_still + 1)) || tn_still=0; tn_last=$n; [ $tn_still -ge 8 ]; }
settled() { tn_still=0; tn_last=; tn_until tn_quiet; }
step() { mark; eval "$1"; seen "$2"; }
tn_title() { xdotool getwindowname $wid 2>/dev/null | grep -qF -- "$1"; }
title_has() { tn_until tn_title "$1"; }
)";

// Starts `program` (a shell command line) on the server, waits for its visible window whose name
// matches the regular expression `window_name` and its first frame (unless told not to), and runs the shell lines
// `input` (with the functions above, $pid the program and $wid its window); then waits for the
// program. Returns the program's exit code, 90 when no window appeared, 94 when a wait gave up,
// or what `input` exits with. The X and GL client libraries keep allocations until exit that a
// sanitized build would report as leaks, so leak checking is off for the windowed process.
inline int RunInWindow(const std::filesystem::path& dir, const std::string& program, const std::string& window_name,
                       const std::string& input, bool first_frame = true) {
    const std::string display_file = Quoted((dir / "display").string());
    const std::string script =
        "Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>" + display_file + " 2>/dev/null &\n"
        "xvfb=$!\n"
        "trap 'kill $xvfb 2>/dev/null' EXIT\n"
        "for i in $(seq 100); do [ -s " + display_file + " ] && break; sleep 0.1; done\n"
        "export DISPLAY=:$(cat " + display_file + ")\n"
        "export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy\n"
        "export TN_WINDOW_FRAMES=" + Quoted((dir / "frames.log").string()) + "\n"
        "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"\n" +
        kWaitFunctions + "tn_mark=0\n" +
        program + " &\npid=$!\n"
        "wid=$(timeout 20 xdotool search --sync --onlyvisible --name " + Quoted(window_name) + " | head -n 1)\n"
        "[ -n \"$wid\" ] || { kill $pid; exit 90; }\n" +
        std::string(first_frame ? "new_frame\n" : "") +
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
