/*
 * Checks the PCX decoder from single rows up to whole files. The row tests hand over encoded bytes
 * in pieces, because DecodePcxRow keeps an unfinished run in PcxRunState and its caller carries
 * state, row and column from block to block. The header and grey tests use hand-made bytes whose
 * sums can be followed on paper. The image tests encode a picture with the fixture writer, then
 * decode it whole, cut short and with bytes overwritten.
 */
#include <gtest/gtest.h>

#include <random>

#include "pack/pcx.h"
#include "tests/support/fixture_issue.h"

namespace {

// Decodes `rows` rows of `width` bytes from `data`, fed in chunks of `chunk` bytes.
std::vector<uint8_t> DecodeInChunks(const std::vector<uint8_t>& data, std::size_t width,
                                    std::size_t rows, std::size_t chunk) {
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> row(width);
    // State, row and column outlive the chunk loop because a chunk may end inside a run or a row;
    // only pos starts again with each chunk.
    PcxRunState state;
    std::size_t start = 0;
    std::size_t column = 0;
    std::size_t done = 0;
    while (done < rows && start < data.size()) {
        const std::size_t n = std::min(chunk, data.size() - start);
        const std::span<const uint8_t> block(data.data() + start, n);
        std::size_t pos = 0;
        // False means the chunk ran out with the row unfinished, so column must keep its value; it
        // returns to 0 only after a full row is copied.
        while (done < rows && DecodePcxRow(state, block, pos, row, column)) {
            pixels.insert(pixels.end(), row.begin(), row.end());
            column = 0;
            ++done;
        }
        start += n;
    }
    return pixels;
}

TEST(PcxRowTest, RunRules) {
    struct Case {
        std::vector<uint8_t> data;
        std::size_t width;
        std::vector<uint8_t> pixels;
    };
    // The low six bits of a marker give the run length: 0xC3 0x07 is three sevens, two for the
    // first row and one for the second, which the plain 0x01 completes.
    const Case cases[] = {
        {{0xC0}, 1, {192}},                                     // 192 itself is a pixel
        {{0xC1, 0xC0}, 1, {192}},                               // a run of one
        {{0xFF, 0x05}, 63, std::vector<uint8_t>(63, 5)},        // the longest run
        {{0xC3, 0x07, 0x01}, 2, {7, 7, 7, 1}},                  // a run crosses the row end
        {{0x01, 0x02, 0xC2, 0xFF}, 4, {1, 2, 255, 255}},
    };
    for (const Case& c : cases) {
        const std::size_t rows = c.pixels.size() / c.width;
        // Each split of the input must give the same pixels; with one-byte chunks a marker and its
        // value arrive in separate calls.
        for (std::size_t chunk = 1; chunk <= c.data.size(); ++chunk)
            EXPECT_EQ(DecodeInChunks(c.data, c.width, rows, chunk), c.pixels) << "chunk " << chunk;
    }
}

TEST(PcxRowTest, StopsAtTheEndOfDataAndResumes) {
    const std::vector<uint8_t> data = {0xC5};  // the marker alone: its value comes next
    std::vector<uint8_t> row(3);
    PcxRunState state;
    std::size_t pos = 0, column = 0;
    EXPECT_FALSE(DecodePcxRow(state, data, pos, row, column));
    EXPECT_EQ(column, 0u);
    const std::vector<uint8_t> more = {0x09};
    pos = 0;
    EXPECT_TRUE(DecodePcxRow(state, more, pos, row, column));
    EXPECT_EQ(row, (std::vector<uint8_t>{9, 9, 9}));
    EXPECT_EQ(state.run, 2);  // two more copies wait for the next row
    // A row of no width is full from the start, so the call succeeds without new data.
    std::vector<uint8_t> empty;
    column = 0;
    EXPECT_TRUE(DecodePcxRow(state, more, pos, empty, column));
}

// Fields are 16 bits wide, low byte first: 62 + 1 * 256 = 318. The viewer sizes ignore the
// minimum, while the picture sizes subtract it: 318 - 2 + 1 = 317.
TEST(PcxHeaderTest, FieldsAndSizes) {
    std::vector<uint8_t> header(128, 0);
    header[3] = 8;
    header[4] = 2;    // Xmin
    header[6] = 1;    // Ymin
    header[8] = 62;   // Xmax 318
    header[9] = 1;
    header[10] = 199;  // Ymax
    header[65] = 1;
    header[66] = 64;
    header[67] = 1;
    const PcxHeader h = ReadPcxHeader(header);
    EXPECT_EQ(h.x_max, 318);
    EXPECT_EQ(PcxViewerWidth(h), 320u);  // 319 rounded up to even
    EXPECT_EQ(PcxViewerHeight(h), 200u);
    EXPECT_EQ(PcxPictureWidth(h), 317u);
    EXPECT_EQ(PcxPictureHeight(h), 199u);
    EXPECT_EQ(h.bytes_per_line, 320);
    const PcxHeader cut = ReadPcxHeader(std::span(header).first(9));
    EXPECT_EQ(cut.x_max, 0);  // half a field reads as nothing
    PcxHeader reversed;
    reversed.x_min = 5;
    reversed.x_max = 4;
    EXPECT_EQ(PcxPictureWidth(reversed), 0u);
}

TEST(PcxPaletteTest, GreyRoundsToNearest) {
    EXPECT_EQ(PcxGrey(30, 60, 91), 60);
    EXPECT_EQ(PcxGrey(0, 0, 1), 0);
    EXPECT_EQ(PcxGrey(0, 1, 1), 1);
    EXPECT_EQ(PcxGrey(255, 255, 255), 255);
    // The second triple averages (255 + 0 + 0) / 3 = 85; the lone 7 is no full triple and stays as
    // it is.
    std::vector<uint8_t> palette = {30, 60, 91, 255, 0, 0, 7};
    GreyPcxPalette(palette);
    EXPECT_EQ(palette, (std::vector<uint8_t>{60, 60, 60, 85, 85, 85, 7}));
}

TEST(PcxImageTest, DecodesAWrittenPicture) {
    std::mt19937 random(7);
    const uint16_t width = 37, height = 11;
    std::vector<uint8_t> pixels(width * height);
    // Four pixels in five lie between 200 and 210, values a PCX file can store only as runs
    // because their top two bits are set.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = i % 5 == 0 ? static_cast<uint8_t>(random()) : static_cast<uint8_t>(200 + i / 40);
    fixture::Palette8 palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>(i * 7);
    const std::vector<uint8_t> file = fixture::EncodePcx(width, height, pixels, palette);
    PcxImage image;
    std::string error;
    ASSERT_TRUE(DecodePcxImage(file, image, error)) << error;
    EXPECT_EQ(image.width, width);
    EXPECT_EQ(image.height, height);
    EXPECT_EQ(image.pixels, pixels);
    EXPECT_EQ(image.palette, palette);
}

TEST(PcxImageTest, DamagedFilesAreRefusedNeverOverrun) {
    std::vector<uint8_t> pixels(64 * 8, 3);
    const std::vector<uint8_t> good = fixture::EncodePcx(64, 8, pixels, {});
    PcxImage image;
    std::string error;
    for (std::size_t size = 0; size < good.size(); ++size) {
        const std::vector<uint8_t> cut(good.begin(), good.begin() + size);
        EXPECT_FALSE(DecodePcxImage(cut, image, error)) << size;
    }
    std::mt19937 random(3);
    // Overwritten bytes may still form a valid file, so success is allowed here, but then the
    // pixel count must match the stated size.
    for (int round = 0; round < 200; ++round) {
        std::vector<uint8_t> noisy = good;
        for (int k = 0; k < 8; ++k) noisy[random() % noisy.size()] = static_cast<uint8_t>(random());
        if (DecodePcxImage(noisy, image, error)) {
            EXPECT_EQ(image.pixels.size(), std::size_t{image.width} * image.height);
        }
    }
    std::vector<uint8_t> huge = good;
    huge[8] = huge[9] = 0xFF;  // Xmax 65535
    EXPECT_FALSE(DecodePcxImage(huge, image, error));
}

}  // namespace
