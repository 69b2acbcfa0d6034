// PCX pictures of the pack (8 bits per pixel, one plane): the header fields the viewers read, the
// run-length decoding of rows fed in chunks, and the 768-byte palette after the 0Ch marker.
// Every routine stays inside the buffers it is given, whatever the bytes say.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "machine/machine.h"

inline constexpr std::size_t kPcxHeaderBytes = 128;
inline constexpr std::size_t kPcxPaletteBytes = 768;
inline constexpr uint8_t kPcxPaletteMarker = 0x0C;
// Bytes above this start a run of (byte - 192) copies of the next byte; 192 itself is a pixel.
inline constexpr uint8_t kPcxRunBase = 192;

struct PcxHeader {
    uint8_t bits_per_pixel = 0;
    uint16_t x_min = 0, y_min = 0, x_max = 0, y_max = 0;
    uint8_t planes = 0;
    uint16_t bytes_per_line = 0;
};

// The header fields from the first bytes of a member; bytes that are not there read as 0.
PcxHeader ReadPcxHeader(std::span<const uint8_t> first_bytes);

// Full-screen viewers: Xmin and Ymin taken as 0, width Xmax + 1 rounded up to even.
uint32_t PcxViewerWidth(const PcxHeader& header);
uint32_t PcxViewerHeight(const PcxHeader& header);
// Article pictures: Xmax - Xmin + 1 and Ymax - Ymin + 1; 0 when the corners are reversed.
uint32_t PcxPictureWidth(const PcxHeader& header);
uint32_t PcxPictureHeight(const PcxHeader& header);

// What kind of PCX the viewers cannot show as its file means it, or empty: one not of 8 bits in
// one plane, or one whose rows are not as long as the viewer reads them (the even width for a
// full-screen picture, the width itself beside an article's text). "24-bit PCX", "PCX of 641
// bytes per line for 642 pixels"... for the host's note; the screen shows what the bytes say.
std::string PcxUnshownKind(const PcxHeader& header, bool beside_text);
// Passes the host one line naming the member and its kind when PcxUnshownKind finds one, so
// that whoever sees a black or sheared picture learns why.
void NoteUnshownPicture(Machine& m, const PcxHeader& header, bool beside_text, std::string_view member);

// Run state carried across rows and across the chunks a member is read in.
struct PcxRunState {
    uint8_t run = 0;           // copies of `value` still to store
    uint8_t value = 0;
    bool value_next = false;   // the last byte was a run marker; the next one is its value
};

// Decodes bytes of `data` from `pos` into `row` from `column` until the row is full (true) or
// `data` is used up (false). A run that passes the row's end goes on in the next row. An empty
// row is full at once.
bool DecodePcxRow(PcxRunState& state, std::span<const uint8_t> data, std::size_t& pos,
                  std::span<uint8_t> row, std::size_t& column);
// Passes over pixels from `skipped` up to `count` without storing them (the part of a row beyond
// what is shown): true when all are passed, false when `data` is used up first.
bool SkipPcxPixels(PcxRunState& state, std::span<const uint8_t> data, std::size_t& pos,
                   std::size_t count, std::size_t& skipped);

// Grey for a palette entry, rounded to the nearest: (red + green + blue + 1) / 3.
uint8_t PcxGrey(uint8_t red, uint8_t green, uint8_t blue);
// Every red, green, blue triple of `palette` made grey in place.
void GreyPcxPalette(std::span<uint8_t> palette);

// A whole picture decoded at once (tnpack, tests): width Xmax - Xmin + 1, rows of bytes-per-line
// bytes cut to the width, and the palette after the marker at 769 bytes from the end.
struct PcxImage {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;  // width x height
    std::array<uint8_t, kPcxPaletteBytes> palette{};  // 8-bit red, green, blue
};
inline constexpr uint32_t kMaxPcxSide = 4096;
// False with a reason when the file is not an 8-bit one-plane PCX with its palette, is cut short,
// or is larger than kMaxPcxSide on a side.
bool DecodePcxImage(std::span<const uint8_t> file, PcxImage& image, std::string& error);
