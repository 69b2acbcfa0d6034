/*
 * Streams a picture from the pack through a 4096-byte buffer and draws it row by row. The first
 * chunk also holds the header, which fixes the shown size, the video mode and the centring. The
 * run state, column and skip count live outside the read loop, so a row cut off by the end of a
 * chunk goes on in the next one. The palette is loaded only after the last row, which hides the
 * drawing until then.
 */
#include "tn15/gfx/pcx_viewer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "pack/pcx.h"
#include "tn15/gfx/display.h"
#include "tn15/gfx/mouse.h"
#include "tn15/gfx/vesa.h"

namespace tn15 {

namespace {

constexpr uint32_t kChunkBytes = 4096;
constexpr uint32_t kPaletteBytes = kPcxPaletteBytes;
constexpr uint16_t kMaxWidth = 640;
constexpr uint16_t kMaxHeight = 480;

struct Picture {
    uint16_t width = 0;       // shown, at most 640
    uint16_t cut_pixels = 0;  // of each stored row, beyond the shown width
    uint16_t height = 0;
    // Left margin that centres the picture on the screen.
    uint16_t offset_x = 0;
    uint8_t mode = 0;
    // Also the screen row where the next decoded row goes.
    uint16_t rows_done = 0;
    // Header and pixels of a one-row image: rows are decoded straight into it and PutImage takes
    // it as it stands.
    std::array<uint8_t, kImageHeaderBytes + kMaxWidth> row_image{};
};

// Mode 13h is written directly, one byte per pixel with row n at 320 * n: row 199 starts at 63680
// and ends at 64000, inside the segment. The VESA modes go through PutImage.
void OutputRow(Machine& m, Display& d, Picture& picture) {
    uint8_t* pixels = ImagePixels(picture.row_image.data());
    if (picture.mode == kPictureMode13h) {
        std::span<uint8_t> screen = SegmentMemory(m, 0xA000);
        const uint32_t at = static_cast<uint32_t>(picture.rows_done) * 320;
        if (at + 320 > screen.size()) return;
        // Offset 0 means a width of 320 or 319. At 319 the last byte copied is one of the zeros
        // row_image was created with.
        if (picture.offset_x == 0) {
            std::memcpy(screen.data() + at, pixels, 320);
        } else {
            // The margins stay colour 0, which the palette loading leaves black.
            std::array<uint8_t, 320> line{};
            std::memcpy(line.data() + picture.offset_x, pixels, picture.width);
            std::memcpy(screen.data() + at, line.data(), line.size());
        }
    } else {
        PutImage(m, d.vesa, picture.offset_x, picture.rows_done, picture.row_image.data());
    }
}

[[noreturn]] void FailRead(Machine& m, std::string_view what) {
    Halt(m, 100, std::string("Runtime error 100: ") + std::string(what) + " in TN15.DAT");
}

// True when the mode was set: SetVesaMode answers 0 for success, while mode 13h is taken as set.
bool SetPictureMode(Machine& m, Display& d, uint8_t mode) {
    WaitRetrace(m);
    if (mode == kPictureMode13h) {
        SetVideoMode(m, 0x13);
        return true;
    }
    return SetVesaMode(m, d.vesa, mode == kPictureMode100h ? 0x100 : 0x101, true) == 0;
}

}  // namespace

void BlackPalette(Machine& m) {
    for (uint32_t i = 0; i < 256; ++i) SetDacEntry(m, static_cast<uint8_t>(i), 0, 0, 0);
}

// A 320x200 picture fits mode 13h, 321x200 needs mode 100h and 300x401 needs 101h. A width above
// 640 is not tested here; ShowPicture cuts it first.
uint8_t PictureModeFor(uint16_t width, uint16_t height) {
    if (width <= 320 && height <= 200) return kPictureMode13h;
    if (height <= 400) return kPictureMode100h;
    return kPictureMode101h;
}

void ShowPicture(Machine& m, Display& d, const PackDirectory& pack, std::string_view name,
                 bool colour, uint8_t& picture_mode) {
    const uint16_t entry = FindPackMember(pack, name);
    if (entry == 0) Halt(m, 0, "missing pack member " + std::string(name));
    const PackEntry& member = pack.entries[entry];
    const DosHandle file = DosOpen(m, kPackFileName);
    if (file < 0) Halt(m, 2, "Runtime error 2: cannot open TN15.DAT");
    if (DosSeek(m, file, static_cast<int32_t>(member.offset)) < 0) FailRead(m, "seek error");

    Picture picture;
    PcxRunState run;
    size_t column = 0;
    size_t skipped = 0;
    std::array<uint8_t, kChunkBytes> buffer{};
    // Counts down from the member's size, so reading stops at its end and does not run into
    // whatever follows in the pack.
    uint32_t unread = member.size_bytes;
    uint32_t member_position = 0;  // member offset of buffer[0]
    uint32_t filled = 0;
    size_t position = 0;  // next byte of the buffer
    bool header_done = false;
    bool end_of_file = false;
    bool complete = false;

    while (!complete && unread > 0 && !end_of_file) {
        const uint32_t chunk = unread > kChunkBytes - 1 ? kChunkBytes : unread;
        const int32_t got = DosRead(m, file, std::span<uint8_t>(buffer.data(), chunk));
        if (got < 0) FailRead(m, "read error");
        // Adds the previous chunk's length before filled is replaced: 0 for the first chunk, then
        // 4096 for the second.
        member_position += filled;
        filled = static_cast<uint32_t>(got);
        unread -= filled;
        // A short read still has its bytes decoded below; only then does the loop stop.
        end_of_file = filled < chunk;
        position = 0;
        if (!header_done) {
            header_done = true;
            const PcxHeader header = ReadPcxHeader(std::span<const uint8_t>(buffer.data(), filled));
            NoteUnshownPicture(m, header, false, name);
            // Members wider or taller than the screens are cut to them.
            const uint32_t stored_width = PcxViewerWidth(header);
            picture.width = static_cast<uint16_t>(std::min<uint32_t>(stored_width, kMaxWidth));
            // A row stored 800 pixels wide shows 640 and has 160 to skip. Unskipped, they would
            // begin the next row.
            picture.cut_pixels = static_cast<uint16_t>(stored_width - picture.width);
            picture.height =
                static_cast<uint16_t>(std::min<uint32_t>(PcxViewerHeight(header), kMaxHeight));
            const uint8_t mode = PictureModeFor(picture.width, picture.height);
            // Pictures that need the mode already set follow each other without a mode switch.
            if (mode != picture_mode) {
                picture_mode = mode;
                if (!SetPictureMode(m, d, mode)) Halt(m, 0, "the VESA mode cannot be set");
            }
            // After the mode set, because setting a mode normally reloads the DAC.
            BlackPalette(m);
            picture.mode = mode;
            const uint16_t screen_width = mode == kPictureMode13h ? 320 : 640;
            picture.offset_x = static_cast<uint16_t>((screen_width - picture.width) / 2);
            SetImageSize(picture.row_image.data(), picture.width, 1);
            position = std::min<size_t>(kPcxHeaderBytes, filled);
        }
        const std::span<const uint8_t> data(buffer.data(), filled);
        const std::span<uint8_t> row(ImagePixels(picture.row_image.data()), picture.width);
        // A false from either call leaves the row unfinished until the next chunk. For that reason
        // column and skipped are cleared only once a row is out.
        while (picture.rows_done < picture.height &&
               DecodePcxRow(run, data, position, row, column) &&
               SkipPcxPixels(run, data, position, picture.cut_pixels, skipped)) {
            OutputRow(m, d, picture);
            ++picture.rows_done;
            column = 0;
            skipped = 0;
        }
        complete = picture.rows_done >= picture.height;
    }

    // The palette is the member's last 768 bytes, after the image data.
    const uint32_t image_end = member_position + position;
    // image_end is the member offset where decoding stopped. Without 768 bytes after it, image
    // data would be taken for colours.
    if (complete && member.size_bytes >= image_end + kPaletteBytes) {
        std::array<uint8_t, kPaletteBytes> palette{};
        const uint32_t palette_at = member.size_bytes - kPaletteBytes;
        bool have = true;
        // Copied when the palette lies wholly in the current chunk, read from the file otherwise.
        // In a member of 8500 bytes it starts at 7732, so if the image ended in the chunk
        // 4096-8191, the palette runs past that chunk and needs the seek.
        if (palette_at >= member_position &&
            palette_at + kPaletteBytes <= member_position + filled) {
            std::memcpy(palette.data(), buffer.data() + (palette_at - member_position),
                        kPaletteBytes);
        } else {
            have = DosSeek(m, file, static_cast<int32_t>(member.offset + palette_at)) >= 0 &&
                   DosRead(m, file, palette) == static_cast<int32_t>(kPaletteBytes);
        }
        DosClose(m, file);
        if (have) {
            if (!colour) GreyPcxPalette(palette);
            WaitRetrace(m);
            // Entry 0 stays black for the margins. The file's components run to 255 and the DAC's
            // to 63, hence the division: 255 / 4 = 63.
            for (uint32_t i = 1; i < 256; ++i) {
                SetDacEntry(m, static_cast<uint8_t>(i), palette[3 * i] / 4,
                            palette[3 * i + 1] / 4, palette[3 * i + 2] / 4);
            }
        }
    } else {
        DosClose(m, file);
    }

    while (!KeyPressed(m) && !(d.mouse_present && LeftButtonDown(m))) {
    }
    while (KeyPressed(m)) ReadKey(m);

    WaitRetrace(m);
    BlackPalette(m);
    WaitRetrace(m);
}

}  // namespace tn15
