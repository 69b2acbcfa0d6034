// What the monitor shows: the display state latched at each retrace, frames rendered from it in
// the mode's own resolution, and the frame feed of window hosts.
#include <algorithm>
#include <cstring>
#include <utility>

#include "machine/hw/palettes.h"
#include "machine/machine_state.h"

namespace pc {

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kCellWidth = 9;
constexpr int kCellHeight = 16;
constexpr uint32_t kMonoNormal = 0xAAAAAA;
constexpr uint32_t kMonoBright = 0xFFFFFF;
constexpr int kMonoUnderlineLine = 14;

uint32_t DacRgb(const std::array<uint8_t, 768>& dac, int index) {
    auto scale = [](uint8_t v) { return static_cast<uint32_t>((v << 2) | (v >> 4)); };
    return scale(dac[index * 3]) << 16 | scale(dac[index * 3 + 1]) << 8 | scale(dac[index * 3 + 2]);
}

DisplayLatch CurrentDisplay(const Machine& m) {
    DisplayLatch d;
    const VideoState& v = m.video;
    d.mode = v.mode;
    uint8_t page = m.bda[kBdaActivePage] & 7;
    d.start = IsTextMode(v.mode) ? page * kTextPageBytes : v.display_start;
    d.cursor_column = m.bda[kBdaCursorPos + page * 2];
    d.cursor_row = m.bda[kBdaCursorPos + page * 2 + 1];
    d.cursor_start = m.bda[kBdaCursorStart];
    d.cursor_end = m.bda[kBdaCursorEnd];
    d.char_height = v.char_height;
    d.blink_enabled = v.blink_enabled;
    d.number = RetraceNumber(NowNs(m)) + 1;
    d.time_ns = (d.number - 1) * kRetracePeriodNs;
    // VGA: the cursor blinks every 8 frames, blinking characters every 16.
    d.cursor_on = (d.number / 8) % 2 == 0;
    d.blink_on = (d.number / 16) % 2 == 0;
    d.mouse_cursor = m.mouse.present && m.mouse.show_count >= 0 && IsTextMode(v.mode);
    d.mouse_row = static_cast<uint8_t>(std::clamp(m.mouse.y / 8, 0, kRows - 1));
    d.mouse_column = static_cast<uint8_t>(std::clamp(m.mouse.x / 8, 0, kColumns - 1));
    return d;
}

bool CursorLines(const DisplayLatch& d, int& first, int& last);

bool AnyBlinkBit(const FrameSnapshot& s) {
    for (size_t i = 1; i < s.memory.size(); i += 2) {
        if (s.memory[i] & 0x80) return true;
    }
    return false;
}

bool SameLook(const FrameSnapshot& a, const FrameSnapshot& b) {
    const DisplayLatch& x = a.latch;
    const DisplayLatch& y = b.latch;
    bool text = IsTextMode(x.mode);
    if (x.mode != y.mode || x.start != y.start || a.memory != b.memory || a.dac != b.dac)
        return false;
    if (!text) return true;
    // The blink phases change the picture only where they show: the cursor's while its shape
    // shows it, the characters' while some cell has bit 7 and it blinks.
    int first = 0, last = 0;
    const bool cursor_phase_shows = CursorLines(x, first, last);
    const bool blink_phase_shows = x.blink_enabled && AnyBlinkBit(a);
    return a.font == b.font && x.cursor_row == y.cursor_row && x.cursor_column == y.cursor_column &&
           x.cursor_start == y.cursor_start && x.cursor_end == y.cursor_end &&
           x.char_height == y.char_height && x.blink_enabled == y.blink_enabled &&
           (!blink_phase_shows || x.blink_on == y.blink_on) &&
           (!cursor_phase_shows || x.cursor_on == y.cursor_on) &&
           x.mouse_cursor == y.mouse_cursor && x.mouse_row == y.mouse_row &&
           x.mouse_column == y.mouse_column;
}

// The scan lines the cursor covers in a 16-line cell. Shapes given in the 8-line form of the
// older adapters are scaled as the VGA BIOS does; a start below the end or bit 5 hides it.
bool CursorLines(const DisplayLatch& d, int& first, int& last) {
    if (d.cursor_start & 0x20) return false;
    int start = d.cursor_start & 0x1F;
    int end = d.cursor_end & 0x1F;
    if (start > end) return false;
    if (d.char_height == 16 && end <= 7) {
        if (end == 7 && start >= 6) {
            start = start == 6 ? 13 : 14;
            end = 14;
        } else {
            start *= 2;
            end = end * 2 + 1;
        }
    }
    first = start;
    last = std::min(end, kCellHeight - 1);
    return first <= last;
}

struct CellLook {
    uint32_t fg, bg;
    bool underline;
};

CellLook ColourCell(const FrameSnapshot& s, const std::array<uint32_t, 16>& colours, uint8_t attr) {
    int fg = attr & 0x0F;
    int bg = attr >> 4;
    if (s.latch.blink_enabled) {
        bg &= 7;
        if ((attr & 0x80) && !s.latch.blink_on) fg = bg;
    }
    return {colours[fg], colours[bg], false};
}

// The monochrome adapter knows normal, bright, underlined, reverse, blinking and invisible.
CellLook MonoCell(const FrameSnapshot& s, uint8_t attr) {
    int fg_bits = attr & 7;
    int bg_bits = (attr >> 4) & 7;
    bool high_bg = !s.latch.blink_enabled && (attr & 0x80);
    CellLook look{0, 0, false};
    if (fg_bits == 0 && bg_bits == 7) {
        look.bg = high_bg ? kMonoBright : kMonoNormal;
    } else if (fg_bits != 0) {
        look.fg = (attr & 0x08) ? kMonoBright : kMonoNormal;
        look.underline = fg_bits == 1;
    }
    if (s.latch.blink_enabled && (attr & 0x80) && !s.latch.blink_on) {
        look.fg = look.bg;
        look.underline = false;
    }
    return look;
}

void RenderText(const FrameSnapshot& s, Frame& f) {
    const DisplayLatch& d = s.latch;
    std::array<uint32_t, 16> colours{};
    for (int i = 0; i < 16; ++i) colours[i] = DacRgb(s.dac, kTextColourToDac[i]);
    int cursor_first = 0, cursor_last = -1;
    f.cursor_shown = CursorLines(d, cursor_first, cursor_last);
    f.cursor_row = d.cursor_row;
    f.cursor_column = d.cursor_column;
    f.mouse_cursor_shown = d.mouse_cursor;
    f.mouse_row = d.mouse_row;
    f.mouse_column = d.mouse_column;
    f.blink_enabled = d.blink_enabled;
    bool cursor = d.cursor_on && f.cursor_shown;
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kColumns; ++col) {
            int cell = row * kColumns + col;
            uint8_t ch = s.memory[cell * 2];
            uint8_t attr = s.memory[cell * 2 + 1];
            f.chars[cell] = ch;
            f.attrs[cell] = attr;
            // The mouse driver's text cursor: its default masks keep the character and invert
            // the colours.
            if (d.mouse_cursor && row == d.mouse_row && col == d.mouse_column)
                attr = static_cast<uint8_t>((attr & 0x77) ^ 0x77);
            CellLook look = s.mono ? MonoCell(s, attr) : ColourCell(s, colours, attr);
            const uint8_t* glyph = &s.font[ch * kGlyphStride];
            bool line_graphics = ch >= 0xC0 && ch <= 0xDF;
            bool cursor_cell = cursor && row == d.cursor_row && col == d.cursor_column;
            for (int line = 0; line < kCellHeight; ++line) {
                unsigned bits = line < d.char_height ? glyph[line] : 0;
                bits = (bits << 1) | (line_graphics ? (bits & 1) : 0);
                if ((look.underline && line == kMonoUnderlineLine) ||
                    (cursor_cell && line >= cursor_first && line <= cursor_last))
                    bits = 0x1FF;
                uint32_t* out = &f.rgb[(row * kCellHeight + line) * 720 + col * kCellWidth];
                for (int x = 0; x < kCellWidth; ++x)
                    out[x] = (bits & (0x100u >> x)) ? look.fg : look.bg;
            }
        }
    }
}

