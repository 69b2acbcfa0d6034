/*
 * Writes pictures as PNG files, both from a frame and with the stored-block encoder, and reads
 * them back through ReadPng to compare size and pixels with what went in. Further tests cover
 * failed writes, which must leave nothing in the directory, and the numbering of screenshot files.
 * Each test works in its own TempDir, which deletes the files at the end.
 */
#include "host/png_write.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/png_encode.h"
#include "host/screenshot.h"
#include "png_read.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace {

TEST(PngWrite, PixelsComeBackExactly) {
    TempDir dir;
    Frame frame;
    frame.kind = FrameKind::Graphics;
    frame.width = 320;
    frame.height = 200;
    frame.rgb.resize(320 * 200);
    // The multiplier scatters the index over the bits, so that swapped channels or shifted rows
    // show up; the mask keeps the top byte zero, as ReadPng returns it.
    for (size_t i = 0; i < frame.rgb.size(); ++i) frame.rgb[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
    const std::string path = (dir.path / "shot.png").string();
    std::string error;
    ASSERT_TRUE(SaveFramePng(frame, path, error)) << error;
    PngPicture picture;
    ASSERT_TRUE(ReadPng(path, picture));
    EXPECT_EQ(picture.width, 320);
    EXPECT_EQ(picture.height, 200);
    EXPECT_EQ(picture.rgb, frame.rgb);
    EXPECT_FALSE(fs::exists(path + ".part"));
}

// The browser edition's encoder (no compression library): the same pixels through libpng, for
// a picture of one stored block and one of several.
TEST(PngEncodeStored, PixelsComeBackExactly) {
    TempDir dir;
    // Six pixels fit one stored deflate block, which holds at most 65,535 bytes; 720 x 400 pixels
    // of three bytes come to 864,000 and need at least 14.
    for (const auto& [width, height] : {std::pair{3, 2}, std::pair{720, 400}}) {
        std::vector<uint32_t> rgb(static_cast<size_t>(width) * height);
        for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
        const std::vector<uint8_t> bytes = EncodePngStored(width, height, rgb);
        const std::string path = (dir.path / "stored.png").string();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        PngPicture picture;
        ASSERT_TRUE(ReadPng(path, picture)) << width << "x" << height;
        EXPECT_EQ(picture.width, width);
        EXPECT_EQ(picture.height, height);
        EXPECT_EQ(picture.rgb, rgb);
    }
}

TEST(PngWrite, FailuresLeaveNoFile) {
    TempDir dir;
    std::string error;
    // Four pixels fill 2 x 2, so the first write fails for its missing directory alone; 3 x 2
    // needs six, so the second fails on the count.
    const std::vector<uint32_t> pixels(4, 0xFFFFFF);
    EXPECT_FALSE(WritePng((dir.path / "missing" / "x.png").string(), 2, 2, pixels, error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(WritePng((dir.path / "short.png").string(), 3, 2, pixels, error));
    EXPECT_FALSE(fs::exists(dir.path / "short.png"));
    EXPECT_TRUE(fs::is_empty(dir.path));
}

TEST(Screenshot, NamesAreNumberedFromTheFirstFreeOne) {
    TempDir dir;
    EXPECT_EQ(NextScreenshotPath(dir.path.string(), "tn15"), (dir.path / "tn15-0001.png").string());
    std::string error;
    const std::vector<uint32_t> pixel(1, 0);
    ASSERT_TRUE(WritePng((dir.path / "tn15-0001.png").string(), 1, 1, pixel, error));
    ASSERT_TRUE(WritePng((dir.path / "tn15-0002.png").string(), 1, 1, pixel, error));
    EXPECT_EQ(NextScreenshotPath(dir.path.string(), "tn15"), (dir.path / "tn15-0003.png").string());
    // Files of tn15 do not count for tn15b, though the one name begins with the other.
    EXPECT_EQ(NextScreenshotPath(dir.path.string(), "tn15b"), (dir.path / "tn15b-0001.png").string());
}

}  // namespace
