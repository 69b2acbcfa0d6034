// The mouse driver (int 33h): position in virtual coordinates, ranges, its text cursor and the
// event handler called at interrupt time.
#include <algorithm>

#include "machine/machine_state.h"

namespace {

// std::clamp needs min <= max, which functions 7 and 8 ensure by ordering their limits.
void ClampPosition(pc::MouseState& mouse) {
    mouse.x = std::clamp(mouse.x, mouse.min_x, mouse.max_x);
    mouse.y = std::clamp(mouse.y, mouse.min_y, mouse.max_y);
}

// Restores ranges, position, cursor count and handler, but leaves the button state and the last
// polled state alone.
void ResetDriver(Machine& m) {
    pc::MouseState& mouse = m.mouse;
    uint16_t mode = m.video.mode;
    mouse.min_x = 0;
    mouse.max_x = 639;
    mouse.min_y = 0;
    // Text modes and 13h use 200 virtual lines whatever their pixel height; other modes count real
    // lines, so a height of 480 gives 479.
    mouse.max_y = pc::IsTextMode(mode) || mode == 0x13 ? 199 : pc::ModeHeight(mode) - 1;
    mouse.x = (mouse.max_x + 1) / 2;
    mouse.y = (mouse.max_y + 1) / 2;
    // The cursor counts as shown at 0, so one call of function 1 after a reset shows it.
    mouse.show_count = -1;
    mouse.mickey_x = 8;
    mouse.mickey_y = 16;
    mouse.handler = nullptr;
    mouse.context = nullptr;
    mouse.mask = 0;
    mouse.pending_events = 0;
}

// The host pointer is absolute, in pixels of the shown frame: 9x16 cells in text mode.
void MapHostPointer(const Machine& m, int px, int py, int& x, int& y) {
    // The latched mode is that of the frame on show, which the host's pixels refer to; the mode
    // just set may differ until it is latched.
    uint16_t mode = m.video.latch.mode;
    if (pc::IsTextMode(mode)) {
        // Dividing first snaps to a cell's corner, 8 units a cell: pixel (100, 100) is column 11,
        // row 6, so (88, 48).
        x = px / 9 * 8;
        y = py / 16 * 8;
    } else if (mode == 0x13) {
        x = px * 2;
        y = py;
    } else {
        x = px * 4;
        y = py * 4;
    }
}

}  // namespace

namespace pc {

// Turns the host's latest pointer and button state into driver state and pending events, under the
// host's lock. The handler is not called here; DeliverMouseEvents does that.
void TakeHostMouse(Machine& m) {
    if (!m.host.input_pending.load()) return;
    MouseState& mouse = m.mouse;
    std::lock_guard lock(m.host.mutex);
    // Without a mouse the changes are dropped, but the flag at the end must still be updated.
    if (!mouse.present) {
        m.host.mouse_moved = false;
        m.host.buttons_changed = false;
    }
    if (m.host.mouse_moved) {
        m.host.mouse_moved = false;
        int x = 0, y = 0;
        MapHostPointer(m, m.host.mouse_px, m.host.mouse_py, x, y);
        // Clamping before the comparison means a pointer moving outside the range raises no event
        // once the position rests at the edge.
        x = std::clamp(x, mouse.min_x, mouse.max_x);
        y = std::clamp(y, mouse.min_y, mouse.max_y);
        if (x != mouse.x || y != mouse.y) {
            mouse.x = x;
            mouse.y = y;
            mouse.pending_events |= 0x01;
            NoteDelivery(m);
        }
    }
    if (m.host.buttons_changed) {
        m.host.buttons_changed = false;
        uint16_t buttons = static_cast<uint16_t>((m.host.left ? 1 : 0) | (m.host.right ? 2 : 0));
        // XOR leaves the buttons that differ: from left (1) to right (2) gives 3, so left released
        // (0x04) and right pressed (0x08) are both noted.
        uint16_t changed = buttons ^ mouse.buttons;
        if (changed & 1) mouse.pending_events |= (buttons & 1) ? 0x02 : 0x04;
        if (changed & 2) mouse.pending_events |= (buttons & 2) ? 0x08 : 0x10;
        if (changed) NoteDelivery(m);
        mouse.buttons = buttons;
    }
    // Keys share this flag, so it must stay set while any are still queued.
    m.host.input_pending.store(!m.host.keys.empty());
}

void DeliverMouseEvents(Machine& m) {
    MouseState& mouse = m.mouse;
    uint16_t events = mouse.pending_events & mouse.mask;
    // Events are cleared even when the mask or a missing handler rejects them, so a handler
    // installed later does not get old ones.
    mouse.pending_events = 0;
    if (!events || !mouse.handler) return;
    // The call works on copies, so a handler that changes the driver's state does not alter its
    // own arguments.
    MouseEventHandler handler = mouse.handler;
    void* context = mouse.context;
    uint16_t buttons = mouse.buttons;
    auto x = static_cast<uint16_t>(mouse.x);
    auto y = static_cast<uint16_t>(mouse.y);
    RunAsInterrupt(m, [&] { handler(context, events, buttons, x, y); });
}

}  // namespace pc

