// Clicks that arrive in one piece (a touchpad tap, a synthetic click, a terminal's report) are held
// down for a moment, so that a program that polls the buttons sees them.
#pragma once

#include <chrono>
#include <span>

using HostClock = std::chrono::steady_clock;

inline constexpr auto kShortestClick = std::chrono::milliseconds(80);

struct HeldButton {
    bool down = false;             // as the program is told
    bool release_pending = false;  // let go, but held until kShortestClick after the press
    HostClock::time_point pressed_at;
};

// A press. True when the release of the click before it was still held back: the caller lets the
// program see the button up once before this press.
bool PressButton(HeldButton& b, HostClock::time_point now);
// A release: at once, or held back when the press came less than kShortestClick ago.
void ReleaseButton(HeldButton& b, HostClock::time_point now);
// A button going down or up as the host saw it. A press that comes while the release of the
// click before it is still held back shows the button up once first, through `send` (which tells
// the program the buttons as they stand); the caller sends the new state after.
template <typename Send>
void ButtonChanged(HeldButton& b, bool down, HostClock::time_point now, Send send) {
    if (!down) {
        ReleaseButton(b, now);
    } else if (PressButton(b, now)) {
        b.down = false;
        send();
        b.down = true;
    }
}
// Lets go of the held clicks whose time has come; true when a button changed.
bool ReleaseDueClicks(std::span<HeldButton> buttons, HostClock::time_point now);
// When the next held click is due; time_point::max() when none is held.
HostClock::time_point NextClickRelease(std::span<const HeldButton> buttons);
