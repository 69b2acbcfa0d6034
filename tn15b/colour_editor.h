// The colour editor: the attribute of every character class, of one character, of the title
// bar and the pattern, and the menus' highlight colour, picked on a grid of all 256 characters
// and on colour swatches.
#pragma once

#include <cstdint>
#include <vector>

#include "tn15b/text_state.h"

namespace tn15b {

// Elements of the editor's list, in its rows 10..21.
inline constexpr int kElementOneCharacter = 1;
inline constexpr int kElementTitleBar = 8;
inline constexpr int kElementPattern = 9;
inline constexpr int kElementHighlight = 10;
inline constexpr int kElementBack = 12;

inline constexpr int kAttributeBackground = 1;
inline constexpr int kAttributeBlink = 3;

// The ColourTable entries an element changes (none for "Menü" and "Vissza"); `character` is
// the one picked for element 1, whose code 0 cannot be changed.
std::vector<int> ElementEntries(int element, uint8_t character);

void RunColourEditor(Tn15bState& s);

}  // namespace tn15b
