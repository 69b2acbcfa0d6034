/*
 * Draws into banked VESA video memory through the 64 KB window at segment A000h, and also sets the
 * mode, palette entries and display start. The four rectangle primitives take their size from an
 * image header or from inclusive corners and meet in RectangleLoop, which turns coordinates into a
 * bank and an offset and hands byte runs to ProcessBytes. SetVesaMode has to succeed first,
 * because it fills in the line length, granularity and bank table. The cached current_bank must
 * match the window's real position, or drawing lands in the wrong bank.
 */
#include "tn15/gfx/vesa.h"

#include <cstring>
#include <span>

namespace tn15 {

namespace {

// A VBE call answers 4Fh in the low byte when the function is supported and 0 in the high byte
// when it succeeded.
constexpr uint16_t kVbeSuccess = 0x004F;
constexpr uint32_t kWindowBytes = 65536;

uint16_t ReadWord(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// The window position of `bank` in the middle of a primitive, computed rather than looked up.
void SelectNextBank(Machine& m, const VesaDriver& vesa, uint16_t bank) {
    // Guards the division below; the window then stays where it was.
    if (vesa.granularity_kb == 0) return;
    // VBE counts window positions in granularity units: bank 3 at a granularity of 16 KB is 3 * 64
    // / 16 = 12.
    VbeSetWindow(m, 0, static_cast<uint16_t>(bank * 64u / vesa.granularity_kb));
}

enum class RowOp { Put, PutTransparent, Get, Fill };

// Copies, fills or reads `count` bytes at window offset `offset`; `source` advances past them.
void ProcessBytes(RowOp op, std::span<uint8_t> window, uint32_t offset, uint32_t count,
                  const uint8_t*& source, uint8_t*& target, uint8_t colour) {
    // Happens when a row ends exactly on the last byte of a bank and nothing is left for the next
    // one.
    if (count == 0) return;
    uint8_t* screen = window.data() + offset;
    switch (op) {
        case RowOp::Put:
            std::memcpy(screen, source, count);
            source += count;
            break;
        case RowOp::PutTransparent:
            for (uint32_t i = 0; i < count; ++i) {
                // Pixel value 0 is the transparent one: the screen keeps what it had there.
                if (source[i] != 0) screen[i] = source[i];
            }
            source += count;
            break;
        case RowOp::Get:
            std::memcpy(target, screen, count);
            target += count;
            break;
        case RowOp::Fill:
            std::memset(screen, colour, count);
            break;
    }
}

// The rectangle loop shared by the four primitives: one BIOS call when the rectangle starts in
// another bank than the cached one, then one per 64 KB crossing.
void RectangleLoop(Machine& m, VesaDriver& vesa, RowOp op, uint16_t x, uint16_t y, uint16_t width,
                   uint16_t height, const uint8_t* source, uint8_t* target, uint8_t colour) {
    // With 640 bytes per line, x 10, y 100 and origin 400 the address is 500 * 640 + 10 = 320010,
    // which is bank 4, offset 57866.
    const uint32_t address =
        (static_cast<uint32_t>(y) + vesa.draw_origin_y) * vesa.bytes_per_line + x;
    uint16_t bank = static_cast<uint16_t>(address >> 16);
    uint32_t offset = address & 0xFFFF;
    if (bank != vesa.current_bank) VbeSetWindow(m, 0, vesa.bank_position[bank & 0xFF]);
    std::span<uint8_t> window = SegmentMemory(m, 0xA000);
    const uint32_t skip = static_cast<uint32_t>(vesa.bytes_per_line) - width;
    for (uint16_t row = 0; row < height; ++row) {
        if (offset + width > kWindowBytes - 1) {
            // At offset 65436 a row 200 wide puts 100 bytes here and the other 100 at the start of
            // the next bank.
            const uint32_t first = kWindowBytes - offset;
            ProcessBytes(op, window, offset, first, source, target, colour);
            ++bank;
            SelectNextBank(m, vesa, bank);
            window = SegmentMemory(m, 0xA000);
            // Serves twice: as the number of bytes still to do and, since they start at 0, as the
            // offset just behind them.
            offset = offset + width - kWindowBytes;
            ProcessBytes(op, window, 0, offset, source, target, colour);
        } else {
            ProcessBytes(op, window, offset, width, source, target, colour);
            offset += width;
        }
        offset += skip;
        // The step to the next row can cross a bank too, even when the row itself did not.
        if (offset > kWindowBytes - 1) {
            offset -= kWindowBytes;
            ++bank;
            SelectNextBank(m, vesa, bank);
            window = SegmentMemory(m, 0xA000);
        }
    }
    // Rows may have moved the window on, so the next call has to compare against the bank reached
    // here.
    vesa.current_bank = bank;
}

}  // namespace

uint16_t ImageWidth(const uint8_t* image) { return ReadWord(image); }
uint16_t ImageHeight(const uint8_t* image) { return ReadWord(image + 2); }

void SetImageSize(uint8_t* image, uint16_t width, uint16_t height) {
    image[0] = static_cast<uint8_t>(width);
    image[1] = static_cast<uint8_t>(width >> 8);
    image[2] = static_cast<uint8_t>(height);
    image[3] = static_cast<uint8_t>(height >> 8);
}

// The driver fields change only after the mode is set, so a failure at any check leaves them as
// they were.
int16_t SetVesaMode(Machine& m, VesaDriver& vesa, uint16_t mode, bool clear) {
    std::array<uint8_t, 256> block{};
    if (VbeGetControllerInfo(m, block) != kVbeSuccess) return -1;
    if (block[0] != 'V' || block[1] != 'E') return -1;
    if (block[2] != 'S' || block[3] != 'A') return -1;
    // The block is reused, so the controller's data must not show through in the mode information.
    block.fill(0);
    if (VbeGetModeInfo(m, mode, block) != kVbeSuccess) return -1;
    const uint16_t granularity_kb = ReadWord(&block[4]);
    const uint16_t bytes_per_line = ReadWord(&block[16]);
    // Bit 15 of the mode number tells the VBE to keep the display memory; with it off the memory
    // is cleared.
    const uint16_t set_mode = clear ? static_cast<uint16_t>(mode & 0x7FFF)
                                    : static_cast<uint16_t>(mode | 0x8000);
    if (VbeSetMode(m, set_mode) != kVbeSuccess) return -1;
    vesa.granularity_kb = granularity_kb;
    vesa.bytes_per_line = bytes_per_line;
    for (uint32_t n = 0; n < vesa.bank_position.size(); ++n) {
        vesa.bank_position[n] = static_cast<uint16_t>(
            granularity_kb == 0 ? n * 64 : n * 64 / granularity_kb);
    }
    vesa.current_bank = 0;
    vesa.draw_origin_y = 0;
    // Brings the real window in line with the cached bank 0.
    VbeSetWindow(m, 0, 0);
    return 0;
}

void RestoreTextMode(Machine& m) { SetVideoMode(m, 3); }

void SetDisplayStart(Machine& m, uint16_t x, uint16_t y) { VbeSetDisplayStart(m, x, y); }

void WaitRetrace(Machine& m) {
    // Sits out a retrace already under way, so that the second loop returns at the start of a new
    // one rather than somewhere inside it.
    while ((InPort(m, 0x3DA) & 0x08) != 0) {
    }
    while ((InPort(m, 0x3DA) & 0x08) == 0) {
    }
}

void SetDacEntry(Machine& m, uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
    OutPort(m, 0x3C8, index);
    // The DAC takes red, green and blue as three writes in a row to one port; an interrupt handler
    // using the DAC in between would mix up the components.
    DisableInterrupts(m);
    OutPort(m, 0x3C9, red);
    OutPort(m, 0x3C9, green);
    OutPort(m, 0x3C9, blue);
    EnableInterrupts(m);
}

void PutImage(Machine& m, VesaDriver& vesa, uint16_t x, uint16_t y, const uint8_t* image) {
    RectangleLoop(m, vesa, RowOp::Put, x, y, ImageWidth(image), ImageHeight(image),
                  ImagePixels(image), nullptr, 0);
}

void PutImageTransparent(Machine& m, VesaDriver& vesa, uint16_t x, uint16_t y,
                         const uint8_t* image) {
    RectangleLoop(m, vesa, RowOp::PutTransparent, x, y, ImageWidth(image), ImageHeight(image),
                  ImagePixels(image), nullptr, 0);
}

void GetImage(Machine& m, VesaDriver& vesa, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2,
              uint8_t* image) {
    // Both corners belong to the rectangle: x from 24 to 231 is 208 pixels.
    const auto width = static_cast<uint16_t>(x2 - x1 + 1);
    const auto height = static_cast<uint16_t>(y2 - y1 + 1);
    SetImageSize(image, width, height);
    RectangleLoop(m, vesa, RowOp::Get, x1, y1, width, height, nullptr, ImagePixels(image), 0);
}

uint32_t ImageSize(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
    // Computed in 16 bits, as every image of the program stays below 64 KB.
    const auto width = static_cast<uint16_t>(x2 - x1 + 1);
    const auto height = static_cast<uint16_t>(y2 - y1 + 1);
    return static_cast<uint16_t>(4 + width * height);
}

void FillBox(Machine& m, VesaDriver& vesa, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2,
             uint8_t colour) {
    RectangleLoop(m, vesa, RowOp::Fill, x1, y1, static_cast<uint16_t>(x2 - x1 + 1),
                  static_cast<uint16_t>(y2 - y1 + 1), nullptr, nullptr, colour);
}

}  // namespace tn15