void RenderGraphics(const FrameSnapshot& s, Frame& f) {
    std::array<uint32_t, 256> colours{};
    for (int i = 0; i < 256; ++i) colours[i] = DacRgb(s.dac, i);
    size_t pixels = static_cast<size_t>(f.width) * f.height;
    for (size_t i = 0; i < pixels; ++i) f.rgb[i] = colours[s.memory[i]];
}

}  // namespace

FrameSnapshot TakeSnapshot(const Machine& m, const DisplayLatch& latch) {
    FrameSnapshot s;
    const VideoState& v = m.video;
    s.latch = latch;
    s.mono = m.config.mono;
    s.code_page = m.config.adapter_font;
    s.width = ModeWidth(latch.mode);
    s.height = ModeHeight(latch.mode);
    s.dac = v.dac;
    if (IsTextMode(latch.mode)) {
        s.memory.resize(kColumns * kRows * 2);
        for (size_t i = 0; i < s.memory.size(); ++i)
            s.memory[i] = v.text[(latch.start + i) % kTextMemoryBytes];
        s.font.assign(v.font.begin(), v.font.begin() + 256 * kGlyphStride);
        return s;
    }
    size_t bytes = static_cast<size_t>(s.width) * s.height;
    s.memory.resize(bytes);
    size_t start = latch.start % v.vram_bytes;
    size_t first = std::min(bytes, v.vram_bytes - start);
    std::memcpy(s.memory.data(), v.vram.data() + start, first);
    // A display start near the end of video memory wraps to its beginning.
    for (size_t done = first; done < bytes;) {
        size_t part = std::min<size_t>(bytes - done, v.vram_bytes);
        std::memcpy(s.memory.data() + done, v.vram.data(), part);
        done += part;
    }
    return s;
}

