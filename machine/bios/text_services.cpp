// The video BIOS services of the text screen: cursor, display page, character sets, blink.
#include <algorithm>
#include <cstring>

#include "machine/bios/rom_font.h"
#include "machine/machine_state.h"

// The two scan lines are stored as given, with no range check, and GetCursor hands the same values
// back.
void SetCursorShape(Machine& m, uint8_t start_line, uint8_t end_line) {
    pc::EnterWorkCall(m);
    pc::LogCallHex(m, "int10/", 0x01, 2, start_line, end_line);
    m.bda[pc::kBdaCursorStart] = start_line;
    m.bda[pc::kBdaCursorEnd] = end_line;
}

void SetCursorPosition(Machine& m, uint8_t page, uint8_t row, uint8_t column) {
    pc::EnterWorkCall(m);
    pc::LogCallHex(m, "int10/", 0x02, 2, page, row, column);
    // The cursor slots cover eight pages at two bytes each, column first: page 2 uses offsets 4
    // and 5. A higher page would write past them.
    if (page > 7) return;
    m.bda[pc::kBdaCursorPos + page * 2] = column;
    m.bda[pc::kBdaCursorPos + page * 2 + 1] = row;
}

// For a page above 7 the row and column keep CursorInfo's initial values; the shape is shared by
// all pages, so it is filled in either way.
CursorInfo GetCursor(Machine& m, uint8_t page) {
    pc::EnterCall(m);
    pc::LogCallHex(m, "int10/", 0x03, 2, page);
    CursorInfo info;
    if (page <= 7) {
        info.column = m.bda[pc::kBdaCursorPos + page * 2];
        info.row = m.bda[pc::kBdaCursorPos + page * 2 + 1];
    }
    info.start_line = m.bda[pc::kBdaCursorStart];
    info.end_line = m.bda[pc::kBdaCursorEnd];
    return info;
}

void SelectDisplayPage(Machine& m, uint8_t page) {
    pc::EnterWorkCall(m);
    pc::LogCallHex(m, "int10/", 0x05, 2, page);
    if (page > 7 || !pc::IsTextMode(m.video.mode)) return;
    m.bda[pc::kBdaActivePage] = page;
    uint16_t start = static_cast<uint16_t>(page * pc::kTextPageBytes);
    // The start offset is a 16-bit word stored low byte first.
    m.bda[pc::kBdaPageStart] = static_cast<uint8_t>(start);
    m.bda[pc::kBdaPageStart + 1] = static_cast<uint8_t>(start >> 8);
}

void LoadUserFont(Machine& m, std::span<const uint8_t> glyphs, uint8_t bytes_per_char,
                  uint16_t count, uint16_t first, uint8_t block) {
    pc::EnterWorkCall(m);
    pc::LogCall(m, "int10/1110", count, first, block);
    if (bytes_per_char == 0 || bytes_per_char > pc::kGlyphStride || block >= pc::kFontBlocks)
        return;
    // A short span lowers the count to the whole glyphs it holds: 100 bytes at 16 per character
    // give 6.
    uint32_t fit = std::min<uint32_t>(count, static_cast<uint32_t>(glyphs.size() / bytes_per_char));
    // Loading stops at character 255 so it can't run into the next block: first 250 with count 10
    // loads 6 glyphs.
    for (uint32_t i = 0; i < fit && first + i < 256; ++i) {
        uint8_t* glyph = &m.video.font[(block * 256 + first + i) * pc::kGlyphStride];
        // Only the first bytes_per_char bytes of the slot change; the rest keep what an earlier
        // font left there.
        std::memcpy(glyph, glyphs.data() + i * bytes_per_char, bytes_per_char);
    }
    // 1110h reprograms the character height and the rows on the screen.
    m.video.char_height = bytes_per_char;
    m.bda[pc::kBdaCharHeight] = bytes_per_char;
    // Height 16 gives 400 / 16 = 25 rows, stored as 24. Height 8 would give 50, but the cap of 25
    // stores 24 again.
    m.bda[pc::kBdaRowsMinusOne] = static_cast<uint8_t>(std::min(400 / bytes_per_char, 25) - 1);
}

void LoadRomFont8x16(Machine& m, uint8_t block) {
    pc::EnterWorkCall(m);
    pc::LogCall(m, "int10/1114", block);
    if (block >= pc::kFontBlocks) return;
    for (int c = 0; c < 256; ++c) {
        uint8_t* glyph = &m.video.font[(block * 256 + c) * pc::kGlyphStride];
        // Clears the whole slot first, since a taller user font may have left rows below the 16
        // copied here.
        std::memset(glyph, 0, pc::kGlyphStride);
        std::memcpy(glyph, &pc::RomFont(m.config.adapter_font)[c * 16], 16);
    }
    m.video.char_height = 16;
    m.bda[pc::kBdaCharHeight] = 16;
    m.bda[pc::kBdaRowsMinusOne] = 24;
}

void SetBlink(Machine& m, bool blink) {
    pc::EnterWorkCall(m);
    pc::LogCall(m, "int10/1003", blink ? 1 : 0);
    m.video.blink_enabled = blink;
}

const std::array<uint8_t, 256 * 16>& AdapterRomFont(CodePage page) { return pc::RomFont(page); }
