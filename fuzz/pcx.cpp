// PCX pictures through the decoder that the viewers and tnpack share: any bytes decode or are
// refused with a reason, and a picture that decodes gives the same rows when its data comes in
// chunks of any size (the viewers read a member in pieces, the run state carried across them and
// across the rows) with the columns past its width passed over, not stored. The viewers' own
// work on a picture is `pcx_viewer`'s, `text_picture`'s and `article_picture`'s.
#include <algorithm>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "pack/pcx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> file(data, size);
    PcxImage image;
    std::string error;
    if (!DecodePcxImage(file, image, error)) {
        if (error.empty()) fuzz::Finding("a refused picture without a reason");
        return 0;
    }
    if (image.pixels.size() != size_t{image.width} * image.height) fuzz::Finding("pixels not of the size");

    const PcxHeader header = ReadPcxHeader(file);
    const size_t line_bytes = std::max<size_t>(header.bytes_per_line, image.width);
    const std::span<const uint8_t> rle =
        file.subspan(kPcxHeaderBytes, size - kPcxPaletteBytes - 1 - kPcxHeaderBytes);
    const size_t chunk_bytes = 1 + size % 97;
    size_t chunk_at = 0;
    std::span<const uint8_t> chunk = rle.first(std::min(chunk_bytes, rle.size()));
    size_t pos = 0;
    const auto next_chunk = [&] {
        chunk_at += chunk.size();
        if (chunk_at >= rle.size()) fuzz::Finding("the data in chunks ends before the rows");
        chunk = rle.subspan(chunk_at, std::min(chunk_bytes, rle.size() - chunk_at));
        pos = 0;
    };
    PcxRunState state;
    std::vector<uint8_t> row(image.width);
    for (uint32_t y = 0; y < image.height; ++y) {
        size_t column = 0;
        while (!DecodePcxRow(state, chunk, pos, row, column)) next_chunk();
        size_t passed = image.width;
        while (!SkipPcxPixels(state, chunk, pos, line_bytes, passed)) next_chunk();
        if (!std::equal(row.begin(), row.end(), image.pixels.begin() + size_t{y} * image.width))
            fuzz::Finding("row " + std::to_string(y + 1) + " differs when read in chunks");
    }
    return 0;
}
