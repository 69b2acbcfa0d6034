// Writing the exported files under one folder: each file through a temporary name and a rename
// (so a failed run leaves whole files), and never through a symbolic link: the folder's own
// subfolders must be real folders, and a link at a file's name is refused, not followed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Makes `root` (and its parents) when missing and the subfolders `subfolders` inside it. False
// when one is a symbolic link or not a folder.
bool PrepareExportFolder(const std::filesystem::path& root, const std::vector<std::string>& subfolders,
                         std::string& error);
// `relative` is one of the export's own names ("index.html", "pictures/5.png").
bool WriteExportFile(const std::filesystem::path& root, std::string_view relative,
                     std::span<const uint8_t> bytes, std::string& error);
bool WriteExportText(const std::filesystem::path& root, std::string_view relative, std::string_view text,
                     std::string& error);
