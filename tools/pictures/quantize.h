// Reducing a true-colour picture to the palette colours a picture of the pack may use.
#pragma once

#include <string>

#include "tools/pictures/png_io.h"

// Article pictures use colours 0-70 only (they are shown as screen colours 160-230).
inline constexpr int kArticlePictureColours = 71;
// Full-screen pictures: index 0 is kept black, since the graphics edition never loads DAC entry 0
// from a picture; the others get 255 colours.
inline constexpr int kFullScreenColours = 256;

// Quantizes to palette indices 0..colours-1 (the rest of the palette is black). Transparent
// pixels are laid over black first. With kFullScreenColours, index 0 is black and unused.
bool QuantizePicture(const RgbaImage& source, int colours, IndexedImage& out, std::string& error);
