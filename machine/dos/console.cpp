// The run time library's console: text written at the cursor of the active page with the text
// colour, scrolling at the bottom, and the PC speaker.
#include <cstring>

#include "machine/machine_state.h"

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr uint16_t kBellHz = 800;
constexpr uint32_t kBellMs = 125;
// A host that never drains the speaker's changes keeps only the latest ones.
constexpr size_t kMaxQueuedChanges = 4096;

// The mask keeps the page within the eight cursor slots.
uint8_t Page(const Machine& m) { return m.bda[pc::kBdaActivePage] & 7; }

uint8_t* PageMemory(Machine& m) { return m.video.text.data() + Page(m) * pc::kTextPageBytes; }

void Cursor(const Machine& m, int& column, int& row) {
    column = m.bda[pc::kBdaCursorPos + Page(m) * 2];
    row = m.bda[pc::kBdaCursorPos + Page(m) * 2 + 1];
}

void PutCursor(Machine& m, int column, int row) {
    m.bda[pc::kBdaCursorPos + Page(m) * 2] = static_cast<uint8_t>(column);
    m.bda[pc::kBdaCursorPos + Page(m) * 2 + 1] = static_cast<uint8_t>(row);
}

// Blank cells take the current text attribute, so cleared and scrolled-in rows show the current
// background colour.
void FillRow(Machine& m, int row) {
    uint8_t* cell = PageMemory(m) + row * kColumns * 2;
    for (int c = 0; c < kColumns; ++c) {
        cell[c * 2] = ' ';
        cell[c * 2 + 1] = m.console.text_attr;
    }
}

void ScrollUp(Machine& m) {
    uint8_t* page = PageMemory(m);
    // Rows 1 to 24 (3840 bytes) move onto rows 0 to 23. The ranges overlap, hence memmove.
    std::memmove(page, page + kColumns * 2, (kRows - 1) * kColumns * 2);
    FillRow(m, kRows - 1);
}

void SetSpeaker(Machine& m, uint16_t hz) {
    // DrainSpeakerChanges takes the same lock before it empties the queue.
    std::lock_guard lock(m.host.mutex);
    auto& queue = m.host.speaker_changes;
    // Dropping the older half at once, 2048 of 4096 entries, keeps the costly erase at the front
    // rare.
    if (queue.size() >= kMaxQueuedChanges) queue.erase(queue.begin(), queue.begin() + queue.size() / 2);
    queue.push_back(SpeakerChange{pc::NowNs(m), hz});
}

void Bell(Machine& m) {
    Sound(m, kBellHz);
    Delay(m, kBellMs);
    NoSound(m);
}

}  // namespace

void ClrScr(Machine& m) {
    pc::EnterWorkCall(m);
    pc::LogCall(m, "crt/clrscr");
    // In graphics modes only the cursor goes home; the picture is left alone.
    if (pc::IsTextMode(m.video.mode)) {
        for (int row = 0; row < kRows; ++row) FillRow(m, row);
    }
    PutCursor(m, 0, 0);
}

void TextColor(Machine& m, uint8_t colour) {
    pc::EnterCall(m);
    // Keeps background bits 4 to 6 and takes the foreground and bit 7, the blink bit, from
    // `colour`: 1Fh with colour 0Eh becomes 1Eh, with 8Eh it becomes 9Eh.
    m.console.text_attr = static_cast<uint8_t>((m.console.text_attr & 0x70) | (colour & 0x8F));
}

void TextBackground(Machine& m, uint8_t colour) {
    pc::EnterCall(m);
    // Only three bits of the colour fit, so 9 acts as 1: attribute 07h becomes 17h.
    m.console.text_attr = static_cast<uint8_t>((m.console.text_attr & 0x8F) | ((colour & 7) << 4));
}

// The position is kept in locals while the bytes are handled and stored at the end, so an empty
// string leaves the cursor where it was.
void ConsoleWrite(Machine& m, std::string_view bytes) {
    pc::EnterWorkCall(m);
    pc::LogCall(m, "crt/write", static_cast<uint32_t>(bytes.size()));
    bool text = pc::IsTextMode(m.video.mode);
    int column = 0, row = 0;
    Cursor(m, column, row);
    for (char byte : bytes) {
        auto c = static_cast<uint8_t>(byte);
        if (c == 7) {
            // The bell waits, so the cursor is stored first to show the text written so far.
            PutCursor(m, column, row);
            Bell(m);
            continue;
        }
        if (c == 8) {
            // Backspace moves without erasing and stops at the left edge.
            if (column > 0) --column;
            continue;
        }
        if (c == 13) {
            column = 0;
            continue;
        }
        // A line feed skips the cell write and goes straight to the row step, keeping its column.
        // Other characters get there only after filling column 79, which wraps at once.
        if (c != 10) {
            if (text) {
                uint8_t* cell = PageMemory(m) + (row * kColumns + column) * 2;
                cell[0] = c;
                cell[1] = m.console.text_attr;
            }
            if (++column < kColumns) continue;
            column = 0;
        }
        if (++row == kRows) {
            // The cursor stays on the bottom row. In graphics modes nothing scrolls.
            row = kRows - 1;
            if (text) ScrollUp(m);
        }
    }
    PutCursor(m, column, row);
}

// Makes two writes, so the call log gets two "crt/write" entries.
void ConsoleWriteLn(Machine& m, std::string_view bytes) {
    ConsoleWrite(m, bytes);
    ConsoleWrite(m, "\r\n");
}

void GotoXY(Machine& m, uint8_t x, uint8_t y) {
    pc::EnterWorkCall(m);
    pc::LogCall(m, "crt/gotoxy", x, y);
    // The run time library ignores a position outside the window.
    if (x < 1 || x > kColumns || y < 1 || y > kRows) return;
    // Positions count from 1 here and from 0 in the BIOS data area: (1, 1) is stored as 0, 0.
    PutCursor(m, x - 1, y - 1);
}

uint8_t WhereX(Machine& m) {
    pc::EnterCall(m);
    int column = 0, row = 0;
    Cursor(m, column, row);
    return static_cast<uint8_t>(column + 1);
}

uint8_t WhereY(Machine& m) {
    pc::EnterCall(m);
    int column = 0, row = 0;
    Cursor(m, column, row);
    return static_cast<uint8_t>(row + 1);
}

void SetCheckBreak(Machine& m, bool on) {
    pc::EnterCall(m);
    pc::LogCall(m, "crt/checkbreak", on ? 1 : 0);
    m.console.check_break = on;
}

void Sound(Machine& m, uint16_t hz) {
    pc::EnterWorkCall(m);
    pc::LogCall(m, "crt/sound", hz);
    SetSpeaker(m, hz);
}

void NoSound(Machine& m) {
    pc::EnterWorkCall(m);
    pc::LogCall(m, "crt/nosound");
    // A frequency of 0 in the queue stands for silence.
    SetSpeaker(m, 0);
}

// Appends to `out` without clearing it. Copying and emptying under one lock means no change is
// lost or handed over twice.
void DrainSpeakerChanges(Machine& m, std::vector<SpeakerChange>& out) {
    std::lock_guard lock(m.host.mutex);
    out.insert(out.end(), m.host.speaker_changes.begin(), m.host.speaker_changes.end());
    m.host.speaker_changes.clear();
}
