// `tnpack list` and `tnpack check`.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "tools/pack/pack_file.h"

// The line of one member: number, name, offset, size and what it is (from its bytes, which may be
// left empty for a member that is plain data).
std::string ListLine(const PackDirectory& directory, uint16_t entry, std::span<const uint8_t> bytes);

struct CheckReport {
    std::vector<std::string> missing;   // "NAME (named by ...)"
    std::vector<std::string> problems;  // "NAME: what is wrong"
    std::vector<std::string> warnings;  // "NAME: ..." readable, but more than a program holds
};
// Members the programs name that the pack lacks, members they could not read as meant, and
// articles too long for an edition on the default machine.
// The members are read one at a time through `read`; false with `error` when one cannot be.
bool CheckPack(const PackDirectory& directory, const MemberReader& read, CheckReport& report,
               std::string& error);
CheckReport CheckPack(const PackFile& pack);
