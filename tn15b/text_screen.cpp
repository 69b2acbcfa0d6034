/*
 * Draws by writing character and attribute bytes straight into the adapter's text memory, and
 * reads the mouse and keyboard. The title bar, background and highlight methods fetch that memory
 * through TextMemory, so s.video_segment must be chosen first; they hide the mouse cursor while
 * they work and write through PutCell, which drops cells outside the screen. Their colours come
 * from s.settings, so a changed setting shows only after a redraw.
 */
#include "tn15b/text_screen.h"

#include <algorithm>
#include <string>

#include "tn15b/pack_access.h"

namespace tn15b {

namespace {

constexpr std::string_view kBackgroundText = "Tavir Nolke XV.  ";

// A cell is two bytes and a row 160: row 2, column 1 is at 160, and row 25, column 80 at 3998 with
// its attribute at 3999.
int CellOffset(int row, int column) { return (row - 1) * kColumns * 2 + (column - 1) * 2; }

// The row and column tests come first so that the offset is not negative when it is cast. The + 1
// demands room for the attribute byte, and an empty span refuses every cell.
bool InsideScreen(std::span<const uint8_t> memory, int row, int column) {
    return row >= 1 && row <= kRows && column >= 1 && column <= kColumns &&
           static_cast<size_t>(CellOffset(row, column)) + 1 < memory.size();
}

uint8_t BackgroundAttribute(const ColourTable& colours, char ch) {
    if (ch >= 'A' && ch <= 'Z') return colours[kTitleCapitalsEntry];
    if (ch >= 'a' && ch <= 'z') return colours[kTitleSmallEntry];
    if (ch == '.') return colours[kTitleStopEntry];
    if (ch == ' ') return colours[kTitleBlankEntry];
    return colours[kBarEntry];
}

void SetCursorHidden(Tn15bState& s, bool hidden) {
    const CursorInfo cursor = GetCursor(s.m, 0);
    // Bit 5 of the start line turns the hardware cursor off, and the mask 1Fh removes it: 6
    // becomes 26h and then 6 again.
    const uint8_t start = hidden ? static_cast<uint8_t>(cursor.start_line | 0x20)
                                 : static_cast<uint8_t>(cursor.start_line & 0x1F);
    SetCursorShape(s.m, start, cursor.end_line);
}

MouseRegs MouseFunction(Tn15bState& s, uint16_t function) {
    MouseRegs regs;
    regs.ax = function;
    MouseCall(s.m, regs);
    return regs;
}

}  // namespace

std::span<uint8_t> TextMemory(Tn15bState& s) { return SegmentMemory(s.m, s.video_segment); }

void PutCell(std::span<uint8_t> memory, int row, int column, uint8_t ch, uint8_t attribute) {
    if (!InsideScreen(memory, row, column)) return;
    const int offset = CellOffset(row, column);
    memory[offset] = ch;
    memory[offset + 1] = attribute;
}

uint8_t CellChar(std::span<const uint8_t> memory, int row, int column) {
    return InsideScreen(memory, row, column) ? memory[CellOffset(row, column)] : 0;
}

uint8_t CellAttribute(std::span<const uint8_t> memory, int row, int column) {
    return InsideScreen(memory, row, column) ? memory[CellOffset(row, column) + 1] : 0;
}

void WriteColouredText(Tn15bState& s, std::span<uint8_t> memory, int row, int column,
                       std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        // Where char is signed, a code above 127 would index the table below zero without this
        // cast.
        const auto ch = static_cast<uint8_t>(text[i]);
        PutCell(memory, row, column + static_cast<int>(i), ch, s.settings.colours[ch]);
    }
}

void HideCursor(Tn15bState& s) { SetCursorHidden(s, true); }

void ShowCursor(Tn15bState& s) { SetCursorHidden(s, false); }

void LoadFontFile(Tn15bState& s, uint8_t character_set) {
    const std::string name = "TNCHARS" + std::to_string(character_set) + ".DAT";
    ReadWholeMember(s, name, s.font);
}

void LoadVgaFont(Tn15bState& s) {
    SelectDisplayPage(s.m, 0);
    // A mode set puts the adapter's own characters back, so it has to come before the upload. It
    // also clears the screen, so callers draw afterwards.
    SetVideoMode(s.m, 3);
    LoadUserFont(s.m, s.font, 16, 256, 0, 0);
}

void DrawTitleBar(Tn15bState& s) {
    BeginDrawing(s);
    const std::span<uint8_t> memory = TextMemory(s);
    // 32 blanks, 15 characters and 33 blanks make exactly the 80 that the loop reads.
    const std::string bar = std::string(32, ' ') + "Tavir Nolke XV." + std::string(33, ' ');
    for (int c = 1; c <= kColumns; ++c) {
        PutCell(memory, 1, c, static_cast<uint8_t>(bar[c - 1]), s.settings.colours[kBarEntry]);
    }
    EndDrawing(s);
}

