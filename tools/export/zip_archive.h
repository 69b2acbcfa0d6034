// A ZIP archive written in memory with zlib, as an EPUB needs it: entries in the order added,
// each stored or deflated, with a fixed time stamp so the same content gives the same file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct ZipEntry {
    std::string name;
    std::vector<uint8_t> data;
    bool stored = false;  // kept as it is (an EPUB's mimetype must be)
};

// False when an entry or the whole archive would pass the 4 GB of a ZIP without its extensions.
bool WriteZip(const std::vector<ZipEntry>& entries, std::vector<uint8_t>& zip, std::string& error);
