/*
 * Moves the settings between memory and a fixed-layout file, and works out default colours from
 * character codes. The file starts with the colour table and has six one-byte fields from offset
 * 262. Loaded values pass through NormaliseTextSettings before LoadTextSettings returns, while
 * ApplyDefaultColours asks DefaultFor, and through it ClassOfCharacter, about each code and then
 * sets the screen elements.
 */
#include "tn15b/text_config.h"

#include <algorithm>
#include <array>

namespace tn15b {

namespace {

constexpr std::string_view kSettingsFile = "TN15B.CFG";
constexpr int kDisplayModeOffset = 262;
constexpr int kBackgroundOffset = 265;  // the last of the fields whose absence means "missing"

bool InRange(uint8_t code, int first, int last) { return code >= first && code <= last; }

struct DefaultColour {
    uint8_t colour;
    uint8_t mono;
};

// Shades 176 to 178 and blocks 219 to 223 belong to CharacterClass::Other but share the digits'
// colour, so they are tested by code before the last line catches them.
DefaultColour DefaultFor(uint8_t code) {
    const CharacterClass cls = ClassOfCharacter(code);
    if (cls == CharacterClass::Punctuation) return {3, 7};
    if (cls == CharacterClass::Digits || InRange(code, 176, 178) || InRange(code, 219, 223)) return {6, 7};
    if (cls == CharacterClass::CapitalLetters) return {10, 15};
    if (cls == CharacterClass::SmallLetters) return {2, 7};
    if (cls == CharacterClass::Frames) return {14, 15};
    if (cls == CharacterClass::GreekLetters) return {12, 7};
    return {13, 7};
}

struct ElementDefault {
    int entry;
    DefaultColour value;
};
// Written after the loop over the codes, so these values replace whatever that loop left in the
// same entries.
constexpr std::array<ElementDefault, 6> kElementDefaults = {{
    {kTitleCapitalsEntry, {3, 15}},
    {kTitleSmallEntry, {11, 7}},
    {kTitleStopEntry, {10, 15}},
    {kTitleBlankEntry, {11, 7}},
    {kBarEntry, {11, 15}},
    {kPatternEntry, {9, 7}},
}};

}  // namespace

// The ranges do not overlap, so the order of the tests is free. Codes 1 to 32, 176 to 178, 219 to
// 223 and 241 to 255 match none and end as Other.
CharacterClass ClassOfCharacter(uint8_t c) {
    if (c == 0) return CharacterClass::None;
    if (InRange(c, 97, 122) || InRange(c, 129, 140) || c == 145 || c == 147 || c == 148 || c == 150 ||
        InRange(c, 160, 164)) {
        return CharacterClass::SmallLetters;
    }
    if (InRange(c, 65, 90) || c == 128 || InRange(c, 141, 144) || c == 146 || c == 149 ||
        InRange(c, 151, 154) || c == 165 || c == 167) {
        return CharacterClass::CapitalLetters;
    }
    if (InRange(c, 33, 47) || InRange(c, 58, 64) || InRange(c, 91, 96) || InRange(c, 123, 127) ||
        InRange(c, 155, 159) || c == 166 || InRange(c, 168, 175)) {
        return CharacterClass::Punctuation;
    }
    if (InRange(c, 48, 57)) return CharacterClass::Digits;
    if (InRange(c, 224, 240)) return CharacterClass::GreekLetters;
    if (InRange(c, 179, 218)) return CharacterClass::Frames;
    return CharacterClass::Other;
}

bool LoadTextSettings(Tn15bState& s) {
    const DosHandle file = DosOpen(s.m, kSettingsFile);
    if (file < 0) {
        s.settings_missing = true;
        return false;
    }
    std::array<uint8_t, kSettingsFileBytes> bytes{};
    const int32_t read = std::max<int32_t>(DosRead(s.m, file, bytes), 0);
    DosClose(s.m, file);

    // A short file changes the fields it holds, as the block reads would.
    TextSettings& t = s.settings;
    std::copy_n(bytes.begin(), std::min<int32_t>(read, kColourTableSize), t.colours.begin());
    uint8_t* const fields[] = {&t.display_mode, &t.highlight_colour, &t.text_alignment,
                               &t.background, &t.vga_flag, &t.character_set};
    for (int i = 0; i < 6; ++i) {
        // Field i is present only if more than 262 + i bytes came in: 264 bytes load the display
        // mode and highlight colour, and the other four keep their values.
        if (read > kDisplayModeOffset + i) *fields[i] = bytes[kDisplayModeOffset + i];
    }
    if (read <= kBackgroundOffset) s.settings_missing = true;
    NormaliseTextSettings(t);
    // A file of 266 or 267 bytes holds the background, so it returns false without setting the
    // missing flag: StartUp asks its questions but keeps the colours read.
    return read == kSettingsFileBytes;
}

bool SaveTextSettings(Tn15bState& s) {
    const DosHandle file = DosCreate(s.m, kSettingsFile);
    if (file < 0) return false;
    std::array<uint8_t, kSettingsFileBytes> bytes{};
    const TextSettings& t = s.settings;
    std::copy(t.colours.begin(), t.colours.end(), bytes.begin());
    const uint8_t fields[] = {t.display_mode, t.highlight_colour, t.text_alignment,
                              t.background,   t.vga_flag,         t.character_set};
    std::copy(std::begin(fields), std::end(fields), bytes.begin() + kDisplayModeOffset);
    const bool written = DosWrite(s.m, file, bytes) == kSettingsFileBytes;
    // The close stands first in the expression so that it also happens after a short write.
    return DosClose(s.m, file) && written;
}

void NormaliseTextSettings(TextSettings& t) {
    if (t.display_mode > kDisplayMono) t.display_mode = kDisplayColour;
    // Three bits are kept, since ToggleHighlight moves them into bits 4 to 6 of the attribute; 13
    // becomes 5.
    t.highlight_colour &= 7;
    if (t.text_alignment != kAlignCentred && t.text_alignment != kAlignLeft) t.text_alignment = kAlignCentred;
    if (t.vga_flag > 1) t.vga_flag = 0;
    if (t.character_set > kLastCharacterSet) t.character_set = 0;
}

// The display mode must be settled beforehand: it picks the mono or colour value and is not
// changed here, nor are the VGA flag and character set.
void ApplyDefaultColours(Tn15bState& s) {
    TextSettings& t = s.settings;
    const bool mono = t.display_mode == kDisplayMono;
    t.colours.fill(0);
    for (int code = 1; code <= 255; ++code) {
        const DefaultColour d = DefaultFor(static_cast<uint8_t>(code));
        t.colours[code] = mono ? d.mono : d.colour;
    }
    for (const ElementDefault& e : kElementDefaults) t.colours[e.entry] = mono ? e.value.mono : e.value.colour;
    t.highlight_colour = mono ? 7 : 5;
    t.text_alignment = kAlignCentred;
    t.background = kBackgroundTitle;
}

}  // namespace tn15b
