// `tnpack build`: every member of the manifest made from its source, then the pack written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/pack/manifest.h"
#include "tools/pack/member_hooks.h"
#include "tools/pack/pack_file.h"

inline constexpr std::string_view kManifestName = "manifest.txt";

struct BuildOutput {
    std::vector<PackMember> members;
    std::vector<uint8_t> pack;
    std::vector<std::string> notes;  // things worth telling that do not stop the build
};

// False with a message naming the manifest line and the source at the first failure.
bool BuildPack(const Manifest& manifest, const MemberHooks& hooks, BuildOutput& out,
               std::string& error);
// Reads FOLDER/manifest.txt and builds.
bool BuildPackFromFolder(const std::filesystem::path& folder, const MemberHooks& hooks,
                         BuildOutput& out, std::string& error);
