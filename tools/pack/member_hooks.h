// Makers of members that other units provide: tnpack's own tune compiler, and the painters of an
// issue's own build program (issue/make/ for the sample issue). A hook left empty makes a source
// that needs it an error ("no tune compiler"), so a build never guesses. The build makes members on
// several threads at once: a hook must not share state between calls.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "tools/pictures/png_io.h"

struct MemberHooks {
    // Tracker text -> AMD module.
    bool (*compile_tune)(const std::filesystem::path& source, std::vector<uint8_t>& amd,
                         std::string& error) = nullptr;
    // AMD module -> tracker text (extract).
    bool (*tune_to_text)(std::span<const uint8_t> amd, std::string& text,
                         std::string& error) = nullptr;
    // Recipe -> the 125,312 bytes of TNTHINGS.DAT.
    bool (*make_things)(const std::filesystem::path& source, std::vector<uint8_t>& things,
                        std::string& error) = nullptr;
    // Recipe -> a picture of at most `colours` palette entries, written as PCX by the build.
    bool (*paint_picture)(const std::filesystem::path& recipe, int colours, IndexedImage& image,
                          std::string& error) = nullptr;
};

// The makers built into tnpack: the tune compiler and its reverse. tnpack paints no picture and
// draws no interface: those come from an issue's own program.
MemberHooks BuiltInMemberHooks();
