// What a member is and whether the programs can read it as the issue uses it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/pack/manifest.h"
#include "tools/pictures/picture_convert.h"

// The kind a member's name gives it in this issue: fonts, TNTHINGS.DAT, the tunes, placement
// pictures, other .PCX files, content-table articles; anything else is raw.
MemberKind KindByName(std::string_view name);

// Problems the member has for the programs, as `kind`; empty when it is sound.
std::vector<std::string> CheckMember(std::string_view name, MemberKind kind,
                                     std::span<const uint8_t> bytes);

// The form a picture member of this name and kind must have (size, strips, colours).
PictureTarget PictureTargetOf(std::string_view name, MemberKind kind);

// One line for `tnpack list`: "article of item 1 (Élőbeszéd), 120 lines", "picture 640x400"...
std::string DescribeMember(std::string_view name, std::span<const uint8_t> bytes);

// One line for each article longer than an edition holds on the default machine (heap 420 KB),
// naming both editions' limits; the graphics edition's depends on the largest tune and on the
// article's largest picture among `members`, as both are on the heap while it reads.
struct MemberView {
    std::string_view name;
    std::span<const uint8_t> bytes;
};
std::vector<std::string> ArticleLengthWarnings(const std::vector<MemberView>& members);

// The article's text lines as the readers cut and unscramble them (CWI).
std::vector<std::string> ArticleLines(std::span<const uint8_t> member);
