/*
 * Keeps the pointer on the screen by saving the pixels under it, drawing it, and putting them back
 * before it moves or goes. The main program and the mouse handler, which runs at interrupt time,
 * share PointerState, and its visible flag decides whether the handler may draw. While the pointer
 * is drawn, save_under belongs to the place in pointer_x and pointer_y, so these change only after
 * the restore.
 */
#include "tn15/gfx/pointer.h"

#include <cstring>

#include "tn15/gfx/display.h"

namespace tn15 {

namespace {

uint16_t Coord(int16_t value) { return static_cast<uint16_t>(value); }

void RestoreUnder(Machine& m, Display& d) {
    PutImage(m, d.vesa, Coord(d.pointer.pointer_x), Coord(d.pointer.pointer_y),
             d.pointer.save_under.data());
}

void SaveAndDraw(Machine& m, Display& d, uint16_t x, uint16_t y) {
    // Read before drawing, or the pointer itself would be saved. The corners are inclusive, so +
    // 15 spans 16 pixels.
    GetImage(m, d.vesa, x, y, static_cast<uint16_t>(x + 15), static_cast<uint16_t>(y + 15),
             d.pointer.save_under.data());
    PutImageTransparent(m, d.vesa, x, y, d.pointer.shape.data());
}

}  // namespace

void PointerMoved(void* context, uint16_t, uint16_t, uint16_t x, uint16_t y) {
    Display& d = *static_cast<Display*>(context);
    if (!d.pointer.visible) return;
    const auto nx = static_cast<int16_t>(x / 4);
    const auto ny = static_cast<int16_t>(y / 4);
    // Movements within one pixel need no redraw: driver positions 100 and 103 both give 25.
    if (nx == d.pointer.pointer_x && ny == d.pointer.pointer_y) return;
    Machine& m = *d.machine;
    RestoreUnder(m, d);
    SaveAndDraw(m, d, Coord(nx), Coord(ny));
    d.pointer.pointer_x = nx;
    d.pointer.pointer_y = ny;
}

void InstallPointer(Machine& m, Display& d) {
    if (d.pointer.installed) return;
    d.machine = &m;
    MouseRegs regs;
    regs.ax = 0x14;
    regs.cx = 1;  // position changed
    regs.handler = PointerMoved;
    // The driver hands this address to every handler call, so the Display must stay in place until
    // RemovePointer.
    regs.context = &d;
    MouseCall(m, regs);
    regs = MouseRegs{};
    // Sets the speed: 4 mickeys per 8 driver units in both directions.
    regs.ax = 0x0F;
    regs.cx = 4;
    regs.dx = 4;
    MouseCall(m, regs);
    d.pointer.installed = true;
    d.pointer.visible = false;
}

void RemovePointer(Machine& m, Display& d) {
    if (!d.pointer.installed) return;
    MouseRegs regs;
    regs.ax = 0x14;
    // An empty event mask stops the calls, so no movement can interrupt the restore below.
    regs.cx = 0;
    MouseCall(m, regs);
    d.pointer.installed = false;
    if (d.pointer.visible) RestoreUnder(m, d);
    d.pointer.visible = false;
}

void HidePointer(Machine& m, Display& d) {
    if (!d.pointer.installed || !d.pointer.visible) return;
    d.pointer.visible = false;  // before the restore, so the handler keeps still meanwhile
    RestoreUnder(m, d);
}

void ShowPointer(Machine& m, Display& d) {
    if (!d.pointer.installed || d.pointer.visible) return;
    // A movement while the pointer is read and drawn waits for the handler until it is visible;
    // otherwise the handler would drop it and the pointer would stay behind.
    DisableInterrupts(m);
    // One query for both coordinates: two in a row would count as an idle program polling.
    MouseRegs regs;
    regs.ax = 0x03;
    MouseCall(m, regs);
    // The handler ignores movements while hidden, so the stored position may be old and is
    // replaced by the driver's.
    d.pointer.pointer_x = static_cast<int16_t>(regs.cx / 4);
    d.pointer.pointer_y = static_cast<int16_t>(regs.dx / 4);
    SaveAndDraw(m, d, Coord(d.pointer.pointer_x), Coord(d.pointer.pointer_y));
    d.pointer.visible = true;
    EnableInterrupts(m);
}

void SetPointerShape(Machine& m, Display& d, const uint8_t* shape, uint8_t hot_x, uint8_t hot_y) {
    if (!d.pointer.installed) return;
    const bool was_visible = d.pointer.visible;
    // Hidden while the shape changes, so the handler cannot draw a half-copied one.
    HidePointer(m, d);
    std::memcpy(d.pointer.shape.data(), shape, kPointerImageBytes);
    d.pointer.hot_x = hot_x;
    d.pointer.hot_y = hot_y;
    if (was_visible) ShowPointer(m, d);
}

// Tests the hot point, not the image's corner: with pointer_x 100 and hot_x 7, column 107 counts.
// While hidden, the last stored position is used.
bool PointerIn(const Display& d, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    const int hx = d.pointer.pointer_x + d.pointer.hot_x;
    const int hy = d.pointer.pointer_y + d.pointer.hot_y;
    return x1 <= hx && hx <= x2 && y1 <= hy && hy <= y2;
}

// Shares save_under with the moving pointer, so that one must be hidden, and RemoveFixedPointer
// must run before ShowPointer overwrites the saved pixels.
void DrawFixedPointer(Machine& m, Display& d) {
    SaveAndDraw(m, d, Coord(d.pointer.pointer_x), Coord(d.pointer.pointer_y));
}

void RemoveFixedPointer(Machine& m, Display& d) { RestoreUnder(m, d); }

}  // namespace tn15
