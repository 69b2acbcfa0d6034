// The program's own 16x16 mouse pointer on the VESA screen, moved by the mouse driver's event
// handler at interrupt time. The main program hides it around every drawing.
#pragma once

#include <array>
#include <cstdint>

#include "machine/machine.h"

namespace tn15 {

struct Display;

constexpr uint32_t kPointerImageBytes = 260;  // a 16x16 ScreenImage

struct PointerState {
    std::array<uint8_t, kPointerImageBytes> shape{16, 0, 16, 0};       // 0 = transparent
    std::array<uint8_t, kPointerImageBytes> save_under{16, 0, 16, 0};  // screen under the pointer
    int16_t pointer_x = 0;  // PointerX: left edge as last drawn
    int16_t pointer_y = 0;  // PointerY: top edge as last drawn
    uint8_t hot_x = 0;
    uint8_t hot_y = 0;
    bool installed = false;  // the event handler is registered
    bool visible = false;    // drawn, and the handler may move it
};

// The mouse driver's event handler (function 14h); `context` is the program's Display.
void PointerMoved(void* context, uint16_t mask, uint16_t buttons, uint16_t x, uint16_t y);

void InstallPointer(Machine& m, Display& d);
void RemovePointer(Machine& m, Display& d);
void HidePointer(Machine& m, Display& d);
void ShowPointer(Machine& m, Display& d);
void SetPointerShape(Machine& m, Display& d, const uint8_t* shape, uint8_t hot_x, uint8_t hot_y);
bool PointerIn(const Display& d, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// A screen rectangle with inclusive corners, as the click areas are given.
struct Rect {
    int16_t x1, y1, x2, y2;
};
inline bool PointerIn(const Display& d, Rect r) { return PointerIn(d, r.x1, r.y1, r.x2, r.y2); }

// A motionless copy of the hidden pointer at (PointerX, PointerY) on the page drawn on, with the
// screen under it kept in the save-under; RemoveFixedPointer puts that screen back.
void DrawFixedPointer(Machine& m, Display& d);
void RemoveFixedPointer(Machine& m, Display& d);

}  // namespace tn15
