/*
 * Packs the settings into one flat byte record and back, and moves that record between memory and
 * TN15.CFG. EncodeSettings and DecodeSettings walk the fields in the same order with an unchecked
 * cursor, so a field added or moved in one must follow in the other and in kConfigFileBytes.
 * LoadSettings reads into a local array first and supplies no defaults itself;
 * ApplyDefaultSettings is a separate call.
 */
#include "tn15/config.h"

#include <span>

#include "tn15/state.h"

namespace tn15 {

namespace {

constexpr std::string_view kConfigFileName = "TN15.CFG";

void PutRgb(uint8_t*& out, Rgb colour) {
    *out++ = colour.red;
    *out++ = colour.green;
    *out++ = colour.blue;
}

Rgb TakeRgb(const uint8_t*& in) {
    Rgb colour{in[0], in[1], in[2]};
    in += 3;
    return colour;
}

}  // namespace

// The record is filled exactly: 1 font byte, 3 order bytes, 5 x 3 menu colour bytes, 2 x 3 ink
// bytes and 10 x 5 bookmark bytes make 75.
std::array<uint8_t, kConfigFileBytes> EncodeSettings(const Settings& settings) {
    std::array<uint8_t, kConfigFileBytes> bytes{};
    uint8_t* out = bytes.data();
    *out++ = settings.font_number;
    for (uint8_t order : settings.channel_order) *out++ = order;
    for (Rgb colour : settings.menu_colours) PutRgb(out, colour);
    for (Rgb colour : settings.ink_colours) PutRgb(out, colour);
    for (const Bookmark& mark : settings.bookmarks) {
        *out++ = mark.item;
        const auto line = static_cast<uint32_t>(mark.line);
        for (int shift = 0; shift < 32; shift += 8) *out++ = static_cast<uint8_t>(line >> shift);
    }
    return bytes;
}

Settings DecodeSettings(const std::array<uint8_t, kConfigFileBytes>& bytes) {
    Settings settings;
    const uint8_t* in = bytes.data();
    // Taken as it is: whether the pack holds that font is for the start-up to see.
    settings.font_number = *in++;
    for (uint8_t& order : settings.channel_order) order = *in++;
    for (Rgb& colour : settings.menu_colours) colour = TakeRgb(in);
    for (Rgb& colour : settings.ink_colours) colour = TakeRgb(in);
    for (Bookmark& mark : settings.bookmarks) {
        mark.item = *in++;
        uint32_t line = 0;
        for (int shift = 0; shift < 32; shift += 8) line |= static_cast<uint32_t>(*in++) << shift;
        mark.line = static_cast<int32_t>(line);
    }
    return settings;
}

bool LoadSettings(Machine& m, Settings& settings) {
    const DosHandle file = DosOpen(m, kConfigFileName);
    if (file < 0) return false;
    std::array<uint8_t, kConfigFileBytes> bytes{};
    const int32_t got = DosRead(m, file, bytes);
    DosClose(m, file);
    // A short file would leave fields half read: it counts as missing.
    if (got != static_cast<int32_t>(kConfigFileBytes)) return false;
    settings = DecodeSettings(bytes);
    return true;
}

void ApplyDefaultSettings(Settings& settings) {
    settings.channel_order = {1, 2, 3};
    settings.font_number = kDefaultFontNumber;
    // Clears all five first, so the three entries not set below end black.
    settings.menu_colours = {};
    settings.menu_colours[0] = kDefaultMenuBackground;
    settings.menu_colours[1] = kDefaultSelectionBar;
    settings.ink_colours = kDefaultInkColours;
    settings.bookmarks = {};
}

void SaveSettings(Machine& m, Tn15State& state) {
    state.settings.ink_colours[0] = state.ui_palette[254];
    state.settings.ink_colours[1] = state.ui_palette[255];
    const DosHandle file = DosCreate(m, kConfigFileName);
    // state.settings already holds the new inks when the create fails.
    if (file < 0) return;
    const std::array<uint8_t, kConfigFileBytes> bytes = EncodeSettings(state.settings);
    DosWrite(m, file, bytes);
    DosClose(m, file);
}

}  // namespace tn15
