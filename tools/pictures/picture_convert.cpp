/*
 * Fits a source picture to its role by trying the gentlest change first. Size and strip count are
 * checked before any colour work. An indexed source then goes to KeepIndices; if that refuses, or
 * the source is true colour, ExactColours builds a new palette without loss, and the quantizer
 * runs when there are too many colours. These attempts share out, and one that fails may leave it
 * half filled for the next to replace. Odd widths are dealt with last.
 */
#include "tools/pictures/picture_convert.h"

#include <algorithm>
#include <array>
#include <map>

#include "tools/pictures/quantize.h"

namespace {

std::string Size(uint32_t width, uint32_t height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

bool IsBlack(const std::array<uint8_t, 768>& palette, int index) {
    return palette[index * 3] == 0 && palette[index * 3 + 1] == 0 && palette[index * 3 + 2] == 0;
}

// Laid over black where transparent, as the quantizer does.
std::array<uint8_t, 3> Opaque(const uint8_t* px) {
    // Colours are compared after this blend: 200 at alpha 128 becomes 200 * 128 / 255 = 100, and
    // fully transparent pixels all become the same black.
    const unsigned alpha = px[3];
    return {static_cast<uint8_t>(px[0] * alpha / 255), static_cast<uint8_t>(px[1] * alpha / 255),
            static_cast<uint8_t>(px[2] * alpha / 255)};
}

// Alpha 255 makes Opaque return the palette colours unchanged, so an indexed picture loses nothing
// on this way.
RgbaImage ToRgba(const IndexedImage& image) {
    RgbaImage rgba{image.width, image.height, {}};
    rgba.rgba.reserve(image.pixels.size() * 4);
    for (uint8_t p : image.pixels) {
        for (int c = 0; c < 3; ++c) rgba.rgba.push_back(image.palette[p * 3 + c]);
        rgba.rgba.push_back(255);
    }
    return rgba;
}

// The picture with its colours as they are, when at most `room` of them (black apart, with
// `black_first`) are used: palette in order of first appearance.
bool ExactColours(const RgbaImage& rgba, bool black_first, int room, IndexedImage& out,
                  std::size_t& colours) {
    std::map<uint32_t, uint8_t> index;
    // This also zeroes the palette, which is what makes entry 0 black when black_first reserves
    // it.
    out = {rgba.width, rgba.height, {}, {}};
    out.pixels.reserve(std::size_t{rgba.width} * rgba.height);
    const int first = black_first ? 1 : 0;
    for (std::size_t i = 0; i < rgba.rgba.size(); i += 4) {
        const std::array<uint8_t, 3> c = Opaque(&rgba.rgba[i]);
        const uint32_t key = uint32_t{c[0]} << 16 | uint32_t{c[1]} << 8 | c[2];
        // Black goes straight to index 0 and stays out of the map, so it takes none of the room.
        if (black_first && key == 0) {
            out.pixels.push_back(0);
            continue;
        }
        auto it = index.find(key);
        if (it == index.end()) {
            // Checked before a new colour is added, so a picture with exactly `room` colours still
            // passes and the index below stays within the role's range.
            if (static_cast<int>(index.size()) == room) return false;
            const auto at = static_cast<uint8_t>(first + index.size());
            it = index.emplace(key, at).first;
            for (int k = 0; k < 3; ++k) out.palette[at * 3 + k] = c[k];
        }
        out.pixels.push_back(it->second);
    }
    // The reserved black entry is counted whether or not a pixel uses it.
    colours = index.size() + (black_first ? 1 : 0);
    return true;
}

// Counts after blending over black, as ExactColours compares; the result goes into the message
// about reduced colours.
std::size_t CountColours(const RgbaImage& rgba) {
    std::vector<uint32_t> all;
    all.reserve(rgba.rgba.size() / 4);
    for (std::size_t i = 0; i < rgba.rgba.size(); i += 4) {
        const std::array<uint8_t, 3> c = Opaque(&rgba.rgba[i]);
        all.push_back(uint32_t{c[0]} << 16 | uint32_t{c[1]} << 8 | c[2]);
    }
    std::sort(all.begin(), all.end());
    return static_cast<std::size_t>(std::unique(all.begin(), all.end()) - all.begin());
}

// An indexed picture kept index for index where its used colours allow it.
bool KeepIndices(const IndexedImage& image, bool article, IndexedImage& out, std::string& done) {
    std::array<bool, 256> used{};
    for (uint8_t p : image.pixels) used[p] = true;
    const int count = static_cast<int>(std::count(used.begin(), used.end(), true));
    out = image;
    if (article) {
        // Indices 0-70 are 71 places. Used indices are counted here, not distinct colours, so a
        // refused picture with duplicate palette entries may still fit through ExactColours.
        if (count > 71) return false;
        int highest = 0;
        for (int i = 0; i < 256; ++i)
            if (used[i]) highest = i;
        if (highest <= 70) {
            done = std::to_string(count) + " colours kept as they are";
        } else {
            // The used colours moved down to 0-70 in their order.
            std::array<uint8_t, 256> to{};
            // Used indices 3, 80 and 200 become 0, 1 and 2. Palette and pixels have to move
            // together, or the pixels would show other colours.
            int next = 0;
            out.palette.fill(0);
            for (int i = 0; i < 256; ++i) {
                if (!used[i]) continue;
                to[i] = static_cast<uint8_t>(next);
                std::copy_n(image.palette.begin() + i * 3, 3, out.palette.begin() + next * 3);
                ++next;
            }
            for (uint8_t& p : out.pixels) p = to[p];
            done = std::to_string(count) + " colours moved to 0-70";
        }
        // Entries above 70 are not the article's to use, so they are left black; no pixel refers
        // to them by now.
        for (int i = 71; i < 256; ++i) std::fill_n(out.palette.begin() + i * 3, 3, 0);
        return true;
    }
    if (used[0] && !IsBlack(image.palette, 0)) {
        if (count == 256) return false;
        // Colour 0 is used and count is below 256, so an unused index from 1 to 255 exists. With
        // 0-9 used it is 10, whose old palette entry no pixel needs.
        const int free = static_cast<int>(std::find(used.begin() + 1, used.end(), false) - used.begin());
        std::copy_n(image.palette.begin(), 3, out.palette.begin() + free * 3);
        for (uint8_t& p : out.pixels)
            if (p == 0) p = static_cast<uint8_t>(free);
        done = std::to_string(count) + " colours kept, colour 0 moved to " + std::to_string(free) +
               " (the graphics edition shows colour 0 black)";
    } else {
        done = std::to_string(count) + " colours kept as they are";
    }
    // By now either entry 0 was black, no pixel uses it, or its colour has moved, so blackening it
    // changes no pixel.
    std::fill_n(out.palette.begin(), 3, 0);
    return true;
}

}  // namespace

bool ColourZeroShowsAlike(const IndexedImage& image) {
    // One of the two is enough: a black entry 0, or no pixel that uses index 0.
    return IsBlack(image.palette, 0) ||
           std::find(image.pixels.begin(), image.pixels.end(), 0) == image.pixels.end();
}

bool ConvertPicture(const SourcePicture& source, const PictureTarget& target, IndexedImage& out,
                    std::string& what, std::string& error) {
    const uint32_t width = source.Width();
    const uint32_t height = source.Height();
    const bool odd = width % 2 != 0;
    // An odd width takes one column more: the viewers show rows of an even number of pixels.
    const uint32_t shown_width = width + (odd ? 1 : 0);
    // After a failure `what` holds just this beginning, without a word on colours.
    what = source.kind + ", " + Size(width, height) + ": ";
    if (shown_width > target.max_width || height > target.max_height) {
        error = Size(width, height) + " pixels" +
                (odd && width <= target.max_width ? " (" + std::to_string(shown_width) +
                                                        " wide once its odd width is made even)"
                                                  : std::string()) +
                ", but " + target.limit + " (pictures are not scaled)";
        return false;
    }
    // Strips round up: 33 rows make (33 + 15) / 16 = 3, and 3 strips accept 33 to 48 rows. Zero
    // strips means no placement to match.
    if (target.strips != 0 && (height + 15) / 16 != target.strips) {
        error = std::to_string(height) + " rows make " + std::to_string((height + 15) / 16) +
                " strips of 16, " + target.strips_of + " has " + std::to_string(target.strips) +
                " (" + std::to_string(target.strips * 16 - 15) + " to " +
                std::to_string(target.strips * 16) + " rows)";
        return false;
    }
    // Full-screen, one entry is set aside for the black colour 0, so the others number one less.
    const int room = target.article ? kArticlePictureColours : kFullScreenColours - 1;
    std::string done;
    bool made = source.indexed && KeepIndices(source.indexed_image, target.article, out, done);
    if (!made) {
        const RgbaImage rgba = source.indexed ? ToRgba(source.indexed_image) : source.rgba;
        std::size_t colours = 0;
        if (ExactColours(rgba, !target.article, room, out, colours)) {
            done = std::to_string(colours) + " colours kept exactly";
        } else {
            const std::size_t had = CountColours(rgba);
            if (!QuantizePicture(rgba, target.article ? kArticlePictureColours : kFullScreenColours,
                                 out, error))
                return false;
            done = std::to_string(had) + " colours reduced to " + std::to_string(room) +
                   " by libimagequant";
        }
    }
    what += done;
    if (odd && target.article) {
        // Beside the text the width is also the bytes per row: the last column is doubled.
        IndexedImage wide{shown_width, height, {}, out.palette};
        wide.pixels.reserve(std::size_t{shown_width} * height);
        for (uint32_t y = 0; y < height; ++y) {
            // The row iterator points into out, so out may be replaced only after the loop.
            const auto row = out.pixels.begin() + std::size_t{y} * width;
            wide.pixels.insert(wide.pixels.end(), row, row + width);
            wide.pixels.push_back(row[width - 1]);
        }
        out = std::move(wide);
        what += "; its last column doubled for an even width";
    } else if (odd) {
        // No column is added here: out keeps its odd width, and EncodePcx writes the padding byte
        // of colour 0 at the end of each row.
        what += "; a black padding column for its odd width";
    }
    return true;
}
