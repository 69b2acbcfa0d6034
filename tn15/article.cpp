/*
 * Loads an article and its pictures from the pack into the machine's heap and hands the article to
 * the reader. LoadArticle covers the whole visit: it reads the text into a line chain, runs the
 * reader, then frees the chain and any picture left loaded. LoadArticlePicture replaces the one
 * loaded picture, decoding a PCX member block by block into strips and then taking its palette.
 * Both reads use the shared block buffer in the state, so one must be finished before the other
 * begins.
 */
#include "tn15/article.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>

#include "pack/content_table.h"
#include "pack/pcx.h"
#include "tn15/gfx/heap.h"
#include "tn15/gfx/vesa.h"
#include "tn15/reader_screen.h"
#include "tn15/state.h"

namespace tn15 {

namespace {

constexpr uint32_t kPictureBytesUsed = 3 * kPictureColours;  // entries 0-70 of the PCX palette

// A pack member read block by block through the shared buffer, never past its own end.
struct MemberBlocks {
    Machine& m;
    DosHandle file;
    uint32_t remaining_bytes;
    std::span<uint8_t> buffer;
    std::span<const uint8_t> block{};
    size_t position = 0;

    // The next block; false when the member (or the file) has no more bytes.
    bool Next() {
        position = 0;
        block = {};
        if (remaining_bytes == 0) return false;
        const uint32_t wanted = std::min<uint32_t>(static_cast<uint32_t>(buffer.size()), remaining_bytes);
        const int32_t got = DosRead(m, file, buffer.first(wanted));
        // A failed or empty read also clears the remaining count, so later calls return false
        // without touching the file again. A short read is accepted: the block takes the length
        // that arrived, not the one asked for.
        if (got <= 0) {
            remaining_bytes = 0;
            return false;
        }
        remaining_bytes -= static_cast<uint32_t>(got);
        block = std::span<const uint8_t>(buffer.data(), static_cast<size_t>(got));
        return true;
    }

