/*
 * Turns PCX bytes into screen rows, and loads a picture's palette from TN15.DAT before waiting for
 * the reader. DecodeBytes passes each pixel to StorePixel, which hands every full row to
 * OutputRow; their common state is in Decoder, so a row may begin in one block of data and end in
 * another. ShowPicture owns the file handle and the read buffer, and the caller keeps the current
 * mode in picture_mode. The palette is looked for at the member's end, counted back from its size.
 */
#include "gfx/pcx_viewer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "gfx/display.h"
#include "gfx/mouse.h"
#include "gfx/vesa.h"

namespace tn15 {

namespace {

constexpr uint32_t kChunkBytes = 4096;
constexpr uint32_t kHeaderBytes = 128;
constexpr uint32_t kPaletteBytes = 768;
constexpr uint16_t kMaxWidth = 640;
constexpr uint16_t kMaxHeight = 480;

// What must outlive one DecodeBytes call. The column stays below width, and width is cut to
// kMaxWidth, so a pixel never lands outside row_image.
struct Decoder {
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t offset_x = 0;
    uint8_t mode = 0;
    uint8_t run_count = 0;
    uint8_t run_value = 0;
    bool run_pending = false;  // a run marker was the last byte seen; its value comes next
    uint16_t column = 0;       // 0-based
    uint16_t row = 0;          // 0-based, rows output so far
    std::array<uint8_t, kImageHeaderBytes + kMaxWidth> row_image{};
};

bool Done(const Decoder& dec) { return dec.row >= dec.height; }

// Mode 13h rows are copied straight into video memory at 320 bytes a row, so row 199 starts at
// 63680; the VESA modes go through PutImage, which takes the row with its image header.
void OutputRow(Machine& m, Display& d, Decoder& dec) {
    uint8_t* pixels = ImagePixels(dec.row_image.data());
    if (dec.mode == kPictureMode13h) {
        std::span<uint8_t> screen = SegmentMemory(m, 0xA000);
        const uint32_t at = static_cast<uint32_t>(dec.row) * 320;
        if (at + 320 > screen.size()) return;
        // The width is even, so in this mode a zero offset means exactly 320 pixels; a width of
        // 318 already gives 1.
        if (dec.offset_x == 0) {
            std::memcpy(screen.data() + at, pixels, 320);
        } else {
            // The zeroed line gives the margins on both sides colour 0 and overwrites what the
            // screen held there.
            std::array<uint8_t, 320> line{};
            std::memcpy(line.data() + dec.offset_x, pixels, dec.width);
            std::memcpy(screen.data() + at, line.data(), line.size());
        }
    } else {
        PutImage(m, d.vesa, dec.offset_x, dec.row, dec.row_image.data());
    }
}

void StorePixel(Machine& m, Display& d, Decoder& dec, uint8_t value) {
    ImagePixels(dec.row_image.data())[dec.column] = value;
    if (++dec.column >= dec.width) {
        OutputRow(m, d, dec);
        ++dec.row;
        dec.column = 0;
    }
}

// Decodes bytes until the picture is complete; returns how many bytes were consumed.
uint32_t DecodeBytes(Machine& m, Display& d, Decoder& dec, const uint8_t* data, uint32_t count) {
    uint32_t i = 0;
    while (i < count && !Done(dec)) {
        if (dec.run_count > 0) {
            StorePixel(m, d, dec, dec.run_value);
            --dec.run_count;
            continue;
        }
        const uint8_t b = data[i++];
        if (dec.run_pending) {
            dec.run_pending = false;
            dec.run_value = b;
            StorePixel(m, d, dec, b);
            --dec.run_count;
        } else if (b > 192) {
            // The count is 1 to 63, since 192 itself goes to the branch below and is stored as a
            // pixel.
            dec.run_count = static_cast<uint8_t>(b - 192);
            dec.run_pending = true;
        } else {
            StorePixel(m, d, dec, b);
        }
    }
    // A run that reaches past this block's end still fills its pixels.
    while (dec.run_count > 0 && !dec.run_pending && !Done(dec)) {
        StorePixel(m, d, dec, dec.run_value);
        --dec.run_count;
    }
    // This is less than count when the picture completes early; the caller needs it to know where
    // the image data ended.
    return i;
}

uint16_t ReadWord(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Halt must not return, or the noreturn promise here would be broken.
[[noreturn]] void FailRead(Machine& m, std::string_view what) {
    Halt(m, 100, std::string("Runtime error 100: ") + std::string(what) + " in TN15.DAT");
}

bool SetPictureMode(Machine& m, Display& d, uint8_t mode) {
    WaitRetrace(m);
    if (mode == kPictureMode13h) {
        SetVideoMode(m, 0x13);
        return true;
    }
    // Any mode other than 13h and 100h is set as 101h; false means that the VESA call failed.
    return SetVesaMode(m, d.vesa, mode == kPictureMode100h ? 0x100 : 0x101, true) == 0;
}

}  // namespace

void BlackPalette(Machine& m) {
    for (uint32_t i = 0; i < 256; ++i) SetDacEntry(m, static_cast<uint8_t>(i), 0, 0, 0);
}

// The width has no upper test, because the caller has cut it to 640: 322 x 100 takes 100h for its
// width, and 640 x 401 takes 101h for its height.
uint8_t PictureModeFor(uint16_t width, uint16_t height) {
    if (width <= 320 && height <= 200) return kPictureMode13h;
    if (height <= 400) return kPictureMode100h;
    return kPictureMode101h;
}

void ShowPicture(Machine& m, Display& d, const PackDirectory& pack, std::string_view name,
                 bool colour, uint8_t& picture_mode) {
    const uint16_t entry = FindPackMember(pack, name);
    if (entry == 0) Halt(m, 0, "TN15.DAT has no member " + std::string(name));
    const PackEntry& member = pack.entries[entry];
    const DosHandle file = DosOpen(m, kPackFileName);
    if (file < 0) Halt(m, 2, "Runtime error 2: cannot open TN15.DAT");
    if (DosSeek(m, file, static_cast<int32_t>(member.offset)) < 0) FailRead(m, "seek error");

    Decoder dec;
    std::array<uint8_t, kChunkBytes> buffer{};
    uint32_t unread = member.size_bytes;
    uint32_t member_position = 0;  // member offset of buffer[0]
    uint32_t filled = 0;
    uint32_t position = 0;  // next byte of the buffer
    bool header_done = false;
    bool end_of_file = false;

    while (!Done(dec) && unread > 0 && !end_of_file) {
        const uint32_t chunk = unread > kChunkBytes - 1 ? kChunkBytes : unread;
        const int32_t got = DosRead(m, file, std::span<uint8_t>(buffer.data(), chunk));
        if (got < 0) FailRead(m, "read error");
        // Here filled is still the previous chunk's length, so this must precede the next line; a
        // chunk after a full first one starts at 4096.
        member_position += filled;
        filled = static_cast<uint32_t>(got);
        unread -= filled;
        end_of_file = filled < chunk;
        position = 0;
        if (!header_done) {
            header_done = true;
            const uint16_t xmax = filled >= 10 ? ReadWord(&buffer[8]) : 0;
            // A field the data is too short to hold counts as 0.
            const uint16_t ymax = filled >= 12 ? ReadWord(&buffer[10]) : 0;
            // Wider or taller members than the screens cannot be shown; they are cut.
            const uint32_t width = std::min<uint32_t>((xmax + 2u) & ~1u, kMaxWidth);
            // The width is xmax + 1 rounded up to even: 318 and 319 both give 320.
            dec.width = static_cast<uint16_t>(width);
            dec.height = static_cast<uint16_t>(std::min<uint32_t>(ymax + 1u, kMaxHeight));
            const uint8_t mode = PictureModeFor(dec.width, dec.height);
            // An equal mode is not set again, so picture_mode must name the mode the card is
            // really in.
            if (mode != picture_mode) {
                picture_mode = mode;
                if (!SetPictureMode(m, d, mode)) Halt(m, 0, "the VESA mode cannot be set");
            }
            BlackPalette(m);
            dec.mode = mode;
            const uint16_t screen_width = mode == kPictureMode13h ? 320 : 640;
            dec.offset_x = static_cast<uint16_t>((screen_width - dec.width) / 2);
            SetImageSize(dec.row_image.data(), dec.width, 1);
            position = std::min(kHeaderBytes, filled);
            if (filled < kHeaderBytes) {
                // A header split over chunks cannot occur: the first chunk is 4,096 bytes or
                // the whole member.
                break;
            }
        }
        position += DecodeBytes(m, d, dec, buffer.data() + position, filled - position);
    }

    // The palette is the member's last 768 bytes, after the image data.
    const uint32_t image_end = member_position + position;
    if (Done(dec) && member.size_bytes >= image_end + kPaletteBytes) {
        std::array<uint8_t, kPaletteBytes> palette{};
        const uint32_t palette_at = member.size_bytes - kPaletteBytes;
        bool have = true;
        // Copied only if wholly in the buffer. In a member of 4500 bytes the palette starts at
        // 3732, so with the chunk from 4096 in the buffer it has to be read again from the file.
        if (palette_at >= member_position && palette_at + kPaletteBytes <= member_position + filled) {
            std::memcpy(palette.data(), buffer.data() + (palette_at - member_position),
                        kPaletteBytes);
        } else {
            have = DosSeek(m, file, static_cast<int32_t>(member.offset + palette_at)) >= 0 &&
                   DosRead(m, file, palette) == static_cast<int32_t>(kPaletteBytes);
        }
        DosClose(m, file);
        if (have) {
            if (!colour) {
                for (uint32_t i = 0; i < 256; ++i) {
                    uint8_t* c = &palette[3 * i];
                    // Adding 1 before dividing rounds to the nearest: a sum of 200 gives 67, and
                    // 199 gives 66. The largest sum, 765, gives 255 and still fits.
                    const auto grey = static_cast<uint8_t>((c[0] + c[1] + c[2] + 1) / 3);
                    c[0] = c[1] = c[2] = grey;
                }
            }
            WaitRetrace(m);
            // Entry 0, the colour of the margins, is left as it was. The file's 8-bit values are
            // divided by 4 for the 6-bit DAC, 255 becoming 63.
            for (uint32_t i = 1; i < 256; ++i) {
                SetDacEntry(m, static_cast<uint8_t>(i), palette[3 * i] / 4,
                            palette[3 * i + 1] / 4, palette[3 * i + 2] / 4);
            }
        }
    } else {
        DosClose(m, file);
    }

    // The wait comes even when no palette was loaded. Keys still queued afterwards are thrown
    // away, so that they don't act on whatever follows.
    while (!KeyPressed(m) && !(d.mouse_present && LeftButtonDown(m))) {
    }
    while (KeyPressed(m)) ReadKey(m);

    WaitRetrace(m);
    // The mode and the pixels stay as they are; the caller gets back a screen that is black
    // through its palette alone.
    BlackPalette(m);
    WaitRetrace(m);
}

}  // namespace tn15
