// The headless script: one command a line, run at machine time (format in docs/script.md).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class ScriptOp : uint8_t { Wait, Key, Type, Mouse, Press, Release, Click, Screenshot, TextDump, Quit };

struct ScriptCommand {
    ScriptOp op = ScriptOp::Wait;
    int line = 0;
    uint32_t wait_ms = 0;   // Wait
    uint16_t key = 0;       // Key: the BIOS keystroke
    std::string text;       // Type: CWI bytes; Screenshot, TextDump: the file as written
    int x = 0, y = 0;       // Mouse: pixel of the mode, or cell in text mode
    bool right = false;     // Press, Release, Click: the right button (else the left)
};

struct ScriptError {
    int line = 0;
    std::string message;
};

// Parses a whole script; `#` lines and blank lines are skipped. False with the first error.
bool ParseScript(std::string_view text, std::vector<ScriptCommand>& commands, ScriptError& error);

// Reads and parses a script file; a file that cannot be read is an error on line 0.
bool LoadScript(const std::string& path, std::vector<ScriptCommand>& commands, ScriptError& error);
