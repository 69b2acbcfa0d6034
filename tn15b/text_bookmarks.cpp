/*
 * Packs the bookmark table into a fixed byte image and unpacks it again, with one DOS read or
 * write for the whole file.
 */
#include "tn15b/text_bookmarks.h"

#include <array>

namespace tn15b {

namespace {

constexpr std::string_view kBookmarkFile = "TN15.KJL";

BookmarkTable DecodeBookmarks(const std::array<uint8_t, kBookmarkFileBytes>& bytes) {
    BookmarkTable table{};
    for (int i = 0; i < kBookmarks; ++i) {
        const uint8_t* b = &bytes[i * 5];
        uint32_t line = 0;
        // The low byte is stored first, so the loop starts at b[4]: bytes 44, 1, 0, 0 give 1 * 256
        // + 44 = 300.
        for (int k = 3; k >= 0; --k) line = line << 8 | b[1 + k];
        table[i] = {b[0], static_cast<int32_t>(line)};
    }
    return table;
}

}  // namespace

void ReadBookmarkFile(Tn15bState& s) {
    BookmarkTable table{};
    const DosHandle file = DosOpen(s.m, kBookmarkFile);
    if (file >= 0) {
        std::array<uint8_t, kBookmarkFileBytes> bytes{};
        const int32_t read = DosRead(s.m, file, bytes);
        DosClose(s.m, file);
        if (read == kBookmarkFileBytes) table = DecodeBookmarks(bytes);
    }
    s.bookmarks = table;
    // Set even when no file was found, so LeaveProgram may then create one.
    s.bookmarks_read = true;
}

void WriteBookmarkFile(Tn15bState& s) {
    std::array<uint8_t, kBookmarkFileBytes> bytes{};
    for (int i = 0; i < kBookmarks; ++i) {
        uint8_t* b = &bytes[i * 5];
        // Unsigned, so that the shifts below split a negative line into bytes that DecodeBookmarks
        // joins again.
        const auto line = static_cast<uint32_t>(s.bookmarks[i].line);
        b[0] = s.bookmarks[i].item;
        for (int k = 0; k < 4; ++k) b[1 + k] = static_cast<uint8_t>(line >> (8 * k));
    }
    const DosHandle file = DosCreate(s.m, kBookmarkFile);
    if (file < 0) return;
    DosWrite(s.m, file, bytes);
    DosClose(s.m, file);
}

}  // namespace tn15b
