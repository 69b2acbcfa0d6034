// Whole packs on the host's disk: writing one from its members, reading one back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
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
// Reads and checks the pack as the programs would (the same refusals).
bool ReadPackFile(const std::filesystem::path& file, PackFile& pack, std::string& error);
bool DecodePackFile(std::vector<uint8_t> bytes, PackFile& pack, std::string& error);
std::span<const uint8_t> MemberBytes(const PackFile& pack, uint16_t entry);

// A pack read as the programs read it: the directory first, then a member only when asked for, so
// a large pack costs no more memory than its largest member read.
struct PackOnDisk {
    std::ifstream file;
    PackDirectory directory;
};
bool OpenPackOnDisk(const std::filesystem::path& path, PackOnDisk& pack, std::string& error);
bool ReadPackMember(PackOnDisk& pack, uint16_t entry, std::vector<uint8_t>& bytes, std::string& error);

bool ReadFileBytes(const std::filesystem::path& file, std::vector<uint8_t>& bytes,
                   std::string& error);
// Writes through a temporary name and renames, so a failed write leaves no half file and the
// old file as it was.
bool WriteFileBytes(const std::filesystem::path& file, std::span<const uint8_t> bytes,
                    std::string& error);
