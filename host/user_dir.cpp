/*
 * Picks the directory a program runs in and puts the pack within reach there. ChooseProgramDir
 * decides; when it answers with per_user set, PreparePerUserDir can fill that directory from the
 * one FindInstalledDataDir yields. The filesystem queries and changes take an error code, so a
 * failed one is reported there instead of thrown.
 */
#include "host/user_dir.h"

#include <filesystem>

namespace fs = std::filesystem;

std::string PerUserDir(const char* xdg_data_home, const char* home) {
    // An empty string is not an absolute path, so it falls through to home just as a null or
    // relative one does.
    if (xdg_data_home && fs::path(xdg_data_home).is_absolute()) {
        return (fs::path(xdg_data_home) / "tavir-nolke").string();
    }
    if (home && fs::path(home).is_absolute()) {
        return (fs::path(home) / ".local" / "share" / "tavir-nolke").string();
    }
    return {};
}

bool PreparePerUserDir(const std::string& dir, const std::string& installed_dir, std::string& error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec)) {
        error = "cannot create " + dir;
        return false;
    }
    const fs::path pack = fs::path(dir) / kPackFileName;
    // A file of the user's own (or a working link) stays; a link left dangling by an
    // uninstalled or moved pack is renewed.
    if (fs::exists(pack, ec)) return true;
    const fs::path installed = fs::path(installed_dir) / kPackFileName;
    if (!fs::is_regular_file(installed, ec)) return true;
    // The exists call above follows links and so reports a dangling one as missing; its name is
    // still taken and would make create_symlink fail.
    if (fs::is_symlink(fs::symlink_status(pack, ec))) fs::remove(pack, ec);
    fs::create_symlink(installed, pack, ec);
    if (!ec) return true;
    // A copy where links are not possible; through a temporary name so a full disk leaves no
    // half pack behind.
    const fs::path partial = fs::path(dir) / (std::string(kPackFileName) + ".part");
    fs::copy_file(installed, partial, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(partial, pack, ec);
    if (ec) {
        // A second error code, so that the clean-up does not overwrite the reason the copy or
        // rename failed.
        std::error_code ignored;
        fs::remove(partial, ignored);
        error = "cannot put the pack into " + dir + ": " + ec.message();
        return false;
    }
    return true;
}

std::string FindInstalledDataDir(const std::string& exe, const std::string& configured) {
    if (exe.empty()) return configured;
    // For /usr/games/x the two parent_path calls give /usr, so /usr/share/tavir-nolke is tried
    // first, then /usr/share/games/tavir-nolke.
    const fs::path share = fs::path(exe).parent_path().parent_path() / "share";
    for (const fs::path& dir : {share / "tavir-nolke", share / "games" / "tavir-nolke"}) {
        std::error_code ec;
        if (fs::is_regular_file(dir / kPackFileName, ec)) return dir.string();
    }
    return configured;
}

ProgramDir ChooseProgramDir(const std::string& current_dir, const char* xdg_data_home, const char* home) {
    std::error_code ec;
    if (fs::exists(fs::path(current_dir) / kPackFileName, ec)) return {current_dir, false};
    const std::string per_user = PerUserDir(xdg_data_home, home);
    if (per_user.empty()) return {current_dir, false};
    return {per_user, true};
}
