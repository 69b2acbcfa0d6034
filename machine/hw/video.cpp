// The VGA: mode sets, video memory as the program addresses it, the DAC ports and the input
// status register with its 70 Hz retrace.
#include <algorithm>
#include <cstring>

#include "machine/bios/rom_font.h"
#include "machine/hw/palettes.h"
#include "machine/machine_state.h"

namespace pc {

namespace {

void PutBda16(Machine& m, uint16_t offset, uint16_t value) {
    m.bda[offset] = static_cast<uint8_t>(value);
    m.bda[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// With clear false only the characters and attributes survive; font, cursors, page and text
// dimensions are reset either way.
void ResetTextState(Machine& m, bool clear) {
    VideoState& v = m.video;
    if (clear) {
        for (uint32_t i = 0; i < kTextMemoryBytes; i += 2) {
            // Each cell is a character byte and an attribute byte: a blank in light grey on black.
            v.text[i] = ' ';
            v.text[i + 1] = 0x07;
        }
    }
    for (int block = 0; block < kFontBlocks; ++block) {
        for (int c = 0; c < 256; ++c) {
            uint8_t* glyph = &v.font[(block * 256 + c) * kGlyphStride];
            // The stride is cleared first, so rows beyond the 16 copied ones are blank. Only block
            // 0 receives the adapter's font; the other blocks stay empty until a font is loaded
            // into them.
            std::memset(glyph, 0, kGlyphStride);
            if (block == 0) std::memcpy(glyph, &RomFont(m.config.adapter_font)[c * 16], 16);
        }
    }
    v.char_height = 16;
    v.blink_enabled = true;
    for (int page = 0; page < 8; ++page) PutBda16(m, kBdaCursorPos + page * 2, 0);
    m.bda[kBdaCursorStart] = 6;
    m.bda[kBdaCursorEnd] = 7;
    m.bda[kBdaActivePage] = 0;
    PutBda16(m, kBdaPageStart, 0);
    PutBda16(m, kBdaPageBytes, kTextPageBytes);
    PutBda16(m, kBdaColumns, 80);
    m.bda[kBdaRowsMinusOne] = 24;
    m.bda[kBdaCharHeight] = 16;
}

}  // namespace

bool IsTextMode(uint16_t mode) { return mode == 3 || mode == 7; }

int ModeWidth(uint16_t mode) {
    // 80 columns of 9 dots each.
    if (IsTextMode(mode)) return 720;
    return mode == 0x13 ? 320 : 640;
}

int ModeHeight(uint16_t mode) {
    if (mode == 0x13) return 200;
    return mode == 0x101 ? 480 : 400;
}

// Takes the mode number as given, so callers must have checked it. Besides the mode itself it
// resets the window, display start, DAC and data area fields, so nothing of the previous mode's
// layout carries over.
void ApplyVideoMode(Machine& m, uint16_t mode, bool clear) {
    VideoState& v = m.video;
    v.mode = mode;
    // Marks the whole memory as handed out. NoteWindowHanded only widens the range, so it cannot
    // shrink this one.
    v.handed_from = 0;
    v.handed_to = UINT32_MAX;
    v.window_offset = 0;
    v.display_start = 0;
    v.dac = IsTextMode(mode) ? DefaultTextPalette() : DefaultVgaPalette();
    // The next access to the DAC data port starts at a red component again.
    v.dac_write_phase = v.dac_read_phase = 0;
    if (IsTextMode(mode)) {
        ResetTextState(m, clear);
    } else if (clear) {
        // Mode 13h shows a single 64 KB frame, so only that much is cleared; other graphics modes
        // clear the whole video memory.
        uint32_t bytes = mode == 0x13 ? 65536 : v.vram_bytes;
        std::memset(v.vram.data(), 0, std::min<uint32_t>(bytes, v.vram_bytes));
    }
    // Numbers such as 101h do not fit the byte, so the data area keeps the earlier number while
    // v.mode holds the real one.
    if (mode <= 0xFF) m.bda[kBdaVideoMode] = static_cast<uint8_t>(mode);
    if (!IsTextMode(mode)) {
        // Mode 101h, 640 by 480, gives 80 columns and 480 / 16 - 1 = 29 for the last row.
        PutBda16(m, kBdaColumns, static_cast<uint16_t>(ModeWidth(mode) / 8));
        m.bda[kBdaRowsMinusOne] = static_cast<uint8_t>(ModeHeight(mode) / 16 - 1);
        m.bda[kBdaCharHeight] = 16;
    }
}

void InitVideo(Machine& m) {
    VideoState& v = m.video;
    v.vram_bytes = m.config.vram_kb * 1024;
    v.gran_bytes = m.config.gran_kb * 1024;
    // The extra window's worth of bytes keeps a window that starts near the end of video memory
    // inside the allocation. VideoMemory leaves this tail out.
    v.vram.assign(v.vram_bytes + kWindowBytes, 0);
    bool mono = m.config.mono;
    PutBda16(m, kBdaEquipment, mono ? 0x0030 : 0x0020);
    PutBda16(m, kBdaMemoryKb, 640);
    PutBda16(m, kBdaCrtcPort, mono ? 0x3B4 : 0x3D4);
    ApplyVideoMode(m, mono ? 7 : 3, true);
    LatchNow(m);
}

// 3C7h and 3C8h choose the entry to read or write and restart its component count. After 5 is
// written to 3C8h, three data bytes fill dac[15] to dac[17] and the index moves on to 6.
void DacWrite(Machine& m, uint16_t port, uint8_t value) {
    VideoState& v = m.video;
    if (port == 0x3C7) {
        v.dac_read_index = value;
        v.dac_read_phase = 0;
        v.dac_reading = true;
    } else if (port == 0x3C8) {
        v.dac_write_index = value;
        v.dac_write_phase = 0;
        v.dac_reading = false;
    } else {
        // DAC components have six bits, 0 to 63.
        v.dac[v.dac_write_index * 3 + v.dac_write_phase] = value & 0x3F;
        if (++v.dac_write_phase == 3) {
            v.dac_write_phase = 0;
            ++v.dac_write_index;
        }
    }
}

uint8_t DacRead(Machine& m, uint16_t port) {
    VideoState& v = m.video;
    // The port answers with the DAC's state: 3 after a read index was set, 0 after a write index.
    if (port == 0x3C7) return v.dac_reading ? 0x03 : 0x00;
    if (port == 0x3C8) return v.dac_write_index;
    uint8_t value = v.dac[v.dac_read_index * 3 + v.dac_read_phase];
    if (++v.dac_read_phase == 3) {
        v.dac_read_phase = 0;
        ++v.dac_read_index;
    }
    return value;
}

uint64_t RetraceNumber(uint64_t ns) { return ns / kRetracePeriodNs; }

void NoteWindowHanded(VideoState& v) {
    v.handed_from = std::min(v.handed_from, v.window_offset);
    v.handed_to = std::max(v.handed_to, v.window_offset + kWindowBytes);
}

// Each period starts with the active retrace. Inside it the next edge is the retrace's end,
// otherwise the start of the next period, so the result is later than now.
uint64_t NextRetraceEdgeNs(const Machine& m) {
    uint64_t now = NowNs(m);
    uint64_t phase = now % kRetracePeriodNs;
    if (phase < kRetraceActiveNs) return now - phase + kRetraceActiveNs;
    return now - phase + kRetracePeriodNs;
}

uint8_t ReadInputStatus(Machine& m) {
    VideoState& v = m.video;
    uint64_t now = NowNs(m);
    uint64_t frame = RetraceNumber(now);
    bool retrace = now % kRetracePeriodNs < kRetraceActiveNs;
    // A retrace that began since the last read and ended before this one is still seen once,
    // so a late wake-up never misses a frame.
    if (!retrace && !(v.last_status & 0x08) && frame > v.last_status_frame) retrace = true;
    // Outside the retrace bit 0 flips on every read, so a program that waits for either state of
    // it gets on. During the retrace bits 0 and 3 are both set.
    uint8_t value = retrace ? 0x09 : static_cast<uint8_t>((v.last_status & 1) ^ 1);
    // Only bit 3 decides: a read that finds it unchanged counts as idle waiting, a change as
    // progress.
    bool idle = ((value ^ v.last_status) & 0x08) == 0;
    v.last_status = value;
    // Remembering the frame keeps a late retrace from being reported again on the next read.
    v.last_status_frame = frame;
    if (idle) {
        IdlePoll(m, true);
    } else {
        BusyPoll(m);
    }
    return value;
}

}  // namespace pc

void SetVideoMode(Machine& m, uint8_t mode) {
    pc::EnterWorkCall(m);
    pc::LogCallHex(m, "int10/", 0, 2, mode);
    // Bit 7 asks to keep the memory: 83h sets mode 3 without clearing.
    bool clear = !(mode & 0x80);
    uint8_t number = mode & 0x7F;
    bool text = number == 2 || number == 3 || number == 7;
    // Modes 2, 3 and 7 all end as the one text mode the adapter has. A number that is neither text
    // nor 13h leaves the mode as it is.
    if (text) {
        pc::ApplyVideoMode(m, m.config.mono ? 7 : 3, clear);
    } else if (number == 0x13) {
        pc::ApplyVideoMode(m, 0x13, clear);
    }
}

uint8_t GetVideoMode(Machine& m) {
    pc::EnterCall(m);
    pc::LogCallHex(m, "int10/", 0x0F, 2);
    return m.bda[pc::kBdaVideoMode];
}

std::span<uint8_t> SegmentMemory(Machine& m, uint16_t segment) {
    pc::EnterWorkCall(m);
    pc::VideoState& v = m.video;
    if (segment == 0xA000) {
        // Writes through the span go unseen by the machine, so the window is noted as possibly
        // changed when it is handed out.
        pc::NoteWindowHanded(v);
        return {v.vram.data() + v.window_offset, pc::kWindowBytes};
    }
    if ((segment == 0xB800 && !m.config.mono) || (segment == 0xB000 && m.config.mono))
        return {v.text.data(), v.text.size()};
    return {};
}

uint8_t PeekBda8(Machine& m, uint16_t offset) {
    pc::EnterCall(m);
    // Offsets past the data area read as 0; the wider reads are built from this one and keep that
    // rule for each byte.
    return offset < m.bda.size() ? m.bda[offset] : 0;
}

uint16_t PeekBda16(Machine& m, uint16_t offset) {
    return static_cast<uint16_t>(PeekBda8(m, offset) | (PeekBda8(m, offset + 1) << 8));
}

uint32_t PeekBda32(Machine& m, uint16_t offset) {
    return PeekBda16(m, offset) | (uint32_t{PeekBda16(m, offset + 2)} << 16);
}

std::span<const uint8_t> VideoMemory(const Machine& m) {
    return {m.video.vram.data(), m.video.vram_bytes};
}

std::array<uint8_t, 768> DacPalette(const Machine& m) { return m.video.dac; }

uint16_t CurrentVideoMode(const Machine& m) { return m.video.mode; }

uint32_t BankSwitchCount(const Machine& m) { return m.video.bank_switches; }
