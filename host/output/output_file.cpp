/*
 * Carries an output through open, write and finish in one OutputFile. OpenOutput resolves a user's
 * path and OpenOutputIn takes a plain name in an open folder; both settle in OpenSettled, except
 * that a device behind a link is opened directly. A failed write is remembered in `failed`, so
 * FinishOutput will not rename the temporary into place. DiscardOutput is the common cleanup:
 * opening, finishing and the destructor run it, so an OutputFile can be reused and an abandoned
 * one has its temporary removed.
 */
#include "host/output/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

std::string Why(const std::string& shown, int error) { return shown + ": " + std::strerror(error); }

// Resets the caller's descriptor to -1, so a second call cannot close a number the system has
// since given to another file. The result of close is dropped; FinishOutput needs it and closes by
// itself.
void CloseQuietly(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// A hidden name of our own beside the output, created exclusively: never an existing file, never
// through a planted link.
int CreateTemporary(int dir_fd, const std::string& name, std::string& temporary) {
    static std::atomic<uint32_t> serial{0};
    // The name is cut to 200 bytes so that the additions still fit the usual 255-byte limit.
    // Output a.png in process 41 with serial 0 gives .a.png.41-0.part; the pid separates
    // processes, the serial outputs within one.
    const std::string stem = "." + name.substr(0, 200) + "." + std::to_string(getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = stem + std::to_string(serial.fetch_add(1)) + ".part";
        const int fd = openat(dir_fd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Opens what `name` inside `out.dir_fd` is written through: a new file beside a regular file or
// nothing, the thing itself for anything else.
bool OpenSettled(OutputFile& out, const struct stat* existing, std::string& error) {
    if (existing && S_ISDIR(existing->st_mode)) {
        error = out.shown + ": is a folder";
        return false;
    }
    // Nothing is put beside a device or pipe, so `temporary` stays empty, which is what
    // OutputIsNewFile and FinishOutput go by. O_NOCTTY keeps a terminal opened here from becoming
    // the process's controlling terminal.
    if (existing && !S_ISREG(existing->st_mode)) {
        // A FIFO's open waits for its reader, as `> fifo` does.
        out.fd = openat(out.dir_fd, out.name.c_str(), O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
        if (out.fd < 0) {
            error = Why(out.shown, errno);
            return false;
        }
        return true;
    }
    // A file its owner made read-only is not replaced, as `cp` would not write over it.
    if (existing && faccessat(out.dir_fd, out.name.c_str(), W_OK, AT_EACCESS) != 0) {
        error = Why(out.shown, errno);
        return false;
    }
    out.replaces = existing != nullptr;
    out.fd = CreateTemporary(out.dir_fd, out.name, out.temporary);
    if (out.fd < 0) {
        // The name was not created here and may belong to another file, so it is forgotten before
        // DiscardOutput could unlink it.
        out.temporary.clear();
        error = Why(out.shown, errno);
        return false;
    }
    // A replaced file keeps its permissions (a private file stays private); a new one gets what
    // the umask gives.
    if (existing) fchmod(out.fd, existing->st_mode & 07777);
    return true;
}

// Loops because write may take fewer bytes than asked: of 10 bytes with 4 taken, the next call
// passes the 6 from data + 4, at offset + 4 when positioned. An interrupted call is repeated, a
// result of 0 counts as failure so the loop cannot spin, and size 0 succeeds without a call.
bool WriteAll(int fd, const uint8_t* data, size_t size, off_t offset, bool positioned) {
    for (size_t done = 0; done < size;) {
        const ssize_t n = positioned ? pwrite(fd, data + done, size - done, offset + static_cast<off_t>(done))
                                     : write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

OutputFile::~OutputFile() { DiscardOutput(*this); }

bool OpenOutput(const std::string& path, OutputFile& out, std::string& error) {
    DiscardOutput(out);
    out.shown = path;
    if (path.empty()) {
        error = "no output file named";
        return false;
    }
    std::string target = path;
    struct stat named {};
    if (lstat(path.c_str(), &named) == 0 && S_ISLNK(named.st_mode)) {
        struct stat pointed {};
        if (stat(path.c_str(), &pointed) != 0) {
            error = path + ": a symbolic link to nothing (" + std::strerror(errno) + "); nothing is created through it";
            return false;
        }
        // A device or a pipe behind a link (/dev/stdout, /dev/fd/N) has no name to be resolved to:
        // it is opened through the link and written into.
        if (!S_ISREG(pointed.st_mode) && !S_ISDIR(pointed.st_mode)) {
            out.fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
            if (out.fd < 0) error = Why(path, errno);
            return out.fd >= 0;
        }
        // Resolves the whole chain of links to the final file. The temporary then lands beside
        // that file and the rename replaces it, not the link.
        char* real = realpath(path.c_str(), nullptr);
        if (!real) {
            error = path + ": a symbolic link to nothing (" + std::strerror(errno) + "); nothing is created through it";
            return false;
        }
        target = real;
        std::free(real);
    }
    const std::filesystem::path target_path(target);
    // /x/y.txt splits into /x and y.txt, and a bare y.txt has an empty folder that becomes "."
    // below. A path ending in a slash has an empty file name and is refused as a folder.
    std::string folder = target_path.parent_path().string();
    out.name = target_path.filename().string();
    if (out.name.empty() || out.name == "." || out.name == "..") {
        error = path + ": is a folder";
        return false;
    }
    if (folder.empty()) folder = ".";
    // The temporary, the checks and the rename all go through this descriptor, so they stay in one
    // folder even if its path is renamed meanwhile.
    out.dir_fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (out.dir_fd < 0) {
        error = Why(path, errno);
        return false;
    }
    out.owns_dir = true;
    struct stat existing {};
    const bool exists = fstatat(out.dir_fd, out.name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT) {
        error = Why(path, errno);
        DiscardOutput(out);
        return false;
    }
    if (exists && S_ISLNK(existing.st_mode)) {
        // Only a link planted between the look above and this one gets here.
        error = path + ": changed to a link while it was opened";
        DiscardOutput(out);
        return false;
    }
    if (!OpenSettled(out, exists ? &existing : nullptr, error)) {
        DiscardOutput(out);
        return false;
    }
    return true;
}

bool OpenOutputIn(int dir_fd, const std::string& name, const std::string& shown, OutputFile& out,
                  std::string& error) {
    DiscardOutput(out);
    out.shown = shown;
    // The caller keeps ownership of the folder: with owns_dir false, DiscardOutput forgets the
    // descriptor without closing it, so it must stay open until this output is finished or
    // discarded.
    out.dir_fd = dir_fd;
    out.owns_dir = false;
    out.name = name;
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
        error = shown + ": not a plain file name";
        return false;
    }
    struct stat existing {};
    const bool exists = fstatat(dir_fd, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT) {
        error = Why(shown, errno);
        return false;
    }
    if (exists && S_ISLNK(existing.st_mode)) {
        error = shown + ": is a symbolic link; nothing is written through a link inside the output folder";
        return false;
    }
    if (!OpenSettled(out, exists ? &existing : nullptr, error)) {
        DiscardOutput(out);
        return false;
    }
    return true;
}

bool WriteOutput(OutputFile& out, std::span<const uint8_t> bytes) {
    // One failed write stops all later ones, because bytes after a gap would make a damaged file;
    // the flag stays set until DiscardOutput clears it.
    if (out.fd < 0 || out.failed) return false;
    if (!WriteAll(out.fd, bytes.data(), bytes.size(), 0, false)) out.failed = true;
    return !out.failed;
}

bool WriteOutput(OutputFile& out, std::string_view text) {
    return WriteOutput(out, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool WriteOutputAt(OutputFile& out, uint64_t offset, std::span<const uint8_t> bytes) {
    if (out.fd < 0 || out.failed || !OutputIsNewFile(out)) return false;
    if (!WriteAll(out.fd, bytes.data(), bytes.size(), static_cast<off_t>(offset), true)) out.failed = true;
    return !out.failed;
}

bool FinishOutput(OutputFile& out, std::string& error) {
    if (out.fd < 0) {
        error = out.shown + ": cannot be written";
        return false;
    }
    int failure = out.failed ? EIO : 0;
    if (failure == 0 && !out.temporary.empty()) {
        // Replacing a file is where a power cut could lose the old one: the new bytes reach the
        // disk first.
        if (out.replaces && fsync(out.fd) != 0) failure = errno;
    }
    // Close can be the first call to report a delayed write error, so its result counts, but an
    // earlier failure keeps its own code.
    if (close(out.fd) != 0 && failure == 0) failure = errno;
    out.fd = -1;
    if (failure == 0 && !out.temporary.empty()) {
        struct stat there {};
        // Something other than a file put under the name meanwhile is not replaced either.
        if (fstatat(out.dir_fd, out.name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(there.st_mode)) {
            failure = EEXIST;
        } else if (renameat(out.dir_fd, out.temporary.c_str(), out.dir_fd, out.name.c_str()) != 0) {
            failure = errno;
        } else {
            // The temporary has become the real output, so its name is forgotten before
            // DiscardOutput; on a failure it is kept and the cleanup unlinks it.
            out.temporary.clear();
        }
    }
    if (failure != 0) {
        error = out.failed ? out.shown + ": cannot be written" : Why(out.shown, failure);
        if (out.replaces) error += "; the old file is kept";
    }
    // Comes after the message, since this resets `failed` and `replaces`.
    DiscardOutput(out);
    return failure == 0;
}

void DiscardOutput(OutputFile& out) {
    CloseQuietly(out.fd);
    // Has to run before the folder's descriptor is closed, as the name is relative to it.
    if (!out.temporary.empty() && out.dir_fd >= 0) unlinkat(out.dir_fd, out.temporary.c_str(), 0);
    out.temporary.clear();
    if (out.owns_dir) CloseQuietly(out.dir_fd);
    out.dir_fd = -1;
    out.owns_dir = false;
    out.replaces = false;
    out.failed = false;
}

bool WriteOutputFile(const std::string& path, std::span<const uint8_t> bytes, std::string& error) {
    OutputFile out;
    if (!OpenOutput(path, out, error)) return false;
    // The result can be ignored: a failure is kept in `failed` and FinishOutput reports it.
    WriteOutput(out, bytes);
    return FinishOutput(out, error);
}

bool WriteOutputFile(const std::string& path, std::string_view text, std::string& error) {
    return WriteOutputFile(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
}

bool WriteOutputFileIn(int dir_fd, const std::string& name, const std::string& shown,
                       std::span<const uint8_t> bytes, std::string& error) {
    OutputFile out;
    if (!OpenOutputIn(dir_fd, name, shown, out, error)) return false;
    WriteOutput(out, bytes);
    return FinishOutput(out, error);
}

int OpenOutputFolderIn(int dir_fd, const std::string& name, const std::string& shown, std::string& error) {
    // An existing entry is accepted here whatever it is; the open below decides whether it is a
    // real folder.
    if (mkdirat(dir_fd, name.c_str(), 0777) != 0 && errno != EEXIST) {
        error = Why(shown, errno);
        return -1;
    }
    const int fd = openat(dir_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        error = errno == ELOOP || errno == ENOTDIR
                    ? shown + ": is not a folder of its own (a link or a file); nothing is written into it"
                    : Why(shown, errno);
    }
    return fd;
}

int OpenOutputFolder(const std::string& path, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // If creating the folders failed too, that error is shown, being nearer to the cause than the
    // open's.
    if (fd < 0) error = Why(path, ec ? ec.value() : errno);
    return fd;
}