    bool NextByte(uint8_t& value) {
        while (position >= block.size()) {
            if (!Next()) return false;
        }
        value = block[position++];
        return true;
    }
};

// Freeing works the size out again from the strip's own header, so allocation and release must
// both use this formula. The largest strip, 320 x 16, has 5120 pixel bytes.
uint16_t StripBytes(uint16_t width, uint8_t rows) {
    return static_cast<uint16_t>(kImageHeaderBytes + uint32_t{width} * rows);
}

// Decodes the next strip's pixels, raising each by 160 as it is stored. A member cut short
// leaves the rest of the strip at 0.
void DecodeStrip(MemberBlocks& member, PcxRunState& run, uint8_t* strip, uint16_t width,
                 uint8_t rows) {
    const std::span<uint8_t> pixels(ImagePixels(strip), size_t{width} * rows);
    std::fill(pixels.begin(), pixels.end(), uint8_t{0});
    // The whole strip is one row to the decoder, so this runs up to width x rows, and after a
    // member cut short it tells how many pixels to raise.
    size_t column = 0;
    while (!DecodePcxRow(run, member.block, member.position, pixels, column)) {
        if (!member.Next()) break;
    }
    for (size_t i = 0; i < column; ++i) pixels[i] = static_cast<uint8_t>(pixels[i] + kPictureColourBase);
}

void TakePicturePalette(Machine& m, Tn15State& state, MemberBlocks& member) {
    uint8_t marker = 0;
    // PCX puts one marker byte before its palette; it is taken here so that bytes[0] is the red of
    // entry 0.
    member.NextByte(marker);
    std::array<uint8_t, kPictureBytesUsed> bytes{};
    for (uint8_t& value : bytes) {
        if (!member.NextByte(value)) break;
    }
    for (uint8_t i = 0; i < kPictureColours; ++i) {
        Rgb& entry = state.ui_palette[kPictureColourBase + i];
        // The DAC has six bits a colour, so 255 becomes 63. Entries missing from a short member
        // come out black.
        entry = {static_cast<uint8_t>(bytes[3 * i] / 4), static_cast<uint8_t>(bytes[3 * i + 1] / 4),
                 static_cast<uint8_t>(bytes[3 * i + 2] / 4)};
    }
    for (uint8_t i = 0; i < kPictureColours; ++i) {
        const Rgb entry = state.ui_palette[kPictureColourBase + i];
        SetDacEntry(m, static_cast<uint8_t>(kPictureColourBase + i), entry.red, entry.green, entry.blue);
    }
}

}  // namespace

void* NewLineNode(Machine& m, uint32_t size_bytes) {
    return GetMemChecked(m, static_cast<uint16_t>(size_bytes));
}

void FreeLoadedPicture(Machine& m, Tn15State& state) {
    LoadedPicture& picture = state.loaded_picture;
    // Goes over the whole array and not strip_count, since strips held but not drawn are allocated
    // too. Index 0 is not filled and stays null.
    for (uint8_t*& strip : picture.strips) {
        if (strip != nullptr) FreeMem(m, strip, StripBytes(ImageWidth(strip), static_cast<uint8_t>(ImageHeight(strip))));
    }
    picture = {};
}

void FreeArticle(Machine& m, Tn15State& state) { FreeArticleLines(m, state.article); }

void LoadArticlePicture(Machine& m, Tn15State& state, uint8_t n) {
    // The old picture goes first, even when n is out of range, so a call with 0 just unloads.
    FreeLoadedPicture(m, state);
    if (n < 1 || n > kPlacementCount) return;
    const PicturePlacement& placement = state.placements[n];
    DosHandle file = -1;
    const uint16_t entry = OpenPackMember(m, state.pack, file, PlacementPictureName(n));
    MemberBlocks member{m, file, state.pack.entries[entry].size_bytes, state.block_buffer};
    member.Next();
    const PcxHeader header = ReadPcxHeader(member.block);
    NoteUnshownPicture(m, header, true, PlacementPictureName(n));
    const uint32_t width = PcxPictureWidth(header);
    const uint32_t height = PcxPictureHeight(header);

    LoadedPicture& picture = state.loaded_picture;
    picture.number = n;
    picture.first_line = placement.first_line;
    picture.x = placement.x;
    const bool fits = member.block.size() >= kPcxHeaderBytes && width >= 1 &&
                      width <= kMaxPictureWidth && height >= 1 && height <= kMaxPictureHeight;
    if (fits) {
        // Rounds up: a height of 100 gives 7 strips, the last of 4 rows, and the limit of 208
        // gives 13, the highest index of the strips array.
        const auto held = static_cast<uint8_t>((height + kStripRows - 1) / kStripRows);
        picture.width = static_cast<uint16_t>(width);
        member.position = kPcxHeaderBytes;
        PcxRunState run;
        for (uint8_t k = 1; k <= held; ++k) {
            const uint32_t left = height - uint32_t{kStripRows} * (k - 1);
            const auto rows = static_cast<uint8_t>(std::min<uint32_t>(left, kStripRows));
            uint8_t* strip = GetMemChecked(m, StripBytes(picture.width, rows));
            SetImageSize(strip, picture.width, rows);
            DecodeStrip(member, run, strip, picture.width, rows);
            picture.strips[k] = strip;
            picture.last_strip_rows = rows;
        }
        // The palette comes after the pixels, so it can be read only once every held strip is
        // decoded, drawn or not.
        TakePicturePalette(m, state, member);
        // The placement names the lines the text leaves free; a picture that holds fewer strips
        // shows what it holds.
        picture.strip_count = std::min(placement.strips, held);
    }
    DosClose(m, file);
}

void ReadArticle(Machine& m, Tn15State& state, std::string_view member) {
    DosHandle file = -1;
    const uint16_t entry = OpenPackMember(m, state.pack, file, member);
    state.article = ReadArticleLines(m, file, state.pack.entries[entry].size_bytes,
                                     state.block_buffer, NewLineNode);
    DosClose(m, file);
}

void LoadArticle(Machine& m, Tn15State& state, std::string_view member, uint8_t item,
                 bool saving_allowed, int32_t start_line) {
    ReadArticle(m, state, member);
    RunArticleReader(m, state, saving_allowed, item, static_cast<int16_t>(start_line));
    ShowPointer(m, state.display);
    FreeArticle(m, state);
    FreeLoadedPicture(m, state);
}

}  // namespace tn15
