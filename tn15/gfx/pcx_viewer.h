// Full-screen PCX pictures from the pack: the mode that fits, decoded while the palette is black,
// shown at once, kept until a key or a left click.
#pragma once

#include <cstdint>
#include <string_view>

#include "machine/machine.h"
#include "pack/pack.h"

namespace tn15 {

struct Display;

// PictureMode values: the video mode ShowPicture last set.
constexpr uint8_t kPictureModeNone = 0;
constexpr uint8_t kPictureMode13h = 1;
constexpr uint8_t kPictureMode100h = 2;
constexpr uint8_t kPictureMode101h = 3;

// The mode a picture of this size needs.
uint8_t PictureModeFor(uint16_t width, uint16_t height);

// Shows the member and waits; returns with the picture still in video memory, the whole DAC black
// and the picture's video mode set. The pointer must be hidden. `colour` false shows grey.
void ShowPicture(Machine& m, Display& d, const PackDirectory& pack, std::string_view name,
                 bool colour, uint8_t& picture_mode);

// All 256 DAC entries to black.
void BlackPalette(Machine& m);

}  // namespace tn15
