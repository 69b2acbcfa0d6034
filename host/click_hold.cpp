/*
 * Keeps a quick click reported as down until kShortestClick after its press, unless a new press
 * comes first. An early release only marks the button; the caller then runs ReleaseDueClicks at
 * the time NextClickRelease gives.
 */
#include "host/click_hold.h"

#include <algorithm>

bool PressButton(HeldButton& b, HostClock::time_point now) {
    const bool release_first = b.release_pending;
    b = {true, false, now};
    return release_first;
}

void ReleaseButton(HeldButton& b, HostClock::time_point now) {
    // A repeated release changes nothing, so the due time stays tied to the press.
    if (!b.down || b.release_pending) return;
    if (now - b.pressed_at < kShortestClick) b.release_pending = true;
    else b.down = false;
}

bool ReleaseDueClicks(std::span<HeldButton> buttons, HostClock::time_point now) {
    bool changed = false;
    for (HeldButton& b : buttons) {
        if (b.release_pending && now - b.pressed_at >= kShortestClick) {
            b = {};
            changed = true;
        }
    }
    return changed;
}

HostClock::time_point NextClickRelease(std::span<const HeldButton> buttons) {
    HostClock::time_point next = HostClock::time_point::max();
    for (const HeldButton& b : buttons) {
        if (b.release_pending) next = std::min(next, b.pressed_at + kShortestClick);
    }
    return next;
}
