/*
 * Reads and checks the directory of the pack file, converts text between its stored and plain
 * forms, and opens members by name. ReadPackDirectory fetches the start of the file and leaves the
 * checking to DecodePackDirectory, which fills the directory that the lookups search later. Stored
 * text is both reversed and substituted, so the two text routines walk their input from its end.
 */
#include "pack/pack.h"

#include <algorithm>

namespace {

uint32_t Le32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

}  // namespace

bool DecodePackDirectory(std::span<const uint8_t> first_bytes, int64_t file_bytes,
                         PackDirectory& dir, std::string& why) {
    dir = {};
    if (first_bytes.size() < kPackHeaderBytes ||
        !std::equal(kPackSignature.begin(), kPackSignature.end(), first_bytes.begin())) {
        why = "wrong signature, it is not a Tavir Nolke 15 pack";
        return false;
    }
    // The mask touches only the low byte: stored bytes 58h 00h give 02h, two entries.
    const uint16_t count =
        static_cast<uint16_t>((first_bytes[15] | first_bytes[16] << 8) ^ CountMask);
    if (count > kMaxPackEntries) {
        why = "its directory claims " + std::to_string(count) + " members, more than " +
              std::to_string(kMaxPackEntries);
        return false;
    }
    const int64_t directory_end = kPackHeaderBytes + int64_t{kPackEntryBytes} * count;
    // Two entries end at 17 + 21 * 2 = 59. They must lie within the file and also within the bytes
    // handed in, since the loop below reads them without further bounds checks.
    if (directory_end > file_bytes || directory_end > static_cast<int64_t>(first_bytes.size())) {
        why = "its directory runs past the end of the file";
        return false;
    }
    for (uint16_t i = 1; i <= count; ++i) {
        const uint8_t* e = first_bytes.data() + kPackHeaderBytes + kPackEntryBytes * (i - 1);
        const uint8_t name_length = e[0];
        if (name_length > kMaxMemberName) {
            why = "directory entry " + std::to_string(i) + " has a name longer than 12";
            dir = {};
            return false;
        }
        PackEntry& entry = dir.entries[i];
        entry.name = MakeShortString<kMaxMemberName>(AsView(
            DescrambleText(std::string_view(reinterpret_cast<const char*>(e + 1), name_length))));
        entry.offset = Le32(e + 13);
        entry.size_bytes = Le32(e + 17);
        // Summed in 64 bits, so two large 32-bit fields cannot wrap round and pass. A member
        // ending exactly at the end of the file is accepted.
        if (int64_t{entry.offset} + entry.size_bytes > file_bytes) {
            why = "member " + std::to_string(i) + " (" + std::string(AsView(entry.name)) +
                  ") lies beyond the end of the file";
            dir = {};
            return false;
        }
    }
    dir.count = count;
    return true;
}

void ReadPackDirectory(Machine& m, PackDirectory& dir) {
    dir = {};
    const DosHandle file = DosOpen(m, kPackFileName);
    if (file < 0) Halt(m, 0, "TN15.DAT is missing or cannot be opened in " + DosCurrentDirectory(m));
    const int32_t file_bytes = DosFileSize(m, file);
    std::array<uint8_t, kMaxDirectoryBytes> first{};
    const int32_t wanted = std::clamp<int32_t>(file_bytes, 0, kMaxDirectoryBytes);
    const int32_t got = DosRead(m, file, std::span(first).first(static_cast<std::size_t>(wanted)));
    DosClose(m, file);
    std::string why;
    // A failed read is tested first, so a negative count never becomes a span length. A short read
    // is passed on, and is refused if the directory does not fit in it.
    if (got < 0 || !DecodePackDirectory(std::span(first).first(static_cast<std::size_t>(got)),
                                        file_bytes, dir, why))
        Halt(m, 0, "TN15.DAT cannot be used: " + (got < 0 ? std::string("it cannot be read") : why));
}

ShortString<kMaxTextLine> DescrambleText(std::string_view stored) {
    ShortString<kMaxTextLine> plain{};
    const std::size_t n = stored.size() < kMaxTextLine ? stored.size() : kMaxTextLine;
    plain.length = static_cast<uint8_t>(n);
    // Of 100 stored bytes, byte 99 gives the first character and byte 20 the eightieth; bytes 0 to
    // 19 are dropped. The cast to uint8_t keeps a negative char from indexing before the table.
    for (std::size_t i = 0; i < n; ++i)
        plain.chars[i] = ScrambleTable[static_cast<uint8_t>(stored[stored.size() - 1 - i])];
    return plain;
}

std::string ScrambleText(std::string_view plain) {
    std::string stored(plain.size(), '\0');
    for (std::size_t k = 0; k < plain.size(); ++k)
        stored[k] = static_cast<char>(
            UnscrambleTable[static_cast<uint8_t>(plain[plain.size() - 1 - k])]);
    return stored;
}

uint16_t FindPackMember(const PackDirectory& dir, std::string_view name) {
    uint16_t found = 0;
    // There is no early exit, because the later of two equal names has to win. The second bound
    // keeps the index inside the array whatever the count says.
    for (uint16_t i = 1; i <= dir.count && i <= kMaxPackEntries; ++i)
        if (AsView(dir.entries[i].name) == name) found = i;
    return found;
}

uint16_t OpenPackMember(Machine& m, const PackDirectory& dir, DosHandle& file,
                        std::string_view name) {
    const uint16_t found = FindPackMember(dir, name);
    if (found == 0) {
        SetVideoMode(m, 3);
        Halt(m, 0, "missing pack member " + std::string(name));
    }
    file = DosOpen(m, kPackFileName);
    // The file stays open on return; closing it is left to the caller.
    DosSeek(m, file, static_cast<int32_t>(dir.entries[found].offset));
    return found;
}