Frame RenderSnapshot(const FrameSnapshot& s) {
    Frame f;
    bool text = IsTextMode(s.latch.mode);
    f.kind = text ? FrameKind::Text : FrameKind::Graphics;
    f.mode = s.latch.mode <= 0xFF ? static_cast<uint8_t>(s.latch.mode) : 0;
    f.vbe_mode = s.latch.mode > 0xFF ? s.latch.mode : 0;
    f.width = s.width;
    f.height = s.height;
    f.rgb.resize(static_cast<size_t>(f.width) * f.height);
    f.time_us = s.latch.time_ns / kNsPerUs;
    f.number = s.latch.number;
    f.code_page = s.code_page;
    f.feed_serial = s.serial;
    if (text) {
        RenderText(s, f);
    } else {
        RenderGraphics(s, f);
    }
    return f;
}

namespace {

// The feed matches the memory now: only windows handed out from here on can make them differ.
void ForgetHandedWindows(VideoState& v) {
    v.handed_from = UINT32_MAX;
    v.handed_to = 0;
}

// Whether the feed already shows the display `d` as it stands in memory (never while text blinks,
// whose look changes with time alone).
bool FeedShows(Machine& m, const DisplayLatch& d) {
    if (IsTextMode(d.mode)) {
        // A text page is small: taken whole, as a retrace would take it.
        const FrameSnapshot now = TakeSnapshot(m, d);
        int first = 0, last = 0;
        if (CursorLines(now.latch, first, last) || (now.latch.blink_enabled && AnyBlinkBit(now))) return false;
        std::lock_guard lock(m.host.mutex);
        return m.host.feed_valid && SameLook(now, m.host.feed);
    }
    // A graphics page is compared where it lies, without a copy, and only where the program can
    // have written since the feed last matched: this runs each time the program goes idle.
    VideoState& v = m.video;
    std::lock_guard lock(m.host.mutex);
    const FrameSnapshot& fed = m.host.feed;
    if (!m.host.feed_valid || fed.latch.mode != d.mode || fed.latch.start != d.start || fed.dac != v.dac) return false;
    const uint64_t ranges[2][2] = {{v.handed_from, v.handed_to}, {v.window_offset, v.window_offset + kWindowBytes}};
    const size_t bytes = fed.memory.size();
    for (size_t done = 0, at = d.start % v.vram_bytes; done < bytes; at = 0) {
        const size_t part = std::min(bytes - done, v.vram_bytes - at);
        for (const auto& range : ranges) {
            const uint64_t from = std::max<uint64_t>(at, range[0]);
            const uint64_t to = std::min<uint64_t>(at + part, range[1]);
            if (from < to && std::memcmp(fed.memory.data() + done + (from - at), v.vram.data() + from, to - from) != 0)
                return false;
        }
        done += part;
    }
    ForgetHandedWindows(v);
    return true;
}

// Hands the display `d` to a window host's feed, and wakes the host when it looks different.
void Feed(Machine& m, const DisplayLatch& d) {
    FrameSnapshot snapshot = TakeSnapshot(m, d);
    ForgetHandedWindows(m.video);
    std::function<void()> wake;
    {
        std::lock_guard lock(m.host.mutex);
        if (!m.host.feed_valid || !SameLook(snapshot, m.host.feed)) {
            snapshot.serial = ++m.host.feed_serial;
            wake = m.host.feed_changed;
        } else {
            snapshot.serial = m.host.feed.serial;
        }
        m.host.feed = std::move(snapshot);
        m.host.feed_valid = true;
    }
    if (wake) wake();
}

}  // namespace

