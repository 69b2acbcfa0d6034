// Lettering for the interface art: glyphs of a console font (PSF 1 or 2, gzipped or not, up to
// 32 pixels wide, so the large Terminus faces serve for headlines) turned into masks.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tools/art/art_canvas.h"

namespace art {

struct Lettering {
    int width = 0, height = 0;
    std::map<char32_t, std::vector<uint8_t>> glyphs;  // by code point, width x height, 1 = ink
};

bool LoadLettering(const std::filesystem::path& file, Lettering& font, std::string& error);

// The UTF-8 text set in the font, each glyph column repeated `stretch` times, `gap` pixels
// between the letters. A character the font lacks is left as a blank cell.
Mask SetText(const Lettering& font, std::string_view utf8, int stretch = 1, int gap = 0);

}  // namespace art
