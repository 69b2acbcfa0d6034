// Where a program runs when it is not told: the current directory when it holds the pack, else
// a per-user directory that reads the installed pack and keeps the settings, bookmarks and saved
// articles.
#pragma once

#include <string>

constexpr const char* kPackFileName = "TN15.DAT";

// $XDG_DATA_HOME/tavir-nolke, or $HOME/.local/share/tavir-nolke when XDG_DATA_HOME is unset,
// empty or relative (as the XDG rules say). Empty when neither gives an absolute directory.
std::string PerUserDir(const char* xdg_data_home, const char* home);

// Creates `dir` and, when it holds no readable pack, links (or else copies) the installed one
// from `installed_dir` there. A missing installed pack is not an error: the program then ends
// the way it does without a pack.
bool PreparePerUserDir(const std::string& dir, const std::string& installed_dir, std::string& error);

struct ProgramDir {
    std::string dir;
    bool per_user = false;
};
// The installed pack's directory for the program at `exe`: share/tavir-nolke beside the folder
// of the program (bin/../share/tavir-nolke, so an installation moved to another prefix keeps
// working), or share/games/tavir-nolke (games/../share/games/tavir-nolke, where Debian puts a
// game's data), whichever holds the pack; else `configured`, the place the build was set up for.
std::string FindInstalledDataDir(const std::string& exe, const std::string& configured);

// The directory for a run started in `current_dir` without --dir.
ProgramDir ChooseProgramDir(const std::string& current_dir, const char* xdg_data_home, const char* home);
