// Descriptions of pictures, given in the manifest ("NAME description TEXT") and carried in the
// pack as one small UTF-8 member that the readers never open, so that an export of the pack alone
// can give every picture its alternative text.
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/pack/manifest.h"
#include "tools/pack/pack_file.h"

inline constexpr std::string_view kDescriptionsMember = "PICTURES.TXT";

// The member's bytes: one "NAME<TAB>TEXT" line per description.
std::vector<uint8_t> EncodeDescriptions(const std::vector<PictureDescription>& descriptions);
// Member name -> text; lines that are not "NAME<TAB>TEXT" are passed over.
std::map<std::string, std::string> DecodeDescriptions(std::span<const uint8_t> member);

// Appends the descriptions member when the manifest gives any. False with the manifest line when a
// description names no picture member of the manifest, is not UTF-8, or a member of the manifest
// already carries the descriptions member's name.
bool AddDescriptionsMember(const Manifest& manifest, std::vector<PackMember>& members,
                           std::string& error);
