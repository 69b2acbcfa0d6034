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

struct BuildOptions {
    // Typographic characters of the articles („ ” “ ‘ ’ – — … • no-break spaces) written as ASCII.
    bool plain_punctuation = false;
};

// One thing that keeps a member from being made.
struct BuildFault {
    std::string file;                  // the source it is in (or the manifest)
    std::size_t line = 0, column = 0;  // in `file`; 0 when it is not about one place
    std::string kind;                  // for the counts: "characters not in the CWI code page", "pictures"...
    std::string message;               // the whole line, naming the file
};

struct BuildOutput {
    std::vector<PackMember> members;
    std::vector<uint8_t> pack;
    std::vector<std::string> notes;   // things worth telling that do not stop the build
    std::vector<BuildFault> faults;   // every fault of every member, by file, line and column
};

// Makes every member, whatever faults the others have, so that one run reports them all. False
// when there is any: `error` is then the first fault and how many more there are (or what is
// wrong with the manifest as a whole) and no pack is written.
bool BuildPack(const Manifest& manifest, const MemberHooks& hooks, BuildOutput& out,
               std::string& error, const BuildOptions& options = {});
// Reads FOLDER/manifest.txt and builds.
bool BuildPackFromFolder(const std::filesystem::path& folder, const MemberHooks& hooks,
                         BuildOutput& out, std::string& error, const BuildOptions& options = {});

// The lines that report the faults: the first `shown` of them in order, how many were left
// out, and the count of each kind.
std::vector<std::string> FaultReport(const std::vector<BuildFault>& faults, std::size_t shown);
