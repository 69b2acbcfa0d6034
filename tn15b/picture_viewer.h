// Full-screen pictures in the 320x200 256-colour mode, in colour or in grey, until a key or a
// left click; back in text mode 3 afterwards with a blank screen and the adapter's own characters.
#pragma once

#include <cstdint>
#include <string_view>

#include "tn15b/text_state.h"

namespace tn15b {

// The caller hides the mouse cursor first and loads its character set and redraws after.
void ShowPicture(Tn15bState& s, std::string_view name, bool colour);

void SetMode13h(Tn15bState& s);
void SetTextMode3(Tn15bState& s);
void SetDacEntry(Tn15bState& s, uint8_t index, uint8_t red, uint8_t green, uint8_t blue);

}  // namespace tn15b
