/*
 * Creates the export's folder tree and writes single files into it, reporting failure through a
 * bool and a message in `error`. PrepareExportFolder comes first: it makes the root, then hands
 * the subfolders in turn to RealFolder, which refuses links. WriteExportFile then walks from an
 * open descriptor of the root down the parts of a relative name, and WriteExportText sends its
 * characters the same way.
 */
#include "tools/export/export_folder.h"

#include <unistd.h>

#include <iterator>
#include <system_error>

#include "host/output/output_file.h"

#include "tools/pack/pack_file.h"

namespace {

bool RealFolder(const std::filesystem::path& folder, std::string& error) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::symlink_status(folder, ec);
    // Tested before `ec`, since a missing path may set the error code as well. create_directory
    // returns false without an error when the folder is already there, and that counts as success.
    // It makes one level only, so a nested subfolder needs its parent listed before it.
    if (status.type() == std::filesystem::file_type::not_found) {
        if (std::filesystem::create_directory(folder, ec) || !ec) return true;
        error = folder.string() + ": " + ec.message();
        return false;
    }
    if (ec || status.type() != std::filesystem::file_type::directory) {
        error = folder.string() + (ec ? ": " + ec.message()
                                      : status.type() == std::filesystem::file_type::symlink
                                            ? ": a symbolic link; the export writes only into real folders"
                                            : ": not a folder");
        return false;
    }
    return true;
}

}  // namespace

bool PrepareExportFolder(const std::filesystem::path& root, const std::vector<std::string>& subfolders,
                         std::string& error) {
    std::error_code ec;
    // The folder the user names may be reached through links of their own; inside it, nothing is.
    if (!std::filesystem::exists(root, ec)) std::filesystem::create_directories(root, ec);
    if (ec || !std::filesystem::is_directory(root, ec)) {
        error = root.string() + ": " + (ec ? ec.message() : "not a folder");
        return false;
    }
    for (const std::string& sub : subfolders)
        if (!RealFolder(root / sub, error)) return false;
    return true;
}

bool WriteExportFile(const std::filesystem::path& root, std::string_view relative,
                     std::span<const uint8_t> bytes, std::string& error) {
    // Each folder on the way opened without following a link, the file written relative to the
    // last one: a link planted anywhere under the root is refused, as extract refuses one.
    int dir_fd = OpenOutputFolder(root.string(), error);
    if (dir_fd < 0) return false;
    std::filesystem::path shown = root;
    const std::filesystem::path parts(relative);
    bool ok = true;
    for (auto part = parts.begin(); ok && part != parts.end(); ++part) {
        shown /= *part;
        // For "pictures/5.png" the first turn opens `pictures` and the second writes `5.png` in
        // it.
        if (std::next(part) == parts.end()) {
            ok = WriteOutputFileIn(dir_fd, part->string(), shown.string(), bytes, error);
        } else {
            const int sub_fd = OpenOutputFolderIn(dir_fd, part->string(), shown.string(), error);
            ok = sub_fd >= 0;
            // The parent is closed whether or not the child opened. After a failure dir_fd is
            // negative, so nothing is closed a second time below the loop.
            close(dir_fd);
            dir_fd = sub_fd;
        }
    }
    if (dir_fd >= 0) close(dir_fd);
    return ok;
}

bool WriteExportText(const std::filesystem::path& root, std::string_view relative, std::string_view text,
                     std::string& error) {
    return WriteExportFile(root, relative,
                           std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
}