void LatchNow(Machine& m) { m.video.latch = CurrentDisplay(m); }

void LatchRetraces(Machine& m) {
    if (RetraceNumber(NowNs(m)) + 1 == m.video.latch.number) return;
    LatchNow(m);
    if (!m.host.feed_wanted.load() || std::exchange(m.video.feed_clean, false) || FeedShows(m, m.video.latch)) return;
    Feed(m, m.video.latch);
}

bool FeedBeforeIdle(Machine& m) {
    const DisplayLatch d = CurrentDisplay(m);
    if (FeedShows(m, d)) {
        m.video.feed_clean = true;
        return false;
    }
    Feed(m, d);
    // Blinking text changes its look with time alone: a retrace is still wanted where its phase turns.
    m.video.feed_clean = FeedShows(m, d);
    m.video.feed_blink_frames = 0;
    if (!m.video.feed_clean && IsTextMode(d.mode)) {
        int first = 0, last = 0;
        m.video.feed_blink_frames = CursorLines(d, first, last) ? 8 : 16;
    }
    return !m.video.feed_clean;
}

}  // namespace pc

Frame CaptureFrame(Machine& m) {
    // Between runs nothing latches: the frame shows the state the next retrace would take.
    if (!m.running) pc::LatchNow(m);
    return pc::RenderSnapshot(pc::TakeSnapshot(m, m.video.latch));
}

void SetFrameFeed(Machine& m, bool on, std::function<void()> on_change) {
    std::lock_guard lock(m.host.mutex);
    m.host.feed_wanted.store(on);
    m.host.feed_changed = on ? std::move(on_change) : nullptr;
    if (!on) m.host.feed_valid = false;
}

bool LatestFrame(Machine& m, Frame& out, uint64_t newer_than) {
    pc::FrameSnapshot snapshot;
    {
        std::lock_guard lock(m.host.mutex);
        if (!m.host.feed_valid || m.host.feed.serial <= newer_than) return false;
        snapshot = m.host.feed;
    }
    out = pc::RenderSnapshot(snapshot);
    return true;
}
