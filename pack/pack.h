// The resource pack TN15.DAT: its directory, the scrambling of names and article lines, and
// opening a member by name. Shared unchanged by both editions and by tnpack.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "machine/machine.h"
#include "pack/short_string.h"

inline constexpr std::string_view kPackFileName = "TN15.DAT";
inline constexpr std::string_view kPackSignature = "Tavir Nolke 15.";
inline constexpr uint16_t kMaxPackEntries = 100;
inline constexpr uint32_t kPackHeaderBytes = 17;  // signature and masked count
inline constexpr uint32_t kPackEntryBytes = 21;
inline constexpr std::size_t kMaxMemberName = 12;
inline constexpr std::size_t kMaxTextLine = 80;

// One directory entry, 21 bytes as in the file. After ReadPackDirectory the name is plain.
struct [[gnu::packed]] PackEntry {
    ShortString<kMaxMemberName> name{};
    uint32_t offset = 0;  // from the start of the pack file
    uint32_t size_bytes = 0;
};
static_assert(sizeof(PackEntry) == kPackEntryBytes);

struct PackDirectory {
    uint16_t count = 0;
    std::array<PackEntry, kMaxPackEntries + 1> entries{};  // numbered 1..count; entry 0 unused
};

namespace pack_detail {
// The 254 byte values other than 0Ah and 0Dh, shuffled by an affine step (73 is prime to 254).
constexpr std::array<uint8_t, 256> MakeScrambleTable() {
    std::array<uint8_t, 254> others{};
    int n = 0;
    for (int v = 0; v < 256; ++v)
        if (v != 0x0A && v != 0x0D) others[n++] = static_cast<uint8_t>(v);
    std::array<uint8_t, 256> table{};
    table[0x0A] = 0x0A;
    table[0x0D] = 0x0D;
    for (int i = 0; i < 254; ++i) table[others[i]] = others[(i * 73 + 41) % 254];
    return table;
}
constexpr std::array<uint8_t, 256> Invert(const std::array<uint8_t, 256>& table) {
    std::array<uint8_t, 256> inverse{};
    for (int v = 0; v < 256; ++v) inverse[table[v]] = static_cast<uint8_t>(v);
    return inverse;
}
}  // namespace pack_detail

// Stored byte -> plain byte. A permutation that keeps 0Dh and 0Ah in place, so no character of a
// text line is ever stored as a line end.
inline constexpr std::array<uint8_t, 256> ScrambleTable = pack_detail::MakeScrambleTable();
// Plain byte -> stored byte (for whatever writes packs).
inline constexpr std::array<uint8_t, 256> UnscrambleTable = pack_detail::Invert(ScrambleTable);
inline constexpr uint8_t CountMask = 0x5A;

// Reads the pack's directory. A missing, foreign or damaged pack ends the program with exit code
// 0; the reason goes to the host's error line.
void ReadPackDirectory(Machine& m, PackDirectory& dir);

// The directory from the first bytes of a pack (signature, count, entries; more may follow) and
// the size of the whole file. False with the reason when the pack is foreign or damaged: wrong
// signature, more than 100 entries, a directory past the end of the file, a name longer than 12,
// a member beyond the end of the file.
bool DecodePackDirectory(std::span<const uint8_t> first_bytes, int64_t file_bytes,
                         PackDirectory& dir, std::string& why);
inline constexpr uint32_t kMaxDirectoryBytes = kPackHeaderBytes + kPackEntryBytes * kMaxPackEntries;

// Plain form of stored bytes: reversed and substituted, at most the first 80 characters.
ShortString<kMaxTextLine> DescrambleText(std::string_view stored);
// The stored form of plain bytes, the inverse of DescrambleText (no length limit).
std::string ScrambleText(std::string_view plain);

// Entry number of the member (exact, case-sensitive; the later of equal names wins), 0 if none.
uint16_t FindPackMember(const PackDirectory& dir, std::string_view name);

// Opens TN15.DAT into `file` positioned on the member and returns its entry number. A missing
// member returns the screen to text mode and ends the program with exit code 0. Open and seek
// are not checked: the caller's reads then fail.
uint16_t OpenPackMember(Machine& m, const PackDirectory& dir, DosHandle& file,
                        std::string_view name);
