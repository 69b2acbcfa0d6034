// A small program that exercises the machine through the hosts: a text screen with colours, a
// box, the last key and the mouse; mode 13h; VBE modes 100h (two pages, Space flips) and 101h.
// Enter goes to the next screen, Esc leaves. Every key, click and the leaving go to DEMO.LOG.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/launcher.h"
#include "machine/machine.h"

namespace {

// Plain characters, so they can be compared with a whole keystroke: an extended key has a zero low
// byte and matches none of them.
constexpr uint8_t kEnter = 13;
constexpr uint8_t kEsc = 27;
constexpr uint8_t kSpace = 32;

// State the screens share: the machine, the log, and the mouse as the last poll saw it.
struct Demo {
    Machine* m = nullptr;
    // Negative means no log is open, and Log then does nothing.
    DosHandle log = -1;
    bool mouse = false;
    uint16_t buttons = 0;
    // No text-mode position equals 0xFFFF, so the first poll always writes the mouse line.
    uint16_t mouse_x = 0xFFFF, mouse_y = 0xFFFF;
};

enum class Next { Forward, Leave };

void Log(Demo& d, const std::string& line) {
    if (d.log < 0) return;
    const std::string text = line + "\r\n";
    DosWrite(*d.m, d.log, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

// A keystroke as the BIOS gives it: character in the low byte, scan code in the high byte for
// extended keys.
uint16_t ReadKeystroke(Demo& d) {
    // An extended key takes two reads, 0 and then the scan code: F1 gives 0 and 3Bh, which become
    // 3B00h.
    const uint8_t ch = ReadKey(*d.m);
    return ch == 0 ? static_cast<uint16_t>(ReadKey(*d.m) << 8) : ch;
}

// Each cell of text memory is a character byte followed by its attribute. Row 4, column 5 is at (4
// * 80 + 5) * 2 = 650. Text is cut at column 80 so it can't run into the next row; the row itself
// is not checked.
void PutText(Machine& m, int row, int column, uint8_t attr, std::string_view text) {
    std::span<uint8_t> screen = SegmentMemory(m, 0xB800);
    for (size_t i = 0; i < text.size() && column + i < 80; ++i) {
        const size_t at = (static_cast<size_t>(row) * 80 + column + i) * 2;
        screen[at] = static_cast<uint8_t>(text[i]);
        screen[at + 1] = attr;
    }
}

// The edges stop short of the corners, which get their own double-line characters at the end.
void DrawBox(Machine& m, int top, int left, int bottom, int right, uint8_t attr) {
    for (int column = left + 1; column < right; ++column) {
        PutText(m, top, column, attr, "\xCD");
        PutText(m, bottom, column, attr, "\xCD");
    }
    for (int row = top + 1; row < bottom; ++row) {
        PutText(m, row, left, attr, "\xBA");
        PutText(m, row, right, attr, "\xBA");
    }
    PutText(m, top, left, attr, "\xC9");
    PutText(m, top, right, attr, "\xBB");
    PutText(m, bottom, left, attr, "\xC8");
    PutText(m, bottom, right, attr, "\xBC");
}

void DrawTextScreen(Demo& d) {
    Machine& m = *d.m;
    SetVideoMode(m, 3);
    SetCursorShape(m, 0x20, 0);  // hidden
    for (int row = 0; row < 25; ++row) PutText(m, row, 0, 0x17, std::string(80, ' '));
    PutText(m, 0, 0, 0x1F, " tn_demo: text mode 3");
    DrawBox(m, 2, 2, 8, 44, 0x1E);
    // "Árvíztűrő tükörfúrógép" in the CWI code page.
    PutText(m, 4, 5, 0x1E, "\x8Frv\xA1zt\x96r\x93 t\x81k\x94r""f\xA3r\xA2g\x82p");
    // Attribute 9Eh is 1Eh, yellow on blue, with the blink bit 80h added.
    PutText(m, 6, 5, 0x9E, "blinking");
    // Backgrounds stop at 7 because the attribute's top bit means blinking. Background 1 with ink
    // 14 prints "1E" at row 11, column 46.
    for (int bg = 0; bg < 8; ++bg) {
        for (int fg = 0; fg < 16; ++fg) {
            char cell[4];
            std::snprintf(cell, sizeof cell, "%X%X", bg, fg);
            PutText(m, 10 + bg, 4 + fg * 3, static_cast<uint8_t>(bg << 4 | fg), cell);
        }
    }
    PutText(m, 20, 2, 0x17, "Last key: none");
    PutText(m, 21, 2, 0x17, d.mouse ? "Mouse: -" : "Mouse: none");
    PutText(m, 23, 2, 0x70, " Enter: next screen   Esc: leave ");
    // Mouse function 1 shows the pointer; RunDemo pairs it with function 2 before it leaves text
    // mode.
    if (d.mouse) {
        MouseRegs show{.ax = 1};
        MouseCall(m, show);
    }
}

void ShowKey(Demo& d, uint16_t key) {
    char line[40];
    std::snprintf(line, sizeof line, "Last key: %04X  ", key);
    PutText(*d.m, 20, 2, 0x17, line);
}

void PollMouse(Demo& d) {
    if (!d.mouse) return;
    // Function 3 returns the button bits in bx and the position in cx and dx.
    MouseRegs regs{.ax = 3};
    MouseCall(*d.m, regs);
    // Keeps only buttons that have gone down since the last poll, so a held button logs once. With
    // 1 before and 3 now, 3 & ~1 = 2: a right click.
    const uint16_t pressed = regs.bx & ~d.buttons;
    if (regs.bx != d.buttons || regs.cx != d.mouse_x || regs.dx != d.mouse_y) {
        char line[64];
        // Text mode reports positions in steps of 8 per cell, so x 632 is column 79.
        std::snprintf(line, sizeof line, "Mouse: column %2u row %2u buttons %u  ", regs.cx / 8, regs.dx / 8, regs.bx);
        PutText(*d.m, 21, 2, 0x17, line);
    }
    for (int button = 0; button < 2; ++button) {
        if (pressed & (1 << button)) {
            Log(d, std::string(button == 0 ? "click left " : "click right ") + std::to_string(regs.cx / 8) + " " +
                       std::to_string(regs.dx / 8));
        }
    }
    d.buttons = regs.bx;
    d.mouse_x = regs.cx;
    d.mouse_y = regs.dx;
}

// Polls keys (and in text mode the mouse) until Enter or Esc; Space calls `on_space`.
template <typename OnSpace>
Next WaitForChoice(Demo& d, bool text_screen, OnSpace on_space) {
    for (;;) {
        // Keys before the mouse, so a key and a click that arrive together log in that order.
        if (!KeyPressed(*d.m)) {
            // Only on the text screen, since PollMouse writes its line into text memory.
            if (text_screen) PollMouse(d);
            continue;
        }
        const uint16_t key = ReadKeystroke(d);
        char line[16];
        std::snprintf(line, sizeof line, "key %04X", key);
        // Logged before the choice is made, so Enter and Esc are in the log too.
        Log(d, line);
        if (text_screen) ShowKey(d, key);
        if (key == kEnter) return Next::Forward;
        if (key == kEsc) return Next::Leave;
        if (key == kSpace) on_space();
    }
}

// A 3-3-2 colour cube: index bits rrrgggbb.
void SetCubePalette(Machine& m) {
    // The index is set once; the palette hardware moves to the next colour after three data
    // writes, in the order red, green, blue.
    OutPort(m, 0x3C8, 0);
    for (int i = 0; i < 256; ++i) {
        // Palette levels run from 0 to 63: three bits times 9 reach 63, and blue's two bits times
        // 21 do as well. Index E0h becomes 63, 0, 0, pure red.
        OutPort(m, 0x3C9, static_cast<uint8_t>((i >> 5) * 9));
        OutPort(m, 0x3C9, static_cast<uint8_t>(((i >> 2) & 7) * 9));
        OutPort(m, 0x3C9, static_cast<uint8_t>((i & 3) * 21));
    }
}

void DrawMode13(Demo& d) {
    Machine& m = *d.m;
    SetVideoMode(m, 0x13);
    SetCubePalette(m);
    std::span<uint8_t> frame = SegmentMemory(m, 0xA000);
    for (int y = 0; y < 200; ++y) {
        // Red rises every 40 pixels across and green every 25 lines down. At x 100, y 60 both
        // steps are 2, giving 40h | 08h = 48h.
        for (int x = 0; x < 320; ++x) frame[y * 320 + x] = static_cast<uint8_t>(x * 8 / 320 << 5 | (y * 8 / 200) << 2);
    }
    for (int x = 40; x < 280; ++x) frame[40 * 320 + x] = frame[159 * 320 + x] = 0xFF;
    for (int y = 40; y < 160; ++y) frame[y * 320 + 40] = frame[y * 320 + 279] = 0xFF;
}

// What FillLine needs to find a pixel: granularity is the step in which the window can be moved,
// pitch the distance between lines.
struct VbeMode {
    uint16_t number;
    int width, height;
    uint32_t granularity_bytes, pitch_bytes;
};

// Fills pixels x0..x1-1 of line y, switching banks where the line crosses one.
void FillLine(Machine& m, const VbeMode& mode, int y, int x0, int x1, uint8_t colour) {
    // x1 must not be below x0, as the difference is taken unsigned; equal values draw nothing.
    uint32_t offset = static_cast<uint32_t>(y) * mode.pitch_bytes + x0;
    uint32_t left = static_cast<uint32_t>(x1 - x0);
    while (left > 0) {
        const uint32_t bank = offset / mode.granularity_bytes;
        const uint32_t within = offset % mode.granularity_bytes;
        const uint32_t run = std::min<uint32_t>(left, 65536 - within);
        VbeSetWindow(m, 0, static_cast<uint16_t>(bank));
        std::span<uint8_t> window = SegmentMemory(m, 0xA000);
        std::memset(window.data() + within, colour, run);
        offset += run;
        left -= run;
    }
}

// Draws a whole page starting at first_line of video memory, so a second page is simply one that
// starts below the first.
void DrawVbePage(Machine& m, const VbeMode& mode, int first_line, uint8_t background, uint8_t mark) {
    for (int y = 0; y < mode.height; ++y) FillLine(m, mode, first_line + y, 0, mode.width, background);
    for (int y = 0; y < mode.height; ++y) {
        const uint8_t colour = static_cast<uint8_t>(y * 8 / mode.height << 5 | 0x1C);
        FillLine(m, mode, first_line + y, y * mode.width / mode.height / 2, y * mode.width / mode.height / 2 + 16, colour);
    }
    for (int y = 20; y < 60; ++y) FillLine(m, mode, first_line + y, 20, 60, mark);
    // White first and last lines make a wrong start line or page height visible.
    FillLine(m, mode, first_line, 0, mode.width, 0xFF);
    FillLine(m, mode, first_line + mode.height - 1, 0, mode.width, 0xFF);
}

// Asks for the controller and the mode before switching, so a failed query leaves the current
// screen mode alone. 004Fh is the VBE answer for success.
bool SetVbeMode(Demo& d, uint16_t number, VbeMode& mode) {
    std::array<uint8_t, 256> info{};
    if (VbeGetControllerInfo(*d.m, info) != 0x004F || std::memcmp(info.data(), "VESA", 4) != 0) return false;
    if (VbeGetModeInfo(*d.m, number, info) != 0x004F) return false;
    // Mode information is little-endian: the granularity in KB is at byte 4, the bytes per line at
    // byte 16.
    const uint32_t granularity_kb = info[4] | info[5] << 8;
    mode = {number, 640, number == 0x100 ? 400 : 480,
            granularity_kb * 1024, static_cast<uint32_t>(info[16] | info[17] << 8)};
    // Zero granularity is refused before the switch because FillLine divides by it.
    return granularity_kb > 0 && VbeSetMode(*d.m, number) == 0x004F;
}

Next RunVbeScreens(Demo& d) {
    Machine& m = *d.m;
    VbeMode mode;
    if (!SetVbeMode(d, 0x100, mode)) {
        Log(d, "no vesa");
        // Without VBE the demo goes on, and RunDemo's loop returns to the text screen.
        return Next::Forward;
    }
    // After the mode switch, which loads a palette of its own.
    SetCubePalette(m);
    DrawVbePage(m, mode, 0, 0x02, 0xE0);    // page 0: dark blue, red mark
    DrawVbePage(m, mode, 400, 0x40, 0x1C);  // page 1: dark red, green mark
    bool second_page = false;
    const Next next = WaitForChoice(d, false, [&] {
        second_page = !second_page;
        VbeSetDisplayStart(m, 0, second_page ? 400 : 0);
    });
    // Leaving is tested first, so Esc never sets mode 101h. If that mode fails, next is still
    // Forward.
    if (next == Next::Leave || !SetVbeMode(d, 0x101, mode)) return next;
    SetCubePalette(m);
    DrawVbePage(m, mode, 0, 0x03, 0xFC);
    return WaitForChoice(d, false, [] {});
}

void RunDemo(Demo& d) {
    MouseRegs reset{.ax = 0};
    MouseCall(*d.m, reset);
    // The reset answers FFFFh when a mouse driver is present; otherwise no further mouse calls are
    // made.
    d.mouse = reset.ax == 0xFFFF;
    for (;;) {
        DrawTextScreen(d);
        if (WaitForChoice(d, true, [] {}) == Next::Leave) return;
        if (d.mouse) {
            MouseRegs hide{.ax = 2};
            MouseCall(*d.m, hide);
        }
        DrawMode13(d);
        if (WaitForChoice(d, false, [] {}) == Next::Leave) return;
        if (RunVbeScreens(d) == Next::Leave) return;
    }
}

void DemoMain(Machine& m, const std::vector<std::string>&) {
    Demo d;
    d.m = &m;
    SetCheckBreak(m, false);
    d.log = DosCreate(m, "DEMO.LOG");
    // A leave request can unwind from any screen. Both ways out are logged and then reach the
    // return to text mode and the closing of the log.
    try {
        RunDemo(d);
        Log(d, "leave");
    } catch (const LeaveRequested&) {
        Log(d, "leave requested");
    }
    SetVideoMode(m, 3);
    if (d.log >= 0) DosClose(m, d.log);
}

}  // namespace

int main(int argc, char** argv) {
    return LaunchProgram(argc, argv, {.name = "tn_demo", .main = DemoMain, .text_edition = true, .per_user_dir = false});
}
