// Mono 16-bit samples as an Ogg Vorbis file (libvorbis), for the tunes of the exported issue.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// `title` goes into the stream's TITLE comment. False when the encoder refuses the rate.
bool EncodeOggVorbis(std::span<const int16_t> samples, int rate_hz, std::string_view title,
                     std::vector<uint8_t>& ogg, std::string& error);
