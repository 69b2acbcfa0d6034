// TN15B.CFG contents for the tests: the program's own defaults of either display mode, with no
// VGA and the adapter's own characters, changed field by field.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tn15b_test {

using SettingsBytes = std::array<uint8_t, 268>;
inline constexpr int kEntryTitleCapitals = 256;
inline constexpr int kEntryBar = 260;
inline constexpr int kEntryPattern = 261;
inline constexpr int kDisplayModeByte = 262;
inline constexpr int kHighlightByte = 263;
inline constexpr int kAlignmentByte = 264;
inline constexpr int kBackgroundByte = 265;
inline constexpr int kVgaByte = 266;
inline constexpr int kCharacterSetByte = 267;

SettingsBytes ColourSettings();
SettingsBytes MonoSettings();
std::string ToFile(const SettingsBytes& settings);

}  // namespace tn15b_test
