// The VESA BIOS extension: controller and mode information, mode set, window A, display start.
#include <algorithm>
#include <cstring>

#include "machine/machine_state.h"

namespace {

constexpr uint16_t kVbeOk = 0x004F;
constexpr uint16_t kVbeFailed = 0x014F;
constexpr uint16_t kBytesPerScanLine = 640;

void Put16(std::span<uint8_t, 256> block, size_t offset, uint16_t value) {
    block[offset] = static_cast<uint8_t>(value);
    block[offset + 1] = static_cast<uint8_t>(value >> 8);
}

bool IsVbeMode(uint16_t mode) { return mode == 0x100 || mode == 0x101; }

bool ModeFits(const Machine& m, uint16_t mode) {
    return uint32_t{kBytesPerScanLine} * pc::ModeHeight(mode) <= m.video.vram_bytes;
}

// Without a VBE the BIOS leaves AX as it was: AL is then not 4Fh.
uint16_t Unsupported(uint8_t function) { return static_cast<uint16_t>(0x4F00 | function); }

}  // namespace

uint16_t VbeGetControllerInfo(Machine& m, std::span<uint8_t, 256> block) {
    pc::EnterWorkCall(m);
    pc::LogCall(m, "int10/4F00");
    std::fill(block.begin(), block.end(), uint8_t{0});
    // A card whose BIOS answers the call but carries no VBE: the block has no signature.
    if (!m.config.vesa) return kVbeOk;
    std::memcpy(block.data(), "VESA", 4);
    Put16(block, 4, 0x0102);
    // The OEM string and the mode list live in the block's reserved area; their far pointers
    // give offsets into the block with segment 0.
    static constexpr char kOem[] = "TN15 VGA";
    std::memcpy(block.data() + 0x40, kOem, sizeof kOem);
    Put16(block, 6, 0x40);
    Put16(block, 14, 0x60);
    size_t at = 0x60;
    for (uint16_t mode : {uint16_t{0x100}, uint16_t{0x101}}) {
        if (!ModeFits(m, mode)) continue;
        Put16(block, at, mode);
        at += 2;
    }
    Put16(block, at, 0xFFFF);
    Put16(block, 18, static_cast<uint16_t>(m.video.vram_bytes / 65536));
    return kVbeOk;
}

uint16_t VbeGetModeInfo(Machine& m, uint16_t mode, std::span<uint8_t, 256> block) {
    pc::EnterWorkCall(m);
    pc::LogCall(m, "int10/4F01", mode);
    if (!m.config.vesa) return Unsupported(0x01);
    uint16_t number = mode & 0x1FF;
    if (!IsVbeMode(number) || !ModeFits(m, number)) return kVbeFailed;
    std::fill(block.begin(), block.end(), uint8_t{0});
    uint16_t height = static_cast<uint16_t>(pc::ModeHeight(number));
    Put16(block, 0, 0x001B);  // supported, extended information, colour, graphics
    block[2] = 0x07;          // window A: exists, readable, writable
    Put16(block, 4, static_cast<uint16_t>(m.video.gran_bytes / 1024));
    Put16(block, 6, 64);
    Put16(block, 8, 0xA000);
    Put16(block, 16, kBytesPerScanLine);
    Put16(block, 18, 640);
    Put16(block, 20, height);
    block[22] = 8;
    block[23] = 16;
    block[24] = 1;
    block[25] = 8;
    block[26] = 1;
    block[27] = 4;  // packed pixels
    block[29] = static_cast<uint8_t>(
        std::min<uint32_t>(255, m.video.vram_bytes / (uint32_t{kBytesPerScanLine} * height) - 1));
    block[30] = 1;
    return kVbeOk;
}

uint16_t VbeSetMode(Machine& m, uint16_t mode) {
    pc::EnterWorkCall(m);
    pc::LogCall(m, "int10/4F02", mode);
    if (!m.config.vesa) return Unsupported(0x02);
    bool clear = !(mode & 0x8000);
    uint16_t number = mode & 0x1FF;
    if (mode & 0x4000) return kVbeFailed;  // no linear frame buffer
    if (IsVbeMode(number)) {
        if (!ModeFits(m, number)) return kVbeFailed;
        pc::ApplyVideoMode(m, number, clear);
        return kVbeOk;
    }
    if (number == 0x03 || number == 0x13) {
        pc::ApplyVideoMode(m, number == 0x03 && m.config.mono ? 7 : number, clear);
        return kVbeOk;
    }
    return kVbeFailed;
}

uint16_t VbeSetWindow(Machine& m, uint8_t window, uint16_t position) {
    pc::EnterWorkCall(m);
    pc::LogCall(m, "int10/4F05", window, position);
    if (!m.config.vesa) return Unsupported(0x05);
    ++m.video.bank_switches;
    uint64_t offset = uint64_t{position} * m.video.gran_bytes;
    if (window != 0 || !IsVbeMode(m.video.mode) || offset >= m.video.vram_bytes) return kVbeFailed;
    pc::NoteWindowHanded(m.video);  // the window left behind may have been written until now
    m.video.window_offset = static_cast<uint32_t>(offset);
    return kVbeOk;
}

uint16_t VbeSetDisplayStart(Machine& m, uint16_t x, uint16_t y) {
    pc::EnterWorkCall(m);
    pc::LogCall(m, "int10/4F07", x, y);
    if (!m.config.vesa) return Unsupported(0x07);
    if (!IsVbeMode(m.video.mode)) return kVbeFailed;
    uint64_t start = uint64_t{y} * kBytesPerScanLine + x;
    if (start >= m.video.vram_bytes) return kVbeFailed;
    m.video.display_start = static_cast<uint32_t>(start);
    return kVbeOk;
}
