/*
 * Draws the fonts of a pack as columns of one indexed picture and writes it as a PNG. The
 * command's callback runs RunFontSheet, which copies each font member's glyphs out of the pack and
 * stops with exit code 1 at the first that is missing or unreadable, before anything is drawn.
 * RenderFontSheet then lays out the columns at one pixel per font pixel, every glyph going through
 * PutGlyph, and enlarges the finished sheet at the end.
 */
#include "tools/fonts/font_sheet.h"

#include <algorithm>
#include <iostream>
#include <memory>

#include "host/output/shown_text.h"
#include "machine/codepage.h"
#include "tools/pack/named_members.h"
#include "pack/short_string.h"
#include "tools/pack/pack_file.h"

namespace {

// Palette indexes, in the order of the colours table in RenderFontSheet.
constexpr uint8_t kBackground = 0, kHeading = 1, kText = 2, kGrid = 3;
constexpr int kColumnChars = 23;
constexpr int kColumnWidth = kColumnChars * 8 + 24;
constexpr int kMargin = 16;
constexpr int kCell = 10;  // grid pitch: an 8 x 16 glyph and a line of grid colour

// Running text of the kind the articles hold, to judge how a face reads at length.
constexpr const char* kSamples[] = {
    "áéíóöőúüű",
    "ÁÉÍÓÖŐÚÜŰ",
    "Árvíztűrő tükörfúrógép",
    "ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP",
    "",
    "╔══╦══╗ ┌──┬──┐ ░▒▓█",
    "║  ║  ║ │  │  │ ▀▄▌▐",
    "╠══╬══╣ ├──┼──┤ ☺☻♥♦",
    "╚══╩══╝ └──┴──┘ «»±÷",
    "",
    "A kalandozók hajnalban",
    "indultak útnak. A köd",
    "még ült a völgyön, és",
    "senki sem szólt: mind-",
    "egyikük tudta, hogy a",
    "Mélyvidék kapuja előtt",
    "nincs visszaút. (12/3)",
};

// Sets only the glyph's lit pixels, so what lies beneath shows through the rest; bit 7 is the
// leftmost pixel. There is no clipping: the whole 8 x 16 cell must lie inside the sheet.
void PutGlyph(IndexedImage& sheet, const FontMember& font, uint8_t code, int x, int y, uint8_t ink) {
    for (int r = 0; r < 16; ++r) {
        const uint8_t bits = font[code * 16 + r];
        for (int b = 0; b < 8; ++b)
            if (bits & (0x80 >> b)) sheet.pixels[(y + r) * sheet.width + x + b] = ink;
    }
}

void PutText(IndexedImage& sheet, const FontMember& font, std::string_view utf8, int x, int y,
             uint8_t ink) {
    // Converted first, because glyphs are looked up by code page byte and each byte moves x on by
    // 8. Text that cannot be converted is drawn as a single question mark.
    const std::string cwi = Utf8ToBytes(CodePage::Cwi, utf8).value_or("?");
    for (std::size_t i = 0; i < cwi.size(); ++i)
        PutGlyph(sheet, font, static_cast<uint8_t>(cwi[i]), x + 8 * static_cast<int>(i), y, ink);
}

IndexedImage Scaled(const IndexedImage& image, int scale) {
    if (scale <= 1) return image;
    // The copy brings the palette along; at scale 2 the output pixels 4 and 5 of a row both read
    // source pixel 2.
    IndexedImage out = image;
    out.width = image.width * scale;
    out.height = image.height * scale;
    out.pixels.assign(std::size_t{out.width} * out.height, 0);
    for (uint32_t y = 0; y < out.height; ++y)
        for (uint32_t x = 0; x < out.width; ++x)
            out.pixels[y * out.width + x] = image.pixels[(y / scale) * image.width + x / scale];
    return out;
}

int RunFontSheet(const std::string& pack_path, const std::string& output, int scale) {
    PackOnDisk pack;
    std::string error;
    if (!OpenPackOnDisk(pack_path, pack, error)) {
        std::cerr << "tnpack: " << ShownText(error) << "\n";
        return 1;
    }
    std::vector<FontSheetColumn> columns;
    for (int n = 0; n < kFontCount; ++n) {
        const std::string name = FontMemberName(n);
        FontSheetColumn column{name, {}};
        bool found = false;
        std::vector<uint8_t> bytes;
        // Entries are numbered from 1. The loop runs on after a match, so of several fitting
        // members the last one counts.
        for (uint16_t e = 1; e <= pack.directory.count; ++e) {
            const PackEntry& entry = pack.directory.entries[e];
            // A member of this name but another size is passed over as though absent, since a
            // column holds exactly kFontBytes.
            if (AsView(entry.name) != name || entry.size_bytes != kFontBytes) continue;
            if (!ReadPackMember(pack, e, bytes, error)) {
                std::cerr << "tnpack: " << ShownText(pack_path + ": " + error) << "\n";
                return 1;
            }
            std::copy(bytes.begin(), bytes.end(), column.glyphs.begin());
            found = true;
        }
        if (!found) {
            std::cerr << "tnpack: " << ShownText(pack_path) << " has no 4,096-byte " << name << "\n";
            return 1;
        }
        columns.push_back(column);
    }
    if (!WriteIndexedPng(output, RenderFontSheet(columns, scale), error)) {
        std::cerr << "tnpack: " << ShownText(error) << "\n";
        return 1;
    }
    std::cout << output << ": " << columns.size() << " fonts\n";
    return 0;
}

}  // namespace

