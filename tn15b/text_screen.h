// The 80x25 text screen: cells in the adapter's text memory, the per-character colouring, the
// title bar and background, the highlight bar, cursor and character set, and the mouse through the
// driver's own text cursor.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "tn15b/text_state.h"

namespace tn15b {

// The text memory in use; empty only on a machine that has none at the segment.
std::span<uint8_t> TextMemory(Tn15bState& s);
// Rows 1..25, columns 1..80; a cell outside the screen or the memory is not written.
void PutCell(std::span<uint8_t> memory, int row, int column, uint8_t ch, uint8_t attribute);
uint8_t CellChar(std::span<const uint8_t> memory, int row, int column);
uint8_t CellAttribute(std::span<const uint8_t> memory, int row, int column);
// Each character with its own ColourTable entry.
void WriteColouredText(Tn15bState& s, std::span<uint8_t> memory, int row, int column,
                       std::string_view text);

void HideCursor(Tn15bState& s);
void ShowCursor(Tn15bState& s);
void LoadFontFile(Tn15bState& s, uint8_t character_set);
void LoadVgaFont(Tn15bState& s);
void DrawTitleBar(Tn15bState& s);
void DrawArticleTitleBar(Tn15bState& s, std::string_view title);
void DrawBackground(Tn15bState& s);
void ToggleHighlight(Tn15bState& s, int first_column, int row, int last_column);
// Text mode 80x25 again after a picture or a character set change: the loaded set, the mouse
// cursor and the hidden hardware cursor come back; the caller redraws.
void BackToTextMode(Tn15bState& s);

void DetectMouse(Tn15bState& s);
void ShowMouseCursor(Tn15bState& s);
void HideMouseCursor(Tn15bState& s);
// Hide and show around drawing; both do nothing without a mouse.
void BeginDrawing(Tn15bState& s);
void EndDrawing(Tn15bState& s);

struct MouseState {
    bool left = false;
    bool right = false;
    int column = 1;  // 1..80
    int row = 1;     // 1..25
};
MouseState ReadMouse(Tn15bState& s);
bool LeftButtonDown(Tn15bState& s);
bool RightButtonDown(Tn15bState& s);
int MouseColumn(Tn15bState& s);
int MouseRow(Tn15bState& s);
void WaitLeftRelease(Tn15bState& s);
void WaitRightRelease(Tn15bState& s);

// The next key if one waits, else 254.
inline constexpr uint8_t kNoKey = 254;
uint8_t PollKey(Tn15bState& s);

}  // namespace tn15b
