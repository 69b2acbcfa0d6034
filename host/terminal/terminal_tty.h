// The terminal device: raw mode, the alternate screen, mouse reporting, and putting all of it
// back on every way out — the normal end, a signal that asks the program to leave, a suspend, a
// crash. One terminal per process: the signal handlers need to find it.
#pragma once

#include <string>
#include <string_view>

// Bytes that arrive on TerminalWakeFd().
inline constexpr char kWakeLeave = 'L';   // SIGINT, SIGTERM or SIGHUP: leave in order
inline constexpr char kWakeRedraw = 'W';  // SIGWINCH, or back from a suspend: size again, draw all
inline constexpr char kWakeDone = 'D';    // WakeTerminalHost: the program has ended

// What to switch on: mouse reports, the alternate screen (terminfo's smcup and rmcup; empty: the
// screen is cleared at the end instead), and whether frames were sent as synchronized updates.
struct TerminalModes {
    bool mouse = true;
    std::string alternate_on = "\x1b[?1049h", alternate_off = "\x1b[?1049l";
    bool synchronized = true;
};

// Saves the terminal's settings and switches it over. False with a message when `in_fd` or
// `out_fd` is not a terminal. Installs the signal handlers: a second leave signal puts the
// terminal back and ends the process at once (exit code 128 + the signal); SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT and SIGQUIT put it back and then take their usual course.
bool EnterTerminal(int in_fd, int out_fd, const TerminalModes& modes, std::string& error);
// Puts back what EnterTerminal changed, signal handlers included; later calls do nothing.
void LeaveTerminal();
// Stops the process as Ctrl+Z would, with the terminal put back meanwhile.
void SuspendTerminal();

// Writes all of `bytes`; false when the terminal is gone.
bool WriteTerminal(std::string_view bytes);
// The terminal's size in characters (80 x 25 when it does not say).
void TerminalSize(int& columns, int& rows);

// Readable when a signal came or WakeTerminalHost was called; each reason is one byte.
int TerminalWakeFd();
// Safe from any thread.
void WakeTerminalHost();
