/*
 * Builds a whole PNG file in memory without a compressor. The pixels are first laid out as raw
 * scanlines, then wrapped as a zlib stream of stored blocks, and the result goes through the chunk
 * writer, which adds length and checksum. The CRC table is worked out at compile time and serves
 * every chunk.
 */
#include "host/png_encode.h"

#include <array>
#include <string_view>

namespace {

// Each entry is the CRC step for one byte value, worked bit by bit, so that PutChunk can take a
// whole byte per step.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

// Deflate's stored blocks hold at most this many bytes each.
constexpr size_t kStoredBlockBytes = 65535;

void PutBe32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// The length counts only the data, while the CRC covers type and data, so `start` is taken after
// the length has been written.
void PutChunk(std::vector<uint8_t>& out, std::string_view type, std::span<const uint8_t> data) {
    PutBe32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = start; i < out.size(); ++i) crc = kCrcTable[(crc ^ out[i]) & 0xFF] ^ (crc >> 8);
    PutBe32(out, crc ^ 0xFFFFFFFFu);
}

// The zlib stream of `raw` in stored blocks, with its Adler-32.
std::vector<uint8_t> StoredZlib(std::span<const uint8_t> raw) {
    std::vector<uint8_t> out{0x78, 0x01};
    size_t pos = 0;
    // The test comes last so that empty input still yields one block marked as final, which
    // deflate requires.
    do {
        const size_t n = std::min(kStoredBlockBytes, raw.size() - pos);
        const bool last = pos + n == raw.size();
        out.push_back(last ? 1 : 0);
        // Length, low byte first, then its complement: n = 65535 gives FF FF 00 00.
        out.push_back(static_cast<uint8_t>(n));
        out.push_back(static_cast<uint8_t>(n >> 8));
        out.push_back(static_cast<uint8_t>(~n));
        out.push_back(static_cast<uint8_t>(~n >> 8));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
                   raw.begin() + static_cast<std::ptrdiff_t>(pos + n));
        pos += n;
    } while (pos < raw.size());
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        // Reducing at every byte keeps both sums below 65521, so they cannot overflow and each
        // fits its 16 bits when packed.
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBe32(out, b << 16 | a);
    return out;
}

}  // namespace

// `rgb` must hold at least width x height pixels, row by row from the top.
std::vector<uint8_t> EncodePngStored(int width, int height, std::span<const uint32_t> rgb) {
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(height) * (static_cast<size_t>(width) * 3 + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < width; ++x) {
            const uint32_t pixel = rgb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
            raw.push_back(static_cast<uint8_t>(pixel >> 16));
            raw.push_back(static_cast<uint8_t>(pixel >> 8));
            raw.push_back(static_cast<uint8_t>(pixel));
        }
    }
    std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBe32(header, static_cast<uint32_t>(width));
    PutBe32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", StoredZlib(raw));
    PutChunk(out, "IEND", {});
    return out;
}
