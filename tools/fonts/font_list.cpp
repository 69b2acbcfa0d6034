/*
 * Merges the faces a list file names into one font holding the characters of a code page. Every
 * face is loaded first, in list order, and only then is a glyph chosen for each of the 256 codes,
 * so a "!bold" or "!slant" line works on the whole result wherever it stands. OwnGlyph decides
 * whether a face's glyph ends the search or is merely kept as a fallback.
 */
#include "tools/fonts/font_list.h"

#include <algorithm>
#include <sstream>

#include "tools/pack/pack_file.h"

namespace {

constexpr std::string_view kBoldLine = "!bold";
constexpr std::string_view kSlantLine = "!slant";

// Lines that must meet the next cell's stay as they are: double lines would run together.
bool IsBoxOrBlock(char32_t c) { return c >= 0x2500 && c <= 0x259F; }

bool Blank(const Glyph& glyph) {
    return std::all_of(glyph.begin(), glyph.end(), [](uint8_t row) { return row == 0; });
}

// A glyph the face uses for no other character of the page.
bool OwnGlyph(const SourceFont& face, CodePage page, char32_t wanted, const Glyph& glyph) {
    // Blank glyphs would match each other, as a space and a no-break space do, so they count as
    // own and end the search.
    if (Blank(glyph)) return true;
    for (int code = 0; code < 256; ++code) {
        const char32_t other = GlyphToUnicode(page, static_cast<uint8_t>(code));
        if (other == wanted) continue;
        if (auto it = face.find(other); it != face.end() && it->second == glyph) return false;
    }
    return true;
}

// Upper rows one pixel to the right, lower rows one to the left: an oblique face.
void Slant(Glyph& glyph) {
    // Rows 0 to 5 move right, 6 to 10 stay and 11 to 15 move left: 0x18 becomes 0x0C above and
    // 0x30 below. A pixel pushed past the cell's edge is lost.
    for (std::size_t r = 0; r < glyph.size(); ++r) {
        if (r < 6) glyph[r] = static_cast<uint8_t>(glyph[r] >> 1);
        else if (r >= 11) glyph[r] = static_cast<uint8_t>(glyph[r] << 1);
    }
}

}  // namespace

bool LoadFontList(const std::filesystem::path& list, CodePage page, SourceFont& font,
                  std::string& error, std::vector<std::string>* notes) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(list, bytes, error)) return false;
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::vector<SourceFont> faces;
    bool bold = false, slant = false;
    std::size_t line_number = 0;
    for (std::string line; std::getline(in, line);) {
        ++line_number;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        const std::size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos || line[start] == '#') continue;
        if (line.substr(start) == kBoldLine || line.substr(start) == kSlantLine) {
            (line.substr(start) == kBoldLine ? bold : slant) = true;
            continue;
        }
        SourceFont face;
        FontShape shape;
        // An absolute path on the right of / replaces the folder.
        const std::filesystem::path file = list.parent_path() / line.substr(start);
        if (!LoadSourceFont(file, face, error, &shape)) {
            error = list.string() + ":" + std::to_string(line_number) + ": " + error;
            return false;
        }
        if (const std::string note = FontShapeNote(shape); notes && !note.empty())
            notes->push_back(list.string() + ":" + std::to_string(line_number) + ": " + file.string() + ": " + note);
        faces.push_back(std::move(face));
    }
    if (faces.empty()) {
        error = list.string() + ": names no font";
        return false;
    }
    // Cleared only here, so a list that fails to load leaves the caller's font as it was.
    font.clear();
    for (int code = 0; code < 256; ++code) {
        const char32_t wanted = GlyphToUnicode(page, static_cast<uint8_t>(code));
        const Glyph* own = nullptr;
        // The first glyph found for this character, own or not; both pointers stay valid because
        // faces no longer changes.
        const Glyph* any = nullptr;
        for (const SourceFont& face : faces) {
            const auto it = face.find(wanted);
            if (it == face.end()) continue;
            if (!any) any = &it->second;
            if (OwnGlyph(face, page, wanted, it->second)) {
                own = &it->second;
                break;
            }
        }
        if (!own && !any) continue;
        Glyph glyph = own ? *own : *any;
        // Each pixel also lights its right neighbour, 0x10 giving 0x18.
        if (bold && !IsBoxOrBlock(wanted))
            for (uint8_t& row : glyph) row = static_cast<uint8_t>(row | row >> 1);
        if (slant && !IsBoxOrBlock(wanted)) Slant(glyph);
        font.emplace(wanted, glyph);
    }
    return true;
}
