// What the keyboard gives in the window, as the BIOS keystrokes the programs read: named keys,
// Ctrl and Alt with a letter, typed text through the CWI code page, and the fallbacks for the
// function keys desktops keep (Alt with a digit; Ctrl+F or Ctrl+G, then a digit).
#pragma once

#include <SDL_keycode.h>

#include <cstdint>
#include <vector>

struct WindowKeys {
    uint8_t prefix = 0;      // Ctrl+F (06h) or Ctrl+G (07h) waiting for its digit, else 0
    bool drop_text = false;  // the key just taken may also arrive as text input
    float wheel = 0;         // the wheel's turn not yet given as a key (touchpads send fractions)
};

// A key press that is not one of the window's own keys: appends the keystrokes it gives.
void WindowKeyDown(WindowKeys& k, SDL_Keycode key, uint16_t mod, std::vector<uint16_t>& out);
// The wheel turned by `notches` (positive away from the user, fractions from a touchpad): a notch
// is Up or Down, as in a terminal, so that it scrolls an article line by line and moves through a
// menu.
void WindowWheel(WindowKeys& k, float notches, std::vector<uint16_t>& out);
// Text input (the letters of the keyboard layout): appends the keystrokes it gives.
void WindowTextInput(WindowKeys& k, const char* text, std::vector<uint16_t>& out);