IndexedImage RenderFontSheet(const std::vector<FontSheetColumn>& columns, int scale) {
    IndexedImage sheet;
    const int grid_height = 16 * (16 + 2);
    // Margin, heading, grid, gap, 17 sample lines and margin: 16 + 24 + 288 + 8 + 306 + 16 = 658
    // pixels.
    const int height = kMargin + 24 + grid_height + 8 + 18 * static_cast<int>(std::size(kSamples)) + kMargin;
    sheet.width = static_cast<uint32_t>(2 * kMargin + kColumnWidth * static_cast<int>(columns.size()));
    sheet.height = static_cast<uint32_t>(height);
    sheet.pixels.assign(std::size_t{sheet.width} * sheet.height, kBackground);
    // The interface's default colours: background, header ink, body ink (6-bit values x 4).
    const uint8_t colours[][3] = {{40, 0, 40}, {240, 200, 80}, {80, 140, 220}, {70, 20, 70}};
    for (std::size_t c = 0; c < std::size(colours); ++c)
        std::copy(colours[c], colours[c] + 3, sheet.palette.begin() + 3 * c);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const FontSheetColumn& column = columns[i];
        const int x0 = kMargin + kColumnWidth * static_cast<int>(i);
        int y = kMargin;
        PutText(sheet, column.glyphs, column.heading, x0, y, kHeading);
        y += 24;
        for (int row = 0; row < 16; ++row)
            for (int col = 0; col < 16; ++col) {
                const int gx = x0 + col * kCell, gy = y + row * 18;
                // The glyph fills columns 0 to 7 of the cell, 8 stays empty and 9 carries the grid
                // line; starting the glyph at gy + 1 leaves an empty row above and below it.
                for (int k = 0; k < 18; ++k) sheet.pixels[(gy + k) * sheet.width + gx + 9] = kGrid;
                PutGlyph(sheet, column.glyphs, static_cast<uint8_t>(row * 16 + col), gx, gy + 1, kText);
            }
        y += grid_height + 8;
        for (const char* sample : kSamples) {
            // The samples start at y = 336 and the limit is 392, so the first four (336, 354, 372
            // and 390) get the heading colour and the rest the text colour.
            PutText(sheet, column.glyphs, sample, x0, y, y < 24 + grid_height + 80 ? kHeading : kText);
            y += 18;
        }
    }
    return Scaled(sheet, scale);
}

void AddFontSheetCommand(CLI::App& app, int& exit_code) {
    struct Options {
        std::string pack, output;
        int scale = 1;
    };
    // Shared with the callback, which runs during parsing, after this function has returned.
    // exit_code is captured by reference, so the caller's variable must still exist then.
    auto options = std::make_shared<Options>();
    CLI::App* sheet = app.add_subcommand(
        "fontsheet", "Draw the pack's six fonts side by side into a PNG, with Hungarian and "
                     "box-drawing samples");
    sheet->add_option("PACK", options->pack, "Pack file (TN15.DAT)")->required();
    sheet->add_option("-o,--output", options->output, "PNG to write")->required();
    sheet->add_option("--scale", options->scale, "Pixels per font pixel")->check(CLI::Range(1, 4));
    sheet->callback([options, &exit_code] {
        exit_code = RunFontSheet(options->pack, options->output, options->scale);
    });
}