void DrawArticleTitleBar(Tn15bState& s, std::string_view title) {
    BeginDrawing(s);
    const std::span<uint8_t> memory = TextMemory(s);
    const uint8_t attribute = s.settings.colours[kBarEntry];
    std::string bar(kColumns, ' ');
    const std::string_view head = " Tavir Nolke XV.";
    bar.replace(0, head.size(), head);
    // At 60 characters the title starts at index 80 - 1 - 60 = 19, clear of the 16 characters of
    // head. Column 80 stays blank.
    const std::string_view shown = title.substr(0, std::min<size_t>(title.size(), 60));
    bar.replace(kColumns - 1 - shown.size(), shown.size(), shown);
    for (int c = 1; c <= kColumns; ++c) {
        PutCell(memory, 1, c, static_cast<uint8_t>(bar[c - 1]), attribute);
    }
    EndDrawing(s);
}

void DrawBackground(Tn15bState& s) {
    const uint8_t background = s.settings.background;
    if (background != kBackgroundTitle && background != kBackgroundPattern) return;
    BeginDrawing(s);
    const std::span<uint8_t> memory = TextMemory(s);
    // Runs on across rows. The text has 17 characters and 80 = 4 * 17 + 12, so each row starts 12
    // further on: row 2 with 'T', row 3 with 'X'.
    size_t position = 0;
    for (int r = 2; r <= kRows; ++r) {
        for (int c = 1; c <= kColumns; ++c) {
            if (background == kBackgroundPattern) {
                PutCell(memory, r, c, 176, s.settings.colours[kPatternEntry]);
                continue;
            }
            const char ch = kBackgroundText[position];
            PutCell(memory, r, c, static_cast<uint8_t>(ch), BackgroundAttribute(s.settings.colours, ch));
            position = (position + 1) % kBackgroundText.size();
        }
    }
    EndDrawing(s);
}

// XOR makes a second call with the same arguments and settings undo the first: colour 5 gives mask
// 50h, and attribute 02h becomes 52h and then 02h.
void ToggleHighlight(Tn15bState& s, int first_column, int row, int last_column) {
    BeginDrawing(s);
    const std::span<uint8_t> memory = TextMemory(s);
    const auto mask = static_cast<uint8_t>((s.settings.highlight_colour & 7) << 4);
    const bool mono = s.settings.display_mode == kDisplayMono;
    for (int c = first_column; c <= last_column; ++c) {
        const uint8_t ch = CellChar(memory, row, c);
        // In mono only cells holding 0 or 255 change, so ordinary text in the bar keeps its
        // attribute.
        if (mono && ch != 0 && ch != 255) continue;
        PutCell(memory, row, c, ch, static_cast<uint8_t>(CellAttribute(memory, row, c) ^ mask));
    }
    EndDrawing(s);
}

void BackToTextMode(Tn15bState& s) {
    SetVideoMode(s.m, 3);
    if (s.settings.vga_flag == 1 && s.settings.character_set > 0) LoadVgaFont(s);
    ShowMouseCursor(s);
    HideCursor(s);
}

// Function 0 resets the driver and returns 0 in AX when there is none. The other mouse methods
// rely on this flag, so it runs before them.
void DetectMouse(Tn15bState& s) { s.mouse_present = MouseFunction(s, 0x00).ax != 0; }

void ShowMouseCursor(Tn15bState& s) {
    if (s.mouse_present) MouseFunction(s, 0x01);
}

void HideMouseCursor(Tn15bState& s) {
    if (s.mouse_present) MouseFunction(s, 0x02);
}

// The driver counts hides and shows, so each call needs its own EndDrawing, or the cursor stays
// hidden.
void BeginDrawing(Tn15bState& s) { HideMouseCursor(s); }

void EndDrawing(Tn15bState& s) { ShowMouseCursor(s); }

MouseState ReadMouse(Tn15bState& s) {
    MouseState state;
    if (!s.mouse_present) return state;
    const MouseRegs regs = MouseFunction(s, 0x03);
    state.left = (regs.bx & 1) != 0;
    state.right = (regs.bx & 2) != 0;
    // The driver reports 8 units per cell: 632 / 8 + 1 = 80.
    state.column = std::clamp(regs.cx / 8 + 1, 1, kColumns);
    state.row = std::clamp(regs.dx / 8 + 1, 1, kRows);
    return state;
}

bool LeftButtonDown(Tn15bState& s) { return ReadMouse(s).left; }

bool RightButtonDown(Tn15bState& s) { return ReadMouse(s).right; }

int MouseColumn(Tn15bState& s) { return ReadMouse(s).column; }

int MouseRow(Tn15bState& s) { return ReadMouse(s).row; }

void WaitLeftRelease(Tn15bState& s) {
    // Polls until the button is up; without a mouse ReadMouse reports no button and the loop ends
    // at once.
    while (LeftButtonDown(s)) {
    }
}

void WaitRightRelease(Tn15bState& s) {
    while (RightButtonDown(s)) {
    }
}

// An extended key gives 0 here, and its scan code waits for the next read.
uint8_t PollKey(Tn15bState& s) { return KeyPressed(s.m) ? ReadKey(s.m) : kNoKey; }

}  // namespace tn15b
