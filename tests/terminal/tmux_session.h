// A tmux server of the test's own with one detached session: type into it with send-keys, read
// it back with capture-pane, and wait for what should appear (polling, with a time limit).
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "host/terminal/terminal_screen.h"

namespace terminal_test {

bool TmuxAvailable();

// Single quotes for the shell.
std::string ShellQuote(const std::string& text);

class TmuxSession {
public:
    // Runs the shell command line `command` in a session of `columns` x `rows`.
    TmuxSession(const std::string& command, int columns, int rows);
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // Keys by tmux's names, separated by blanks ("Down Enter", "C-F1", "M-2").
    void Keys(const std::string& keys) const;
    // Characters as they are (escape sequences included).
    void Literal(const std::string& text) const;
    void Resize(int columns, int rows);

    std::string Text() const;  // the screen as plain text, one line a row
    TermGrid Screen() const;   // the screen with its colours
    // A tmux format of the pane, e.g. "#{alternate_on}".
    std::string Format(const std::string& format) const;
    int PanePid() const;

    // Polls the screen until `done` holds; false when it still does not after `timeout_ms`.
    bool WaitUntil(const std::function<bool(const std::string& text)>& done, int timeout_ms = 10000) const;
    bool WaitFor(const std::string& text, int timeout_ms = 10000) const;

private:
    std::string Tmux(const std::string& arguments) const;
    std::string socket_;  // the server's socket file
    int columns_, rows_;
};

// Polls until the file exists (written by the pane's shell); false after `timeout_ms`.
bool WaitForFile(const std::filesystem::path& file, int timeout_ms = 10000);

// The process whose parent is `parent` and whose name is `name`, or 0.
int ChildProcess(int parent, const std::string& name);

}  // namespace terminal_test
