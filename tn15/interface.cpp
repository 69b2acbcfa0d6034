/*
 * Loads the font and the interface images from the pack, paints the frame strips on both display
 * pages and gives the image memory back. TNTHINGS.DAT is read strictly in sequence, so the order
 * of the reads in LoadInterface is the layout of the member. RedrawFrame skips straight to the
 * strips in the same member. Buttons and the position background live on the heap until
 * FreeInterfaceImages, while a strip is held just long enough to be drawn twice.
 */
#include "tn15/interface.h"

#include <cstring>
#include <span>

#include "tn15/gfx/heap.h"
#include "tn15/gfx/pcx_viewer.h"
#include "tn15/state.h"
#include "tn15/toolbar.h"

namespace tn15 {

namespace {

uint16_t ButtonBytes(uint8_t button) {
    return button <= 20 ? kSmallButtonBytes : kWideButtonBytes;
}

// A short member leaves zeros rather than stale heap bytes.
void ReadBytes(Machine& m, DosHandle file, uint8_t* block, uint32_t size_bytes) {
    std::memset(block, 0, size_bytes);
    DosRead(m, file, std::span<uint8_t>(block, size_bytes));
}

// The program knows every image's size; whatever the member's words say, it draws that size,
// so a damaged member can never make a put run off the screen memory.
void ReadImage(Machine& m, DosHandle file, uint8_t* block, uint16_t width, uint16_t height) {
    ReadBytes(m, file, block, ImageSize(1, 1, width, height));
    // The header just read is overwritten, since PutImage takes its size from there.
    SetImageSize(block, width, height);
}

// PutImage adds the draw origin to y, so y and y + 400 hit the two pages only while that origin is
// 0.
void PutStripOnBothPages(Machine& m, Tn15State& state, DosHandle file, uint16_t size_bytes,
                         uint16_t height, uint16_t y) {
    uint8_t* strip = GetMemChecked(m, size_bytes);
    ReadImage(m, file, strip, 640, height);
    PutImage(m, state.display.vesa, 0, y, strip);
    PutImage(m, state.display.vesa, 0, static_cast<uint16_t>(y + 400), strip);
    FreeMem(m, strip, size_bytes);
}

void PutStrips(Machine& m, Tn15State& state, DosHandle file) {
    PutStripOnBothPages(m, state, file, kBottomStripBytes, 71, 329);
    PutStripOnBothPages(m, state, file, kTopStripBytes, 79, 0);
}

}  // namespace

std::string FontMemberName(uint8_t font_number) {
    return "TNCHARS" + std::to_string(font_number) + ".DAT";
}

void LoadFont(Machine& m, Tn15State& state, uint8_t font_number) {
    DosHandle file = -1;
    OpenPackMember(m, state.pack, file, FontMemberName(font_number));
    DosRead(m, file, state.display.font.glyphs);
    DosClose(m, file);
    state.display.font.height = 16;
}

void LoadInterface(Machine& m, Tn15State& state) {
    DosHandle file = -1;
    OpenPackMember(m, state.pack, file, "TNTHINGS.DAT");
    std::array<uint8_t, kThingsPaletteBytes> palette{};
    DosRead(m, file, palette);
    for (size_t i = 0; i < 256; ++i) {
        state.ui_palette[i] = {palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]};
    }
    // The last two palette entries come from the user's settings, not from the member, so this has
    // to follow the copy loop.
    state.ui_palette[254] = state.settings.ink_colours[0];
    state.ui_palette[255] = state.settings.ink_colours[1];
    for (uint8_t button = 1; button <= kButtonCount; ++button) {
        const uint16_t size_bytes = ButtonBytes(button);
        state.button_images[button] = GetMemChecked(m, size_bytes);
        ReadImage(m, file, state.button_images[button], button <= 20 ? 33 : 67, 33);
    }
    PutStrips(m, state, file);
    // Saves the 208 x 16 patch of the top strip, 3332 bytes with its header; the strips must be on
    // the screen by now.
    state.position_background = GetMemChecked(m, static_cast<uint16_t>(ImageSize(24, 5, 231, 20)));
    GetImage(m, state.display.vesa, 24, 5, 231, 20, state.position_background);
    for (uint8_t shape = 1; shape <= 3; ++shape) {
        ReadImage(m, file, state.pointer_shapes[shape].data(), 16, 16);
    }
    for (auto& box : state.bookmark_boxes) ReadImage(m, file, box.data(), 27, 27);
    DosClose(m, file);
}

void RedrawFrame(Machine& m, Tn15State& state) {
    // Going black first keeps the repainting out of sight.
    BlackPalette(m);
    DosHandle file = -1;
    const uint16_t entry = OpenPackMember(m, state.pack, file, "TNTHINGS.DAT");
    // The strips follow the 768 palette bytes, 20 images of 1093 bytes and two of 2215: 768 +
    // 21860 + 4430 = 27058.
    DosSeek(m, file, static_cast<int32_t>(state.pack.entries[entry].offset + kThingsStripsOffset));
    PutStrips(m, state, file);
    DosClose(m, file);
    // The new strips have painted over the buttons the cache describes, so it is dropped before
    // the toolbar is set.
    ClearToolbarCache(state);
    SetMenuToolbar(m, state);
}

void FreeInterfaceImages(Machine& m, Tn15State& state) {
    for (uint8_t button = 1; button <= kButtonCount; ++button) {
        // The size comes from the same function as at allocation, so both sides agree.
        FreeMem(m, state.button_images[button], ButtonBytes(button));
    }
    FreeMem(m, state.position_background, static_cast<uint16_t>(ImageSize(24, 5, 231, 20)));
}

}  // namespace tn15
