// What a terminal in raw mode sends, decoded into the BIOS keystrokes and mouse reports the
// terminal host hands to the machine: xterm, rxvt and Linux console key sequences, SGR (1006)
// and classic mouse reports, and two prefixes for terminals that cannot send Ctrl- and Alt-F keys.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A lone Esc is the Esc key once nothing has followed it for this long; the keys that start with
// Esc arrive in one piece well within it.
inline constexpr int kEscapeTimeoutMs = 50;

// Ctrl+F then a digit 1..9, 0 is Ctrl+F1..F10; Ctrl+G then a digit is Alt+F1..F10.
inline constexpr char kCtrlFunctionPrefix = 0x06;
inline constexpr char kAltFunctionPrefix = 0x07;

enum class TerminalEventKind : uint8_t { Key, Mouse, Leave, Suspend };
enum class MouseAction : uint8_t { Move, Press, Release };

struct TerminalEvent {
    TerminalEventKind kind = TerminalEventKind::Key;
    uint16_t bios_code = 0;     // Key: scan code << 8 | character
    MouseAction action = MouseAction::Move;
    uint8_t button = 0;         // Mouse: 0 left, 1 middle, 2 right
    int column = 0, row = 0;    // Mouse: the terminal cell, from 0
    bool operator==(const TerminalEvent&) const = default;
};

struct KeyDecoder {
    std::string pending;  // the start of a sequence that has not ended yet
    char prefix = 0;      // kCtrlFunctionPrefix or kAltFunctionPrefix waiting for its digit
};

// Decodes what has arrived; an unfinished sequence stays in the decoder for the next bytes.
// Ctrl+C gives a Leave event (the terminal's interrupt key asks the program to leave in order),
// Ctrl+Z a Suspend event.
void DecodeTerminalBytes(KeyDecoder& decoder, std::string_view bytes, std::vector<TerminalEvent>& out);
// Nothing more came within kEscapeTimeoutMs: a waiting Esc is the Esc key, and what follows it is
// taken as typed.
void FlushTerminalBytes(KeyDecoder& decoder, std::vector<TerminalEvent>& out);
inline bool DecoderWaiting(const KeyDecoder& decoder) { return !decoder.pending.empty(); }
