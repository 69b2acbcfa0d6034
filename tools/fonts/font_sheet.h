// `tnpack fontsheet`: the pack's six fonts side by side in one PNG, so that a person can compare
// the faces and check the Hungarian letters and the box-drawing characters of each.
#pragma once

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "tools/fonts/font_import.h"
#include "tools/pictures/png_io.h"

struct FontSheetColumn {
    std::string heading;  // ASCII
    FontMember glyphs{};
};

// Every column: its heading, the 256 codes in a 16 x 16 grid, then Hungarian and box-drawing
// samples and a few lines of running text, in the interface's default colours. Each pixel is
// `scale` x `scale` pixels of the sheet.
IndexedImage RenderFontSheet(const std::vector<FontSheetColumn>& columns, int scale);

void AddFontSheetCommand(CLI::App& app, int& exit_code);
