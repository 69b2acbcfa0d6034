// `tnpack extract`: every member as it is stored, under members/, with a manifest that builds the
// same pack again; besides, articles as UTF-8 text (text/), pictures as PNG (png/) and tunes as
// tracker text (tunes/, when the tune lister is built in).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/pack/member_hooks.h"
#include "tools/pack/pack_file.h"

// A file name for the member: the name itself when it is a plain DOS-like name not used yet
// (compared without case), otherwise "entryNN.bin" (or "entryNN-K.bin" when even that is taken),
// so no two members share a file. Never a path.
std::string MemberFileName(std::string_view name, uint16_t entry, std::vector<std::string>& used);

// Members are read one at a time through `read`. Nothing is written outside `folder` (which may
// be a link the user named): its subfolders are made and opened without following links, and a
// link found under any name the extraction writes is refused.
bool ExtractPack(const PackDirectory& directory, const MemberReader& read,
                 const std::filesystem::path& folder, const MemberHooks& hooks, std::string& error);
bool ExtractPack(const PackFile& pack, const std::filesystem::path& folder,
                 const MemberHooks& hooks, std::string& error);
