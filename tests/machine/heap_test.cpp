/*
 * Checks how the machine's heap hands out memory, comparing its two free-space figures, the
 * largest block and the total, with worked-out sums. The heap option counts kilobytes, so heap=64
 * gives 65536 bytes, and a block is freed with the size it was taken with.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "machine_test_support.h"

namespace {

using fixture::RunOnMachine;
using machine_test::NewMachine;

TEST(Heap, LargestFreeBlockAfterFragmentation) {
    MachinePtr m = NewMachine("heap=64");
    EXPECT_EQ(HeapMaxAvail(*m), 65536u);
    void* blocks[4];
    for (void*& b : blocks) {
        b = HeapAlloc(*m, 16384);
        ASSERT_NE(b, nullptr);
        std::memset(b, 0xAB, 16384);
    }
    EXPECT_EQ(HeapMaxAvail(*m), 0u);
    EXPECT_EQ(HeapAlloc(*m, 1), nullptr);
    HeapFree(*m, blocks[0], 16384);
    HeapFree(*m, blocks[2], 16384);
    EXPECT_EQ(HeapMaxAvail(*m), 16384u);
    EXPECT_EQ(HeapMemAvail(*m), 32768u);
    // 32768 bytes are free, but in two pieces of 16384, so one byte more than a piece fails.
    EXPECT_EQ(HeapAlloc(*m, 16385), nullptr);
    HeapFree(*m, blocks[1], 16384);  // joins its free neighbours
    EXPECT_EQ(HeapMaxAvail(*m), 49152u);
    void* big = HeapAlloc(*m, 40000);
    EXPECT_EQ(big, blocks[0]);  // first fit from the bottom
    EXPECT_EQ(HeapMaxAvail(*m), 49152u - 40000u);
}

TEST(Heap, BlocksTakeWholeEightByteUnits) {
    MachinePtr m = NewMachine("heap=1");
    auto* a = static_cast<uint8_t*>(HeapAlloc(*m, 1));
    auto* b = static_cast<uint8_t*>(HeapAlloc(*m, 9));
    auto* c = static_cast<uint8_t*>(HeapAlloc(*m, 8));
    // 1, 9 and 8 bytes take 8, 16 and 8, which makes 32.
    EXPECT_EQ(b - a, 8);
    EXPECT_EQ(c - b, 16);
    EXPECT_EQ(HeapMemAvail(*m), 1024u - 32u);
    HeapFree(*m, b, 9);
    HeapFree(*m, a, 1);
    HeapFree(*m, c, 8);
    EXPECT_EQ(HeapMaxAvail(*m), 1024u);
}

TEST(Heap, FreeingWhatWasNotTakenIsARunTimeError) {
    MachinePtr m = NewMachine("heap=4");
    int outside = 0;
    RunOutcome foreign = RunOnMachine(*m, [&](Machine& mm) { HeapFree(mm, &outside, 4); });
    EXPECT_EQ(foreign.exit_code, 204);
    RunOutcome twice = RunOnMachine(*m, [&](Machine& mm) {
        void* p = HeapAlloc(mm, 100);
        HeapFree(mm, p, 100);
        HeapFree(mm, p, 100);
    });
    EXPECT_EQ(twice.exit_code, 204);
    // The whole heap is free again: the refused second free changed nothing.
    EXPECT_EQ(HeapMaxAvail(*m), 4096u);
}

}  // namespace
