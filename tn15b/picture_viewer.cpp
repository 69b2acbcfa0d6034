/*
 * Shows a PCX picture from the pack in 320 x 200 graphics and returns to text mode after a key or
 * click. ShowPicture reads the member in chunks and decodes it row by row onto the screen while
 * the whole palette is black, then loads the palette from the member's end, which makes the
 * finished picture appear at once.
 */
#include "tn15b/picture_viewer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "pack/pcx.h"
#include "tn15b/pack_access.h"
#include "tn15b/text_screen.h"

namespace tn15b {

namespace {

constexpr uint32_t kChunkBytes = 4096;
constexpr uint32_t kScreenWidth = 320;
constexpr uint32_t kScreenHeight = 200;

void BlackDac(Tn15bState& s) {
    for (int i = 0; i < 256; ++i) SetDacEntry(s, static_cast<uint8_t>(i), 0, 0, 0);
}

// Pictures wider than the screen keep their left 320 columns, taller ones their top 200 rows.
void OutputRow(Tn15bState& s, uint32_t row, std::span<const uint8_t> pixels) {
    if (row >= kScreenHeight) return;
    const std::span<uint8_t> screen = SegmentMemory(s.m, 0xA000);
    // Rows that the mapped screen memory cannot hold in full are dropped.
    if (screen.size() < (row + 1) * kScreenWidth) return;
    std::array<uint8_t, kScreenWidth> line{};
    const uint32_t shown = std::min<uint32_t>(static_cast<uint32_t>(pixels.size()), kScreenWidth);
    // Narrower pictures are centred: 200 pixels leave (320 - 200) / 2 = 60 black columns on the
    // left.
    const uint32_t offset = (kScreenWidth - shown) / 2;
    std::memcpy(line.data() + offset, pixels.data(), shown);
    std::memcpy(screen.data() + row * kScreenWidth, line.data(), kScreenWidth);
}

// Empties the key queue before returning, so neither byte of an extended key reaches the next
// screen.
void WaitForKeyOrClick(Tn15bState& s) {
    bool clicked = false;
    while (!KeyPressed(s.m) && !clicked) clicked = s.mouse_present && LeftButtonDown(s);
    while (KeyPressed(s.m)) ReadKey(s.m);
    // The screen behind the picture must not take the same click as its own.
    if (clicked) WaitLeftRelease(s);
}

}  // namespace

void SetMode13h(Tn15bState& s) { SetVideoMode(s.m, 0x13); }

void SetTextMode3(Tn15bState& s) { SetVideoMode(s.m, 3); }

void SetDacEntry(Tn15bState& s, uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
    OutPort(s.m, 0x3C8, index);
    // The index and the three colour values form one sequence on the DAC ports; an interrupt
    // handler using the DAC in between would upset it.
    DisableInterrupts(s.m);
    OutPort(s.m, 0x3C9, red);
    OutPort(s.m, 0x3C9, green);
    OutPort(s.m, 0x3C9, blue);
    EnableInterrupts(s.m);
}

void ShowPicture(Tn15bState& s, std::string_view name, bool colour) {
    const uint16_t entry = FindMemberOrEnd(s, name);
    const PackEntry& member = s.pack.entries[entry];
    const DosHandle file = OpenMemberFile(s, entry);

    std::array<uint8_t, kChunkBytes> buffer{};
    std::vector<uint8_t> row;
    uint32_t rows_wanted = 0;
    uint32_t row_number = 0;
    size_t column = 0;
    // The run state, together with row and column, carries a half decoded row over to the next
    // chunk.
    PcxRunState run;
    uint32_t read_bytes = 0;
    uint32_t consumed = 0;  // member bytes the decoding has used
    bool first_chunk = true;
    while (read_bytes < member.size_bytes && (first_chunk || row_number < rows_wanted)) {
        const uint32_t chunk = std::min(member.size_bytes - read_bytes, kChunkBytes);
        const int32_t got = DosRead(s.m, file, std::span(buffer).first(chunk));
        if (got < 0) {
            DosClose(s.m, file);
            RunTimeIoError(s, "a picture cannot be read");
        }
        const std::span<const uint8_t> data(buffer.data(), static_cast<size_t>(got));
        size_t pos = 0;
        if (first_chunk) {
            first_chunk = false;
            const PcxHeader header = ReadPcxHeader(data);
            NoteUnshownPicture(s.m, header, false, name);
            row.assign(PcxViewerWidth(header), 0);
            // Limited to the screen height, so decoding stops once the visible rows are done.
            rows_wanted = std::min(PcxViewerHeight(header), kScreenHeight);
            SetMode13h(s);
            // Has to follow the mode change and precede the first row, or the picture would build
            // up in the wrong colours.
            BlackDac(s);
            pos = std::min<size_t>(kPcxHeaderBytes, data.size());
        }
        // False means that the chunk is used up in mid-row; column then keeps its place until the
        // next chunk continues the row.
        while (row_number < rows_wanted && DecodePcxRow(run, data, pos, row, column)) {
            OutputRow(s, row_number++, row);
            column = 0;
        }
        // Computed before read_bytes moves on: position 1000 in the second chunk is 4096 + 1000 =
        // 5096.
        consumed = read_bytes + static_cast<uint32_t>(pos);
        read_bytes += static_cast<uint32_t>(got);
        if (got < static_cast<int32_t>(chunk)) break;
    }

    // The palette is the member's last 768 bytes, when the image data left room for it.
    std::array<uint8_t, kPcxPaletteBytes> palette{};
    // The check on consumed keeps image data from being taken for a palette. Seeking is relative
    // to the pack, hence member.offset.
    const bool has_palette =
        consumed + kPcxPaletteBytes <= member.size_bytes &&
        DosSeek(s.m, file, static_cast<int32_t>(member.offset + member.size_bytes - kPcxPaletteBytes)) >= 0 &&
        DosRead(s.m, file, palette) == static_cast<int32_t>(kPcxPaletteBytes);
    DosClose(s.m, file);
    if (has_palette) {
        if (!colour) GreyPcxPalette(palette);
        for (int i = 0; i < 256; ++i) {
            // The DAC takes 6-bit values, so 0..255 is divided by 4 to give 0..63.
            SetDacEntry(s, static_cast<uint8_t>(i), palette[3 * i] / 4, palette[3 * i + 1] / 4,
                        palette[3 * i + 2] / 4);
        }
    }

    WaitForKeyOrClick(s);
    BlackDac(s);
    SetTextMode3(s);
}

}  // namespace tn15b
