/*
 * Turns the scrambled bytes of an article member into a linked chain of plain text lines.
 * ReadArticleLines fills the caller's buffer block by block and lets NextArticleLine cut it;
 * unfinished bytes stay in the cutter, so a line may span blocks. Finished lines are copied into
 * heap nodes, which FreeArticleLines later gives back.
 */
#include "pack/article_member.h"

#include <algorithm>
#include <new>

namespace {

constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kLineFeed = 0x0A;

LineNode* NewNode(Machine& m, LineNodeAllocator allocate, const ShortString<kMaxTextLine>& text) {
    void* block = allocate(m, sizeof(LineNode));
    return new (block) LineNode{text, nullptr};
}

}  // namespace

bool NextArticleLine(ArticleLineCutter& cutter, std::span<const uint8_t> block, size_t& position,
                     bool block_ends_member, ShortString<kMaxTextLine>& line) {
    while (position < block.size()) {
        const uint8_t b = block[position];
        // The flag lives in the cutter, so a line feed that opens the next block is still dropped
        // after a carriage return that closed the last one.
        if (cutter.skipping_line_feeds) {
            if (b == kLineFeed) {
                ++position;
                continue;
            }
            cutter.skipping_line_feeds = false;
        }
        ++position;
        if (b == kCarriageReturn) {
            cutter.skipping_line_feeds = true;
            line = DescrambleText(std::string_view(cutter.collected.data(), cutter.length));
            cutter.length = 0;
            cutter.line_open = false;
            return true;
        }
        cutter.line_open = true;
        // Bytes past 255 are consumed but not kept. Because DescrambleText works from the end, a
        // 300-byte line then begins with its 255th stored byte.
        if (cutter.length < kMaxStoredLine) cutter.collected[cutter.length++] = static_cast<char>(b);
    }
    if (block_ends_member && cutter.line_open) {
        line = DescrambleText(std::string_view(cutter.collected.data(), cutter.length));
        cutter.length = 0;
        cutter.line_open = false;
        return true;
    }
    return false;
}

ArticleLines ReadArticleLines(Machine& m, DosHandle file, uint32_t size_bytes,
                              std::span<uint8_t> buffer, LineNodeAllocator allocate) {
    ArticleLines lines;
    LineNode* last = nullptr;
    ArticleLineCutter cutter;
    uint32_t read_bytes = 0;
    bool member_ended = size_bytes == 0 || buffer.empty();
    while (!member_ended) {
        const uint32_t wanted = std::min<uint32_t>(static_cast<uint32_t>(buffer.size()), size_bytes - read_bytes);
        const int32_t got = DosRead(m, file, buffer.first(wanted));
        const uint32_t taken = got > 0 ? static_cast<uint32_t>(got) : 0;
        read_bytes += taken;
        // Decided before cutting, so a last line without a carriage return comes out in this pass,
        // even when the read brought nothing.
        member_ended = taken < wanted || read_bytes >= size_bytes;
        const std::span<const uint8_t> block(buffer.data(), taken);
        size_t position = 0;
        ShortString<kMaxTextLine> text;
        while (NextArticleLine(cutter, block, position, member_ended, text)) {
            // Goes on cutting and reading without storing, which keeps the 16-bit count from
            // overflowing.
            if (lines.count == kMaxArticleLines) continue;
            LineNode* node = NewNode(m, allocate, text);
            (last ? last->next : lines.first) = node;
            last = node;
            ++lines.count;
        }
    }
    if (lines.count == 0) {
        lines.first = NewNode(m, allocate, {});
        lines.count = 1;
    }
    return lines;
}

void FreeArticleLines(Machine& m, ArticleLines& lines) {
    LineNode* node = lines.first;
    while (node) {
        // Must be fetched before the node holding it is freed.
        LineNode* next = node->next;
        HeapFree(m, node, sizeof(LineNode));
        node = next;
    }
    lines = {};
}
