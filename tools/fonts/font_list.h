// A font made of several console fonts: a list file names them one a line. Each character of the
// code page comes from the first face that draws it with a glyph of its own; small faces map some
// characters onto look-alikes (double box lines onto single ones), and those stand in only when
// no face of the list has the real one. The first face thus sets the look, and the later ones
// fill in what it lacks (the smiley, Greek letters, double box lines).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "machine/codepage.h"
#include "tools/fonts/font_import.h"

inline constexpr std::string_view kFontListExtension = ".fonts";

// Lines: a path (relative to the list's folder, or absolute); blank lines and lines starting
// with '#' are skipped; the line "!bold" makes every stroke of the result one pixel wider, which
// turns a thin face into a heavy one, and "!slant" leans it (upper rows a pixel to the right,
// lower rows a pixel to the left); box-drawing and block characters stay as they are. The result holds the code page's characters. False with
// "list:line: reason" when a face cannot be read. A face whose glyphs are not 8 x 16 adds a line
// to `notes` ("list:line: face: its glyphs are 6x12 pixels, ...").
bool LoadFontList(const std::filesystem::path& list, CodePage page, SourceFont& font,
                  std::string& error, std::vector<std::string>* notes = nullptr);
