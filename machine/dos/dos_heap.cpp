// The DOS-like heap: a first-fit allocator over an arena of the configured size, in 8-byte
// units like the run time library's, with neighbouring free blocks merged on free.
#include <algorithm>

#include "machine/machine_state.h"

#if defined(__SANITIZE_ADDRESS__)
#define TN_HEAP_POISONING 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TN_HEAP_POISONING 1
#endif
#endif
#ifdef TN_HEAP_POISONING
#include <sanitizer/asan_interface.h>
#endif

namespace {

// One arena element is a uint64_t of this size, so offsets and sizes in the free list stay
// multiples of 8 and every block starts 8-aligned.
constexpr uint32_t kGranule = 8;

// Rounds up to whole granules: 13 becomes 20 / 8 * 8 = 16. The sum is taken in 64 bits because a
// size near UINT32_MAX would wrap to a tiny one; such a size gives the largest 32-bit multiple of
// 8 instead.
uint32_t RoundUp(uint32_t size_bytes) {
    uint64_t rounded = (uint64_t{size_bytes} + kGranule - 1) / kGranule * kGranule;
    return rounded > UINT32_MAX ? UINT32_MAX - kGranule + 1 : static_cast<uint32_t>(rounded);
}

uint8_t* ArenaBytes(Machine& m) { return reinterpret_cast<uint8_t*>(m.heap.arena.data()); }

// Under AddressSanitizer the free parts of the arena are poisoned, so that a program reading past
// its block into free heap is caught like a read past a host allocation.
void Poison(uint8_t* at, uint32_t size_bytes) {
#ifdef TN_HEAP_POISONING
    ASAN_POISON_MEMORY_REGION(at, size_bytes);
#else
    (void)at;
    (void)size_bytes;
#endif
}

void Unpoison(uint8_t* at, uint32_t size_bytes) {
#ifdef TN_HEAP_POISONING
    ASAN_UNPOISON_MEMORY_REGION(at, size_bytes);
#else
    (void)at;
    (void)size_bytes;
#endif
}

}  // namespace

namespace pc {

void InitHeap(Machine& m) {
    // The assign below may write over or release the old arena, whose free parts can still be
    // poisoned from an earlier run.
    Unpoison(ArenaBytes(m), static_cast<uint32_t>(m.heap.arena.size() * kGranule));
    m.heap.size_bytes = m.config.heap_kb * 1024;
    m.heap.arena.assign(m.heap.size_bytes / kGranule, 0);
    // One block spans the whole arena. From here on the list is kept sorted by offset, without
    // empty, overlapping or touching blocks; HeapFree relies on that order.
    m.heap.free_list = {FreeBlock{0, m.heap.size_bytes}};
    Poison(ArenaBytes(m), m.heap.size_bytes);
}

// Copies arena and free list together, since neither is meaningful without the other. Both arenas
// are unpoisoned first because the copy reads and writes their free parts too, and they stay so:
// PoisonFreeHeap puts the poison back from the free list.
void CopyHeap(const HeapState& from, HeapState& to) {
    const uint32_t from_bytes = static_cast<uint32_t>(from.arena.size() * kGranule);
    const uint32_t to_bytes = static_cast<uint32_t>(to.arena.size() * kGranule);
    auto* from_arena = reinterpret_cast<uint8_t*>(const_cast<uint64_t*>(from.arena.data()));
    Unpoison(from_arena, from_bytes);
    Unpoison(reinterpret_cast<uint8_t*>(to.arena.data()), to_bytes);
    to.arena = from.arena;  // the same size: the blocks the program holds keep their addresses
    to.size_bytes = from.size_bytes;
    to.free_list = from.free_list;
}

void PoisonFreeHeap(Machine& m) {
    for (const FreeBlock& b : m.heap.free_list) Poison(ArenaBytes(m) + b.offset, b.size_bytes);
}

}  // namespace pc

// Takes the first free block that is large enough and cuts the request from its front, so the list
// stays in order. Returns null when no single block fits, even if the free total would do.
void* HeapAlloc(Machine& m, uint32_t size_bytes) {
    pc::EnterWorkCall(m);
    pc::LogCall(m, "heap/alloc", size_bytes);
    // A request for 0 bytes still takes one granule, so it gets an address of its own.
    uint32_t size = RoundUp(std::max<uint32_t>(size_bytes, 1));
    auto& list = m.heap.free_list;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->size_bytes < size) continue;
        uint32_t offset = it->offset;
        it->offset += size;
        it->size_bytes -= size;
        if (it->size_bytes == 0) list.erase(it);
        // Only the bytes asked for are opened: of a 13-byte request's 16, the last 3 stay
        // poisoned.
        Unpoison(ArenaBytes(m) + offset, std::max<uint32_t>(size_bytes, 1));
        return ArenaBytes(m) + offset;
    }
    return nullptr;
}

// No size is stored with a block, so the caller must pass the size it allocated with; rounding
// then gives the same extent. Null is ignored.
void HeapFree(Machine& m, void* block, uint32_t size_bytes) {
    pc::EnterWorkCall(m);
    pc::LogCall(m, "heap/free", size_bytes);
    if (!block) return;
    uint8_t* base = ArenaBytes(m);
    auto* p = static_cast<uint8_t*>(block);
    uint32_t size = RoundUp(std::max<uint32_t>(size_bytes, 1));
    // A block that is not one the heap handed out is the run time's invalid pointer operation.
    bool inside = p >= base && p < base + m.heap.size_bytes;
    uint64_t offset = inside ? static_cast<uint64_t>(p - base) : 0;
    if (!inside || offset % kGranule != 0 || offset + size > m.heap.size_bytes)
        Halt(m, 204, "Runtime error 204: invalid pointer operation");
    auto& list = m.heap.free_list;
    // Finds the first free block at or after the offset; only it and the one before can overlap or
    // touch the freed block.
    auto next = std::lower_bound(list.begin(), list.end(), offset,
                                 [](const pc::FreeBlock& b, uint64_t at) { return b.offset < at; });
    // This also catches a second free: a block 16..32 already on the list makes 16 + 16 > 16 true
    // here, or, once merged into a lower block, the test on the previous one is true.
    bool overlaps_next = next != list.end() && offset + size > next->offset;
    bool overlaps_prev = next != list.begin() && std::prev(next)->offset +
                                                         std::prev(next)->size_bytes > offset;
    if (overlaps_next || overlaps_prev)
        Halt(m, 204, "Runtime error 204: invalid pointer operation");
    Poison(p, size);
    auto at = list.insert(next, pc::FreeBlock{static_cast<uint32_t>(offset), size});
    // Merging upwards first lets one free close a gap on both sides: with 0..16 and 32..64 free,
    // freeing 16..32 gives 16..64, then 0..64.
    auto following = std::next(at);
    if (following != list.end() && at->offset + at->size_bytes == following->offset) {
        at->size_bytes += following->size_bytes;
        list.erase(following);
    }
    if (at != list.begin()) {
        auto before = std::prev(at);
        if (before->offset + before->size_bytes == at->offset) {
            before->size_bytes += at->size_bytes;
            list.erase(at);
        }
    }
}

// The largest request HeapAlloc can still meet, as it never joins separate blocks.
uint32_t HeapMaxAvail(const Machine& m) {
    uint32_t largest = 0;
    for (const pc::FreeBlock& b : m.heap.free_list) largest = std::max(largest, b.size_bytes);
    return largest;
}

uint32_t HeapMemAvail(const Machine& m) {
    uint32_t total = 0;
    for (const pc::FreeBlock& b : m.heap.free_list) total += b.size_bytes;
    return total;
}
