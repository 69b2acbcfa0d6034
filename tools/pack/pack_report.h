// `tnpack list` and `tnpack check`.
#pragma once

#include <string>
#include <vector>

#include "tools/pack/pack_file.h"

// One line per member: number, name, offset, size and what it is.
std::vector<std::string> ListPack(const PackFile& pack);

struct CheckReport {
    std::vector<std::string> missing;   // "NAME (named by ...)"
    std::vector<std::string> problems;  // "NAME: what is wrong"
};
// Members the programs name that the pack lacks, and members they could not read as meant.
CheckReport CheckPack(const PackFile& pack);
