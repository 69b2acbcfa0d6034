/*
 * Takes pictures through the encoders, the colour reduction and the PNG reader and compares the
 * results with the generated originals. Pattern supplies indexed images built to strain the PCX
 * run coding, and Gradient supplies true-colour images with more colours than a palette holds. PCX
 * files are decoded both in one piece and in chunks with state carried between them. The PNG tests
 * write a file in the temporary folder, read it back, and then change its header to claim sizes
 * that must be refused.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "pack/pcx.h"
#include "tools/pictures/pcx_encode.h"
#include "tools/pictures/png_io.h"
#include "tools/pictures/quantize.h"

namespace {

IndexedImage Pattern(uint32_t width, uint32_t height, uint32_t seed) {
    IndexedImage image;
    image.width = width;
    image.height = height;
    // The standard prescribes the output of mt19937 for a given seed, so the picture is the same
    // on every platform and a failure can be repeated.
    std::mt19937 random(seed);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            // Long runs, runs crossing the 63 limit, single bytes of 192 and above.
            const uint8_t v = x < width / 2 ? static_cast<uint8_t>(y * 3) : static_cast<uint8_t>(random());
            // Every seventh column gets a value of 192 or more, which PCX cannot store as a plain
            // byte because its two top bits mark a run. In rows 64 and 160 this value equals y * 3
            // modulo 256 (192 and 224), so at 320 x 200 the left half becomes one run of 160
            // pixels, beyond the 63 that a single run can count.
            image.pixels.push_back(x % 7 == 0 ? static_cast<uint8_t>(192 + y % 64) : v);
        }
    // Red values of neighbouring colours are 33 apart modulo 256. As 33 is odd, all 256 of them
    // differ, so a wrong index shows up as a wrong colour.
    for (std::size_t i = 0; i < image.palette.size(); ++i) image.palette[i] = static_cast<uint8_t>(i * 11);
    return image;
}

TEST(PcxEncodeTest, DecodesBackToTheSamePixelsAndPalette) {
    // The odd widths 1 and 37 need a padding byte in every row, and 1 x 1 is the smallest picture
    // there is.
    const std::pair<uint32_t, uint32_t> sizes[] = {{1, 1}, {2, 3}, {37, 5}, {320, 200}, {640, 4}};
    for (const auto& [width, height] : sizes) {
        const IndexedImage image = Pattern(width, height, width);
        const std::vector<uint8_t> file = EncodePcx(image);
        PcxImage decoded;
        std::string error;
        ASSERT_TRUE(DecodePcxImage(file, decoded, error)) << error;
        EXPECT_EQ(decoded.width, width);
        EXPECT_EQ(decoded.height, height);
        EXPECT_EQ(decoded.pixels, image.pixels) << width << "x" << height;
        EXPECT_EQ(decoded.palette, image.palette);
        // In a 256-colour PCX file the palette is the last 768 bytes, and this marker byte stands
        // directly before it.
        EXPECT_EQ(file[file.size() - 769], 0x0C);
    }
}

TEST(PcxEncodeTest, ViewersReadItInFourKilobyteChunks) {
    const IndexedImage image = Pattern(319, 50, 5);  // odd: the viewers show 320 columns
    const std::vector<uint8_t> file = EncodePcx(image);
    const PcxHeader header = ReadPcxHeader(file);
    const uint32_t width = PcxViewerWidth(header);
    ASSERT_EQ(width, 320u);
    ASSERT_EQ(header.bytes_per_line, width);
    std::vector<uint8_t> row(width);
    // The run state, the row and the column live outside the chunk loop, because a run or a row
    // may begin in one chunk and end in the next.
    PcxRunState state;
    std::size_t column = 0;
    uint32_t y = 0;
    for (std::size_t start = kPcxHeaderBytes; start < file.size() && y < PcxViewerHeight(header);
         start += 4096) {
        const std::span<const uint8_t> chunk(file.data() + start, std::min<std::size_t>(4096, file.size() - start));
        std::size_t pos = 0;
        // A true result means that the row is full; false means that the chunk is used up and the
        // next one is needed. The height is tested first, since after the last row come the
        // palette bytes, which would otherwise be decoded as pixels.
        while (y < PcxViewerHeight(header) && DecodePcxRow(state, chunk, pos, row, column)) {
            EXPECT_TRUE(std::equal(row.begin(), row.begin() + 319, image.pixels.begin() + y * 319)) << y;
            EXPECT_EQ(row[319], 0);  // the padding byte
            // The column is left alone when a chunk ends in mid-row and is reset only after a
            // complete row.
            column = 0;
            ++y;
        }
    }
    EXPECT_EQ(y, 50u);
}

RgbaImage Gradient(uint32_t width, uint32_t height) {
    RgbaImage image{width, height, {}};
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            // Red grows with x and green with y. At the sizes used here every pixel has its own
            // pair of them, so 120 x 90 gives 10,800 colours and the quantizer really has to merge
            // some.
            image.rgba.push_back(static_cast<uint8_t>(x * 255 / width));
            image.rgba.push_back(static_cast<uint8_t>(y * 255 / height));
            image.rgba.push_back(static_cast<uint8_t>((x ^ y) & 0xFF));
            image.rgba.push_back(255);
        }
    return image;
}

TEST(QuantizeTest, ArticlePicturesUseColoursZeroToSeventy) {
    IndexedImage out;
    std::string error;
    ASSERT_TRUE(QuantizePicture(Gradient(120, 90), kArticlePictureColours, out, error)) << error;
    EXPECT_LE(*std::max_element(out.pixels.begin(), out.pixels.end()), 70);
    // Colours 0 to 70 are 71 entries of three bytes, so everything from byte 213 on must be black.
    EXPECT_TRUE(std::all_of(out.palette.begin() + 71 * 3, out.palette.end(), [](uint8_t c) { return c == 0; }));
}

TEST(QuantizeTest, FullScreenPicturesKeepIndexZeroBlackAndUnused) {
    IndexedImage out;
    std::string error;
    ASSERT_TRUE(QuantizePicture(Gradient(160, 100), kFullScreenColours, out, error)) << error;
    // The smallest index in the picture is above 0, so not one pixel uses entry 0, although that
    // entry is there as black.
    EXPECT_EQ(*std::min_element(out.pixels.begin(), out.pixels.end()) > 0, true);
    EXPECT_EQ(out.palette[0] | out.palette[1] | out.palette[2], 0);
    // An empty picture has to be refused, not turned into an empty result.
    EXPECT_FALSE(QuantizePicture(RgbaImage{}, 256, out, error));
}

TEST(PngTest, IndexedPngReadsBackAsItsColours) {
    IndexedImage image = Pattern(9, 4, 1);
    const auto file = std::filesystem::temp_directory_path() / ("png_test_" + std::to_string(::getpid()) + ".png");
    std::string error;
    ASSERT_TRUE(WriteIndexedPng(file, image, error)) << error;
    RgbaImage back;
    ASSERT_TRUE(ReadPng(file, back, error)) << error;
    std::filesystem::remove(file);
    ASSERT_EQ(back.width, 9u);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        // Red and blue are compared, so that a reader that swaps the channel order fails. A PNG
        // pixel takes four bytes here and a palette entry three.
        EXPECT_EQ(back.rgba[i * 4], image.palette[image.pixels[i] * 3]);
        EXPECT_EQ(back.rgba[i * 4 + 2], image.palette[image.pixels[i] * 3 + 2]);
    }
    EXPECT_FALSE(ReadPng("/nonexistent.png", back, error));
}

// A damaged header claiming a huge picture is refused before anything is allocated for it, also
// where width x height x 4 would not fit 32 bits.
TEST(PngTest, HugeClaimedSizesAreRefusedUnread) {
    const auto file = std::filesystem::temp_directory_path() / ("png_huge_" + std::to_string(::getpid()) + ".png");
    std::string error;
    ASSERT_TRUE(WriteIndexedPng(file, Pattern(9, 4, 1), error)) << error;
    std::vector<uint8_t> bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // PNG stores its numbers highest byte first, unlike PCX.
    const auto put32 = [&](size_t at, uint32_t value) {
        for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<uint8_t>(value >> (24 - 8 * k));
    };
    // 20000 x 20000 x 4 is 1.6 billion and fits 32 bits, 60000 x 60000 x 4 is 14.4 billion and
    // does not, and 4097 is one past the limit in a single direction.
    for (const auto& [width, height] : {std::pair<uint32_t, uint32_t>{20000, 20000}, {60000, 60000}, {4097, 1}}) {
        put32(16, width);  // IHDR: width, height, then its CRC over type and data
        put32(20, height);
        // The checksum covers the four type bytes and the 13 data bytes, 17 from offset 12, so it
        // is computed after both sizes are in place. With the old checksum the file could be
        // refused as damaged, and the size check would go untested.
        put32(29, static_cast<uint32_t>(crc32(0, bytes.data() + 12, 17)));
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        RgbaImage image;
        EXPECT_FALSE(ReadPng(file, image, error)) << width << " x " << height;
        EXPECT_NE(error.find("larger than 4096"), std::string::npos) << error;
        // The pixel buffer must still be empty after the refusal.
        EXPECT_TRUE(image.rgba.empty());
    }
    std::filesystem::remove(file);
}

}  // namespace
