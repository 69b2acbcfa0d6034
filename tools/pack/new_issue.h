// `tnpack new DIR`: a small complete issue to start from. The main menu's two articles, the
// picture beside the first, one title picture for every title name, the interface bitmaps and
// the six fonts of the sample issue, and one tune in tracker text under every tune name, with a
// manifest whose comments point to docs/authoring.md. What cannot be written by hand (the
// interface, the fonts, the picture and the tune) is taken from the sample issue's pack.
#pragma once

#include <CLI/CLI.hpp>

#include <filesystem>
#include <string>

#include "tools/pack/member_hooks.h"

// The sample issue's pack as installed (beside tnpack in a build tree, share/tavir-nolke beside
// its bin/, or where the installation put it); empty when none is found.
std::filesystem::path InstalledSamplePack();

// Writes the issue into `folder`, which must not exist or be empty. False with a reason.
bool WriteNewIssue(const std::filesystem::path& folder, const std::filesystem::path& sample_pack,
                   const MemberHooks& hooks, std::string& error);

void AddNewCommand(CLI::App& app, const MemberHooks& hooks, int& exit_code);
