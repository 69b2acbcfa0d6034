// Article members: stored lines ended by a carriage return (line feeds after it skipped), each
// unscrambled into one LineNode of a chain on the machine's heap. Shared by both editions.
#pragma once

#include <cstdint>
#include <span>

#include "machine/machine.h"
#include "pack/pack.h"
#include "pack/short_string.h"

inline constexpr uint32_t kMaxStoredLine = 255;
inline constexpr int16_t kMaxArticleLines = 32767;  // LineCount is 16-bit signed

struct LineNode {
    ShortString<kMaxTextLine> text{};
    LineNode* next = nullptr;
};

// Cuts a member's bytes into stored lines across the blocks it is read in.
struct ArticleLineCutter {
    std::array<char, kMaxStoredLine> collected{};
    uint32_t length = 0;
    bool line_open = false;          // bytes of a line not finished yet
    bool skipping_line_feeds = false;  // carried over a block end, so CR | LF splits nothing
};

// Works through `block` from `position`. Returns true with the unscrambled text of the next
// finished line, false when the block is used up; when `block_ends_member`, a last line without
// a carriage return is finished too. Of a stored line only the first 255 bytes count.
bool NextArticleLine(ArticleLineCutter& cutter, std::span<const uint8_t> block, size_t& position,
                     bool block_ends_member, ShortString<kMaxTextLine>& line);

struct ArticleLines {
    LineNode* first = nullptr;
    int16_t count = 0;
};

// Each edition takes heap blocks its own way (a checked allocation or the run time's heap error);
// the function never returns null.
using LineNodeAllocator = void* (*)(Machine& m, uint32_t size_bytes);

// Reads `size_bytes` of the member from `file` (positioned on it) in blocks of `buffer.size()`
// bytes into a chain. A read that fails ends the member there. An empty member gives one empty
// line, so an article always has at least one; lines beyond 32767 are dropped.
ArticleLines ReadArticleLines(Machine& m, DosHandle file, uint32_t size_bytes,
                              std::span<uint8_t> buffer, LineNodeAllocator allocate);
void FreeArticleLines(Machine& m, ArticleLines& lines);
