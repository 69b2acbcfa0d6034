// TextSettings and TN15B.CFG, the character classes and the default colours.
#pragma once

#include <cstdint>

#include "tn15b/text_state.h"

namespace tn15b {

inline constexpr int kSettingsFileBytes = 268;

enum class CharacterClass : uint8_t {
    None,  // code 0, which no class holds
    SmallLetters,
    CapitalLetters,
    Punctuation,
    Digits,
    GreekLetters,
    Frames,
    Other,
};
CharacterClass ClassOfCharacter(uint8_t code);

// Reads TN15B.CFG into all seven fields; sets the settings-missing flag when the file cannot be
// opened or ends before the background field. True only when every field was read.
bool LoadTextSettings(Tn15bState& s);
bool SaveTextSettings(Tn15bState& s);
// The values the program itself never writes are brought back into range, so that nothing that
// uses them can reach outside a table or a member name.
void NormaliseTextSettings(TextSettings& settings);
void ApplyDefaultColours(Tn15bState& s);

}  // namespace tn15b
