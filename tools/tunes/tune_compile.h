// Tracker text <-> AMD module. Compiling packs every channel of every pattern into a track (empty
// rows as runs), shares identical tracks and numbers them in the order patterns first name them;
// a module written that way decodes to a tune that compiles to the same bytes again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/tunes/tune_text.h"

// False with "file: reason" when the tune does not fit a module (more than 576 distinct tracks,
// 64 KB or more).
bool CompileTune(const Tune& tune, std::string_view file_name, std::vector<uint8_t>& amd,
                 std::string& error);

// The tune as the player would read the module: what it cannot hold (a track the file lacks, a
// note 13-15) reads as empty. False only for a module too short for its tables.
bool DecodeTune(std::span<const uint8_t> amd, Tune& tune, std::string& error);

// The two tnpack hooks. The text of a module that the compiler would not write byte for byte
// starts with a comment that says so.
bool CompileTuneFile(const std::filesystem::path& source, std::vector<uint8_t>& amd,
                     std::string& error);
bool TuneToText(std::span<const uint8_t> amd, std::string& text, std::string& error);
