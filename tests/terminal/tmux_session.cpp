/*
 * Runs a command in a detached tmux session and lets a test type at it and read its screen.
 * Typing, resizing and reading all become tmux command lines that go through one helper to the
 * shell, with the output as the result. Each session has its own socket and so its own server,
 * which ends with the object. Typing does not wait for the program to react, so a test polls for
 * the expected screen after each step.
 */
#include "tests/terminal/tmux_session.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/terminal/screen_model.h"

namespace terminal_test {

namespace {

constexpr auto kPollStep = std::chrono::milliseconds(20);

// Gives the output only. A pipe that cannot be opened and a command that prints nothing both give
// an empty string.
std::string Run(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

}  // namespace

bool TmuxAvailable() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    // Inside single quotes only the quote itself is special, so it closes the string, adds an
    // escaped quote and opens it again: it's becomes 'it'\''s'.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

TmuxSession::TmuxSession(const std::string& command, int columns, int rows) : columns_(columns), rows_(rows) {
    static std::atomic<int> serial{0};
    // The process id keeps test programs running side by side apart, the serial number the
    // sessions within one of them.
    socket_ = (std::filesystem::temp_directory_path() /
               ("tn-terminal-test-" + std::to_string(getpid()) + "-" + std::to_string(serial++)))
                  .string();
    Tmux("new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " " + ShellQuote(command));
}

TmuxSession::~TmuxSession() {
    Tmux("kill-server");
    std::error_code ec;
    // The overload with an error code does not throw when the socket is already gone, which
    // matters in a destructor.
    std::filesystem::remove(socket_, ec);
}

std::string TmuxSession::Tmux(const std::string& arguments) const {
    // A server of its own, without the user's configuration, in a UTF-8 locale, running the
    // session's command with the plain shell.
    return Run("LC_ALL=C.UTF-8 SHELL=/bin/sh tmux -S " + ShellQuote(socket_) + " -f /dev/null " + arguments + " 2>/dev/null");
}

void TmuxSession::Keys(const std::string& keys) const { Tmux("send-keys " + keys); }

// With -l tmux sends the characters as they are instead of looking for key names, which escape
// sequences need.
void TmuxSession::Literal(const std::string& text) const { Tmux("send-keys -l " + ShellQuote(text)); }

void TmuxSession::Resize(int columns, int rows) {
    // Screen() parses captures with these sizes, so they must follow the window.
    columns_ = columns;
    rows_ = rows;
    Tmux("resize-window -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

std::string TmuxSession::Text() const { return Tmux("capture-pane -p"); }

TermGrid TmuxSession::Screen() const { return ParseCapture(Tmux("capture-pane -p -e"), columns_, rows_); }

std::string TmuxSession::Format(const std::string& format) const {
    // The quotes also keep the shell from taking the # of a format as the start of a comment.
    return Trimmed(Tmux("display-message -p " + ShellQuote(format)));
}

int TmuxSession::PanePid() const { return std::atoi(Format("#{pane_pid}").c_str()); }

bool TmuxSession::WaitUntil(const std::function<bool(const std::string& text)>& done, int timeout_ms) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        // The screen is looked at before the clock, so the condition is tried at least once, even
        // with a timeout of 0.
        if (done(Text())) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(kPollStep);
    }
}

bool TmuxSession::WaitFor(const std::string& text, int timeout_ms) const {
    return WaitUntil([&text](const std::string& screen) { return screen.find(text) != std::string::npos; }, timeout_ms);
}

bool WaitForFile(const std::filesystem::path& file, int timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!std::filesystem::exists(file)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(kPollStep);
    }
    return true;
}

// Returns the first process with this parent and name, or 0. It reads /proc and so depends on
// Linux, which cuts the names there to 15 characters.
int ChildProcess(int parent, const std::string& name) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        // Stays empty if the process ended since the directory was listed; the check for brackets
        // then skips it.
        std::string line;
        std::getline(stat, line);
        // pid (comm) state ppid ...
        const size_t open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        // Fields are read from behind the last closing bracket, because a process name may itself
        // contain blanks and brackets.
        std::istringstream rest(line.substr(close + 1));
        std::string state;
        int ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent && line.substr(open + 1, close - open - 1) == name) return std::atoi(pid.c_str());
    }
    return 0;
}

}  // namespace terminal_test
