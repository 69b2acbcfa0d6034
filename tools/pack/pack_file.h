// Whole packs on the host's disk: writing one from its members, reading one back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "pack/pack.h"

struct PackMember {
    std::string name;  // plain, at most 12 bytes
    std::vector<uint8_t> bytes;
};

// Signature, masked count, directory with scrambled names, then the members back to back in
// order. False when there are more than 100 members, a name is too long, or the pack would not
// fit the 32-bit offsets the programs seek with.
bool WritePack(const std::vector<PackMember>& members, std::vector<uint8_t>& pack,
               std::string& error);

struct PackFile {
    std::vector<uint8_t> bytes;
    PackDirectory directory;
};
// Reads and checks the pack as the programs would (the same refusals); its directory is checked
// before any member is read.
bool ReadPackFile(const std::filesystem::path& file, PackFile& pack, std::string& error);
bool DecodePackFile(std::vector<uint8_t> bytes, PackFile& pack, std::string& error);
std::span<const uint8_t> MemberBytes(const PackFile& pack, uint16_t entry);

// A pack read as the programs read it: only a regular file (a device or a FIFO never ends), the
// signature and the directory first, then a member only when asked for and only within the
// file's size, so a large pack costs no more memory than its largest member read.
struct PackOnDisk {
    int fd = -1;
    uint64_t size_bytes = 0;
    PackDirectory directory;

    PackOnDisk() = default;
    PackOnDisk(const PackOnDisk&) = delete;
    PackOnDisk& operator=(const PackOnDisk&) = delete;
    ~PackOnDisk();
};
bool OpenPackOnDisk(const std::filesystem::path& path, PackOnDisk& pack, std::string& error);
bool ReadPackMember(PackOnDisk& pack, uint16_t entry, std::vector<uint8_t>& bytes, std::string& error);

// One member's bytes, from a pack on disk or in memory.
using MemberReader = std::function<bool(uint16_t entry, std::vector<uint8_t>& bytes, std::string& error)>;
MemberReader MemberReaderOf(PackOnDisk& pack);
MemberReader MemberReaderOf(const PackFile& pack);

// A regular file read whole (what is not one is refused: a device would never end); one larger
// than `largest_bytes` is refused unread.
bool ReadFileBytes(const std::filesystem::path& file, std::vector<uint8_t>& bytes,
                   std::string& error, uint64_t largest_bytes = UINT64_MAX);
// Writes by the rule of every output (host/output/output_file.h): a regular file is replaced only once
// all of it is written, a device or a FIFO is written into.
bool WriteFileBytes(const std::filesystem::path& file, std::span<const uint8_t> bytes,
                    std::string& error);
