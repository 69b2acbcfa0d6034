/*
 * Exercises the machine's graphics side: VESA modes and bank switching, display start, the DAC
 * ports and the retrace bit. Pixels go in through the 64 KB window at A000h, which a VbeSetWindow
 * call must first place over the right part of video memory; results are read from linear video
 * memory or from captured frames. A mode has to be set before drawing, since a plain mode set
 * clears the memory. Frames depend on machine time as well, because a new display start is shown
 * only after a retrace.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <span>
#include <vector>

#include "machine_test_support.h"

namespace {

using fixture::RunOnMachine;
using machine_test::DacColour;
using machine_test::NewMachine;
using machine_test::SetDac;
using machine_test::WaitRetrace;

// Reads a little-endian 16-bit field of an information block: the bytes 80h 02h give 640. The
// offset may be 254 at most.
uint16_t Word(const std::array<uint8_t, 256>& block, size_t offset) {
    return static_cast<uint16_t>(block[offset] | (block[offset + 1] << 8));
}

// Writes bytes at a linear video address through window A, bank by bank.
void WriteLinear(Machine& m, uint32_t gran_kb, uint32_t address, std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        uint32_t bank = address / 65536;
        uint32_t offset = address % 65536;
        // The window position counts in granularity units: bank 3 is position 3 at 64 KB but 48 at
        // 4 KB. The granularity must divide 64. A failed assertion here returns from this helper
        // only, and the caller runs on.
        ASSERT_EQ(VbeSetWindow(m, 0, static_cast<uint16_t>(bank * 64 / gran_kb)), 0x004F);
        // A copy stops at the end of the bank. Starting at 256000, which is bank 3, offset 59392,
        // the first part is 6144 bytes and the next begins at offset 0 of bank 4.
        size_t part = std::min<size_t>(bytes.size(), 65536 - offset);
        std::memcpy(SegmentMemory(m, 0xA000).data() + offset, bytes.data(), part);
        address += static_cast<uint32_t>(part);
        bytes = bytes.subspan(part);
    }
}

void FillLinear(Machine& m, uint32_t gran_kb, uint32_t address, uint32_t count, uint8_t value) {
    std::vector<uint8_t> bytes(count, value);
    WriteLinear(m, gran_kb, address, bytes);
}

struct GranularityCase {
    const char* variants;
    uint32_t gran_kb;
};

class BankSwitching : public testing::TestWithParam<GranularityCase> {};

TEST_P(BankSwitching, WindowShowsTheSelectedBank) {
    MachinePtr m = NewMachine(GetParam().variants);
    uint32_t gran = GetParam().gran_kb;
    std::array<uint8_t, 256> info{};
    ASSERT_EQ(VbeGetModeInfo(*m, 0x101, info), 0x004F);
    EXPECT_EQ(Word(info, 4), gran);
    EXPECT_EQ(Word(info, 16), 640);
    ASSERT_EQ(VbeSetMode(*m, 0x101), 0x004F);
    // Five banks cover the 307200 bytes of a 640x480 screen. The marks are read back after the
    // loop, so two banks sharing memory would show as overwritten values.
    for (uint32_t bank = 0; bank < 5; ++bank) {
        ASSERT_EQ(VbeSetWindow(*m, 0, static_cast<uint16_t>(bank * 64 / gran)), 0x004F);
        auto window = SegmentMemory(*m, 0xA000);
        ASSERT_EQ(window.size(), 65536u);
        window[123] = static_cast<uint8_t>(0x10 + bank);
        window[65535] = static_cast<uint8_t>(0x20 + bank);
    }
    auto vram = VideoMemory(*m);
    for (uint32_t bank = 0; bank < 5; ++bank) {
        EXPECT_EQ(vram[bank * 65536 + 123], 0x10 + bank);
        EXPECT_EQ(vram[bank * 65536 + 65535], 0x20 + bank);
    }
    // Counted before the extra window call below, so it stands for the five calls of the loop.
    EXPECT_EQ(BankSwitchCount(*m), 5u);
    // A position counts in granularity units: one unit further moves the window by gran KB.
    ASSERT_EQ(VbeSetWindow(*m, 0, 1), 0x004F);
    SegmentMemory(*m, 0xA000)[0] = 0x77;
    EXPECT_EQ(VideoMemory(*m)[gran * 1024], 0x77);
}

INSTANTIATE_TEST_SUITE_P(Granularities, BankSwitching,
                         testing::Values(GranularityCase{"", 64}, GranularityCase{"gran=4", 4}));

TEST(Vbe, ControllerAndModeInformation) {
    MachinePtr m = NewMachine("vram=512");
    std::array<uint8_t, 256> block{};
    ASSERT_EQ(VbeGetControllerInfo(*m, block), 0x004F);
    EXPECT_EQ(std::memcmp(block.data(), "VESA", 4), 0);
    // 512 KB make 8 blocks.
    EXPECT_EQ(Word(block, 18), 8);  // 64 KB blocks of video memory
    for (uint16_t mode : {0x100, 0x101}) {
        ASSERT_EQ(VbeGetModeInfo(*m, mode, block), 0x004F);
        // The fields are, in order, the window size in KB, the window segment, width, height and
        // bits per pixel.
        EXPECT_EQ(Word(block, 6), 64);
        EXPECT_EQ(Word(block, 8), 0xA000);
        EXPECT_EQ(Word(block, 18), 640);
        EXPECT_EQ(Word(block, 20), mode == 0x100 ? 400 : 480);
        EXPECT_EQ(block[25], 8);
    }
    // 014Fh means that the function exists but the call failed. The refused mode set must also
    // leave text mode 3 in place.
    EXPECT_EQ(VbeGetModeInfo(*m, 0x103, block), 0x014F);
    EXPECT_EQ(VbeSetMode(*m, 0x105), 0x014F);
    EXPECT_EQ(CurrentVideoMode(*m), 3);
}

TEST(Vbe, WithoutVesaTheControllerBlockHasNoSignature) {
    MachinePtr m = NewMachine("no-vesa");
    std::array<uint8_t, 256> block{};
    // The filler makes sure that the block holds no signature beforehand. The call still answers
    // 004Fh, so the status alone does not prove that VESA is there.
    block.fill(0xEE);
    EXPECT_EQ(VbeGetControllerInfo(*m, block), 0x004F);
    EXPECT_NE(std::memcmp(block.data(), "VESA", 4), 0);
    EXPECT_NE(VbeSetMode(*m, 0x100), 0x004F);
    EXPECT_EQ(CurrentVideoMode(*m), 3);
}

TEST(Vbe, ModeSetKeepsMemoryOnlyWithBit15) {
    MachinePtr m = NewMachine();
    ASSERT_EQ(VbeSetMode(*m, 0x101), 0x004F);
    SegmentMemory(*m, 0xA000)[10] = 99;
    // 8101h is mode 101h with bit 15 set, which keeps the memory.
    ASSERT_EQ(VbeSetMode(*m, 0x8101), 0x004F);
    EXPECT_EQ(VideoMemory(*m)[10], 99);
    ASSERT_EQ(VbeSetMode(*m, 0x101), 0x004F);
    EXPECT_EQ(VideoMemory(*m)[10], 0);
}

TEST(Vbe, PageFlippingShowsThePageAtTheNextRetrace) {
    MachinePtr m = NewMachine();
    // Declared outside the run because the checks follow it; an assertion inside the lambda ends
    // only the lambda.
    Frame before, after;
    RunOnMachine(*m, [&](Machine& mm) {
        ASSERT_EQ(VbeSetMode(mm, 0x100), 0x004F);
        SetDac(mm, 1, 63, 0, 0);
        SetDac(mm, 2, 0, 0, 63);
        FillLinear(mm, 64, 0, 640 * 400, 1);
        FillLinear(mm, 64, 640 * 400, 640 * 400, 2);
        // Starting right after a retrace leaves nearly a whole frame before the next one, so the
        // first capture still falls before the flip.
        WaitRetrace(mm);
        ASSERT_EQ(VbeSetDisplayStart(mm, 0, 400), 0x004F);
        before = CaptureFrame(mm);
        WaitRetrace(mm);
        after = CaptureFrame(mm);
    });
    ASSERT_EQ(before.rgb.size(), 640u * 400u);
    EXPECT_EQ(before.rgb.front(), 0xFF0000u);
    EXPECT_EQ(before.rgb.back(), 0xFF0000u);
    EXPECT_EQ(after.rgb.front(), 0x0000FFu);
    EXPECT_EQ(after.rgb.back(), 0x0000FFu);
    EXPECT_EQ(after.vbe_mode, 0x100);
    EXPECT_GT(after.number, before.number);
}

struct GraphicsCase {
    uint16_t vbe_mode;  // 0: BIOS mode 13h
    int width, height;
};

class GraphicsScreenshot : public testing::TestWithParam<GraphicsCase> {};

TEST_P(GraphicsScreenshot, FrameMatchesWhatWasDrawn) {
    const GraphicsCase& c = GetParam();
    MachinePtr m = NewMachine();
    if (c.vbe_mode) {
        ASSERT_EQ(VbeSetMode(*m, c.vbe_mode), 0x004F);
    } else {
        SetVideoMode(*m, 0x13);
    }
    SetDac(*m, 7, 10, 20, 30);
    // A diagonal of colour 7 over a background of the pixel's x modulo 256, through the banks.
    std::vector<uint8_t> row(static_cast<size_t>(c.width));
    for (int y = 0; y < c.height; ++y) {
        // Column 7 has colour 7 on each row as well, as its background value is its own x.
        for (int x = 0; x < c.width; ++x) row[x] = x == y ? 7 : static_cast<uint8_t>(x);
        if (c.vbe_mode) {
            // At 640 bytes a row, row 102 starts at 65280: 256 bytes go to bank 0 and 384 to bank
            // 1.
            WriteLinear(*m, 64, static_cast<uint32_t>(y * c.width), row);
        } else {
            // Mode 13h needs 64000 bytes and fits the window without bank switching.
            std::memcpy(SegmentMemory(*m, 0xA000).data() + y * c.width, row.data(), row.size());
        }
    }
    Frame f = CaptureFrame(*m);
    ASSERT_EQ(f.width, c.width);
    ASSERT_EQ(f.height, c.height);
    EXPECT_EQ(f.kind, FrameKind::Graphics);
    EXPECT_EQ(f.vbe_mode, c.vbe_mode);
    for (int y = 0; y < c.height; y += 7) {
        for (int x = 0; x < c.width; x += 3) {
            int index = x == y ? 7 : x % 256;
            ASSERT_EQ(f.rgb[static_cast<size_t>(y * c.width + x)], DacColour(*m, index))
                << x << "," << y;
        }
    }
    // A fixed value that does not rest on DacColour: the six-bit levels 10, 20 and 30 scale by
    // 255/63 to 40, 81 and 121, or 28h, 51h and 79h.
    EXPECT_EQ(f.rgb[static_cast<size_t>(5 * c.width + 5)], 0x285179u);
}

INSTANTIATE_TEST_SUITE_P(Modes, GraphicsScreenshot,
                         testing::Values(GraphicsCase{0, 320, 200}, GraphicsCase{0x100, 640, 400},
                                         GraphicsCase{0x101, 640, 480}));

TEST(Dac, PortsWriteAndReadTriplets) {
    MachinePtr m = NewMachine();
    SetDac(*m, 200, 1, 2, 3);
    // The DAC keeps six bits of a level, so 69 is read back as 5.
    SetDac(*m, 201, 63, 64 + 5, 0);
    OutPort(*m, 0x3C7, 200);
    std::array<uint8_t, 6> read{};
    // The read index moves on after three reads, so six reads run from colour 200 into 201.
    for (uint8_t& v : read) v = InPort(*m, 0x3C9);
    EXPECT_EQ(read, (std::array<uint8_t, 6>{1, 2, 3, 63, 5, 0}));
}

TEST(Retrace, StatusBitRisesSeventyTimesASecond) {
    MachinePtr m = NewMachine();
    // Aligns the start with a retrace, so that the 70 waits below measure 70 whole periods, or one
    // second.
    WaitRetrace(*m);
    uint64_t start = MachineTimeUs(*m);
    for (int i = 0; i < 70; ++i) WaitRetrace(*m);
    EXPECT_NEAR(static_cast<double>(MachineTimeUs(*m) - start), 1e6, 100.0);
}

}  // namespace