// Keeps only the newest position: several moves before the next TakeHostMouse become one. Pixels
// are converted there, on the machine's side.
void SetHostMouse(Machine& m, int x_px, int y_px) {
    pc::PostHostInput(m, [&](pc::HostShared& host) {
        host.mouse_px = x_px;
        host.mouse_py = y_px;
        host.mouse_moved = true;
    });
}

void SetHostButtons(Machine& m, bool left, bool right) {
    pc::PostHostInput(m, [&](pc::HostShared& host) {
        host.left = left;
        host.right = right;
        host.buttons_changed = true;
    });
}

void MouseCall(Machine& m, MouseRegs& regs) {
    uint16_t function = regs.ax;
    if (function == 0x03) {
        pc::EnterCall(m);
    } else {
        pc::EnterWorkCall(m);
    }
    pc::LogCallHex(m, "int33/", function, 2, regs.bx, regs.cx, regs.dx);
    // With no mouse the registers stay untouched, so function 0 leaves AX at 0 and the program
    // sees that no driver answered.
    if (!m.mouse.present) return;
    pc::MouseState& mouse = m.mouse;
    switch (function) {
    case 0x00:
        ResetDriver(m);
        regs.ax = 0xFFFF;
        regs.bx = 2;
        break;
    case 0x01:
        // The count never rises above 0, but hides add up: after two hides it takes two shows to
        // bring the cursor back.
        if (mouse.show_count < 0) ++mouse.show_count;
        break;
    case 0x02:
        --mouse.show_count;
        break;
    case 0x03: {
        regs.bx = mouse.buttons;
        regs.cx = static_cast<uint16_t>(mouse.x);
        regs.dx = static_cast<uint16_t>(mouse.y);
        // A poll that finds nothing new since the last one counts as idle waiting; any change of
        // position or buttons makes it a busy one.
        bool same = mouse.polled && mouse.polled_x == mouse.x && mouse.polled_y == mouse.y &&
                    mouse.polled_buttons == mouse.buttons;
        mouse.polled = true;
        mouse.polled_x = mouse.x;
        mouse.polled_y = mouse.y;
        mouse.polled_buttons = mouse.buttons;
        if (same) {
            pc::IdlePoll(m, false);
        } else {
            pc::BusyPoll(m);
        }
        break;
    }
    case 0x04:
        // Read as signed, 0xFFFF is -1 and clamps to the low edge, not the high one. No move event
        // is raised.
        mouse.x = static_cast<int16_t>(regs.cx);
        mouse.y = static_cast<int16_t>(regs.dx);
        ClampPosition(mouse);
        break;
    case 0x07:
        // Limits may come in either order: CX = 639, DX = 0 still gives 0..639. The position is
        // then pulled into the new range.
        mouse.min_x = std::min<int16_t>(static_cast<int16_t>(regs.cx), static_cast<int16_t>(regs.dx));
        mouse.max_x = std::max<int16_t>(static_cast<int16_t>(regs.cx), static_cast<int16_t>(regs.dx));
        ClampPosition(mouse);
        break;
    case 0x08:
        mouse.min_y = std::min<int16_t>(static_cast<int16_t>(regs.cx), static_cast<int16_t>(regs.dx));
        mouse.max_y = std::max<int16_t>(static_cast<int16_t>(regs.cx), static_cast<int16_t>(regs.dx));
        ClampPosition(mouse);
        break;
    case 0x0F:
        // Host positions are absolute, so MapHostPointer does not use these ratios.
        mouse.mickey_x = regs.cx;
        mouse.mickey_y = regs.dx;
        break;
    case 0x14: {
        // Exchanges rather than sets: the caller gets the previous mask, handler and context back
        // and can reinstall them later.
        uint16_t old_mask = mouse.mask;
        MouseEventHandler old_handler = mouse.handler;
        void* old_context = mouse.context;
        mouse.mask = regs.cx;
        mouse.handler = regs.handler;
        mouse.context = regs.context;
        regs.cx = old_mask;
        regs.handler = old_handler;
        regs.context = old_context;
        break;
    }
    default:
        break;
    }
}
