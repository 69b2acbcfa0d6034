/*
 * Writes a frame through WritePng and proposes numbered screenshot names; a proposed name is only
 * looked up, not reserved.
 */
#include "host/screenshot.h"

#include <cstdio>
#include <filesystem>

#include "host/png_write.h"

bool SaveFramePng(const Frame& frame, const std::string& path, std::string& error) {
    return WritePng(path, frame.width, frame.height, frame.rgb, error);
}

std::string NextScreenshotPath(const std::string& dir, std::string_view program) {
    std::string path;
    for (int number = 1; number <= 9999; ++number) {
        char name[32];
        // Number 7 gives -0007.png, so program abc yields abc-0007.png and the names sort in
        // number order.
        std::snprintf(name, sizeof name, "-%04d.png", number);
        path = (std::filesystem::path(dir) / (std::string(program) + name)).string();
        std::error_code ec;
        // A name taken by anything, a link to nothing included, is passed over.
        if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) break;
    }
    return path;
}
