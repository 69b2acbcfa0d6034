// DOS file services, sandboxed in the program's directory: plain names only, only regular files,
// and a created file replaces the old one only when all of it has reached the disk.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <cstring>

#include "machine/machine_state.h"

namespace {

// DOS error codes, returned negated.
constexpr DosHandle kFileNotFound = -2;
constexpr DosHandle kTooManyFiles = -4;
constexpr DosHandle kAccessDenied = -5;
constexpr DosHandle kFirstHandle = 5;  // 0-4 are the standard devices

bool SafeName(std::string_view name) {
    if (name.empty() || name.size() > 255) return false;
    if (name.find("..") != std::string_view::npos) return false;
    for (char c : name) {
        if (c == '/' || c == '\\' || c == ':' || c == '\0') return false;
    }
    return true;
}

std::string PathIn(const Machine& m, std::string_view name) {
    return m.dos.dir + "/" + std::string(name);
}

// DOS names do not care about case: an existing file of another case is the same file.
std::string ExistingPath(const Machine& m, std::string_view name) {
    std::string exact = PathIn(m, name);
    if (access(exact.c_str(), F_OK) == 0) return exact;
    std::string found;
    if (DIR* dir = opendir(m.dos.dir.c_str())) {
        std::string wanted(name);
        while (dirent* entry = readdir(dir)) {
            if (strcasecmp(entry->d_name, wanted.c_str()) == 0) {
                found = PathIn(m, entry->d_name);
                break;
            }
        }
        closedir(dir);
    }
    return found;
}

DosHandle FreeSlot(const Machine& m) {
    for (size_t i = kFirstHandle; i < m.dos.files.size(); ++i) {
        if (!m.dos.files[i].open) return static_cast<DosHandle>(i);
    }
    return kTooManyFiles;
}

pc::DosFile* FileOf(Machine& m, DosHandle h) {
    if (h < kFirstHandle || static_cast<size_t>(h) >= m.dos.files.size()) return nullptr;
    pc::DosFile& file = m.dos.files[static_cast<size_t>(h)];
    return file.open ? &file : nullptr;
}

// The host names every file the program meant to write but could not, once the program ends.
void NoteUnsaved(Machine& m, const std::string& path, const std::string& why, bool old_kept) {
    std::string line = path + " could not be saved (" + why + ")";
    if (old_kept) line += "; the old file is kept";
    if (std::find(m.dos.unsaved.begin(), m.dos.unsaved.end(), line) == m.dos.unsaved.end())
        m.dos.unsaved.push_back(line);
}

bool Listed(const std::vector<std::string>& list, const std::string& entry) {
    return std::find(list.begin(), list.end(), entry) != list.end();
}

// A file that is there but may not be read (another owner, mode 0600) is no missing file: the
// program goes on without it as with a missing one, but what it writes back never replaces it.
void NoteUnreadable(Machine& m, const std::string& path, int why) {
    if (Listed(m.dos.unreadable, path)) return;
    m.dos.unreadable.push_back(path);
    m.dos.unsaved.push_back(path + " cannot be read (" + std::strerror(why) +
                            "): the program went on without it and left it as it is");
}

bool KeptName(const Machine& m, std::string_view name) {
    const std::string wanted(name);
    return std::any_of(m.dos.kept_names.begin(), m.dos.kept_names.end(),
                       [&](const std::string& kept) { return strcasecmp(kept.c_str(), wanted.c_str()) == 0; });
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A temporary file of our own, created exclusively (never through a link) with the mode the
// umask gives a new file. Its writer holds a lock on it until it is renamed or removed: that is
// how a later start tells it from one left behind by a killed run.
int CreateTemporary(const Machine& m, std::string& path) {
    static std::atomic<uint32_t> serial{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = m.dos.dir + "/" + pc::kTemporaryPrefix + std::to_string(getpid()) + "-" +
               std::to_string(serial.fetch_add(1));
        int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return -1;
        int locked;
        do locked = flock(fd, LOCK_EX);
        while (locked != 0 && errno == EINTR);
        // Where the file system has no locks the file is simply used unlocked.
        if (locked != 0) return fd;
        // A start-up's cleanup may have taken the file between its creation and the lock.
        struct stat opened {}, named {};
        if (fstat(fd, &opened) == 0 && lstat(path.c_str(), &named) == 0 && SameFile(opened, named)) return fd;
        close(fd);
    }
    errno = EEXIST;
    return -1;
}

void SyncDirectory(const Machine& m) {
    int fd = open(m.dos.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// A created file replaces the old one only when every byte was written and reached the disk; the
// temporary is renamed while still locked, and the directory synced after, so neither a
// crash nor a power cut leaves an empty or cut file under the old name.
bool CloseFile(Machine& m, pc::DosFile& file, bool commit) {
    int error = file.error;
    if (!file.temp_path.empty() && commit && error == 0) {
        if (m.dos.flush && fsync(file.fd) != 0) {
            error = errno;
        } else if (std::rename(file.temp_path.c_str(), file.path.c_str()) != 0) {
            error = errno;
        } else if (m.dos.flush) {
            SyncDirectory(m);
        }
    }
    if (close(file.fd) != 0 && error == 0 && file.temp_path.empty()) error = errno;
    const bool discarded = !file.temp_path.empty() && (!commit || error != 0);
    if (discarded) unlink(file.temp_path.c_str());
    // The disk takes back what is gone: a discarded file's bytes, or the old file a new one replaced.
    if (!file.temp_path.empty() && m.dos.disk_free != UINT64_MAX) {
        const uint64_t freed = discarded ? file.written_bytes : file.old_bytes;
        m.dos.disk_free = freed > UINT64_MAX - 1 - m.dos.disk_free ? UINT64_MAX - 1 : m.dos.disk_free + freed;
    }
    if (error != 0 && commit && file.writable) NoteUnsaved(m, file.path, std::strerror(error), file.replaces);
    file = pc::DosFile{};
    return error == 0;
}

}  // namespace

namespace pc {

// A created file that the leave request left open was being written when the program was
// unwound: the old file stays. One the program closed itself afterwards was finished by it.
void CloseAllFiles(Machine& m, bool commit) {
    for (DosFile& file : m.dos.files) {
        if (!file.open) continue;
        if (commit && file.abandoned && !file.temp_path.empty()) {
            NoteUnsaved(m, file.path, "the program was asked to leave while writing it", file.replaces);
            CloseFile(m, file, false);
        } else {
            CloseFile(m, file, commit);
        }
    }
}

void AbandonOpenFiles(Machine& m) {
    for (DosFile& file : m.dos.files) file.abandoned = file.open;
}

// Temporary files that no running writer holds are what a killed run left behind.
void RemoveStaleTemporaries(Machine& m) {
    DIR* dir = opendir(m.dos.dir.c_str());
    if (!dir) return;
    const int dir_fd = dirfd(dir);
    while (dirent* entry = readdir(dir)) {
        if (std::strncmp(entry->d_name, kTemporaryPrefix, std::strlen(kTemporaryPrefix)) != 0) continue;
        int fd = openat(dir_fd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat opened {}, named {};
        if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            fstatat(dir_fd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(opened, named)) {
            unlinkat(dir_fd, entry->d_name, 0);
        }
        close(fd);
    }
    closedir(dir);
}

}  // namespace pc

std::string DosCurrentDirectory(Machine& m) {
    pc::EnterWorkCall(m);
    pc::LogCall(m, "dos/47", 0);
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::absolute(m.config.dir, ec);
    std::string text = (ec ? std::filesystem::path(m.config.dir) : folder.lexically_normal()).string();
    if (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

DosHandle DosOpen(Machine& m, std::string_view name, DosOpenMode mode) {
    pc::EnterWorkCall(m);
    pc::LogCall(m, "dos/open", static_cast<uint32_t>(mode));
    if (!SafeName(name)) return kFileNotFound;
    std::string path = ExistingPath(m, name);
    if (path.empty()) return kFileNotFound;
    DosHandle h = FreeSlot(m);
    if (h < 0) return h;
    // A FIFO, a device or a folder under the name is no file to the program: such a thing is
    // never opened where the name shows it, and never waited for where it appears in between.
    struct stat named {};
    if (stat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return kFileNotFound;
    int flags = mode == DosOpenMode::Read ? O_RDONLY : mode == DosOpenMode::Write ? O_WRONLY : O_RDWR;
    int fd = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && (errno == EACCES || errno == EPERM) && mode == DosOpenMode::Read) NoteUnreadable(m, path, errno);
    if (fd < 0) return errno == ENOENT || errno == ENXIO ? kFileNotFound : kAccessDenied;
    struct stat opened {};
    if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        close(fd);
        return kFileNotFound;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    pc::DosFile& file = m.dos.files[static_cast<size_t>(h)];
    file.open = true;
    file.fd = fd;
    file.readable = mode != DosOpenMode::Write;
    file.writable = mode != DosOpenMode::Read;
    file.path = path;
    return h;
}

DosHandle DosCreate(Machine& m, std::string_view name) {
    pc::EnterWorkCall(m);
    pc::LogCall(m, "dos/create");
    if (!SafeName(name)) return kFileNotFound;
    DosHandle h = FreeSlot(m);
    if (h < 0) return h;
    // Refused without a line: the host has said why (another instance writes these).
    if (KeptName(m, name)) return kAccessDenied;
    std::string path = ExistingPath(m, name);
    if (path.empty()) path = PathIn(m, name);
    if (Listed(m.dos.unreadable, path)) return kAccessDenied;
    struct stat old {};
    const bool replaces = stat(path.c_str(), &old) == 0;
    if (replaces && !S_ISREG(old.st_mode)) {
        NoteUnsaved(m, path, "not a regular file", false);
        return kAccessDenied;
    }
    std::string temp;
    int fd = CreateTemporary(m, temp);
    if (fd < 0) {
        NoteUnsaved(m, path, std::strerror(errno), replaces);
        return kAccessDenied;
    }
    // The new file keeps the old one's permissions (a private file stays private); a new name
    // gets what the umask gives it.
    if (replaces) fchmod(fd, old.st_mode & 07777);
    pc::DosFile& file = m.dos.files[static_cast<size_t>(h)];
    file.open = true;
    file.fd = fd;
    file.readable = file.writable = true;
    file.replaces = replaces;
    file.old_bytes = replaces ? static_cast<uint64_t>(old.st_size) : 0;
    file.path = path;
    file.temp_path = temp;
    return h;
}

int32_t DosRead(Machine& m, DosHandle h, std::span<uint8_t> buffer) {
    pc::EnterWorkCall(m);
    pc::LogCall(m, "dos/read", static_cast<uint32_t>(h), static_cast<uint32_t>(buffer.size()));
    pc::DosFile* file = FileOf(m, h);
    if (!file || !file->readable) return -1;
    size_t done = 0;
    while (done < buffer.size()) {
        ssize_t n = read(file->fd, buffer.data() + done, buffer.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<int32_t>(done);
}

// A disk that fills up takes what fits and reports the rest unwritten, as DOS does: a short
// count, no error. The file is then spoilt: it will not replace the old one.
int32_t DosWrite(Machine& m, DosHandle h, std::span<const uint8_t> bytes) {
    pc::EnterWorkCall(m);
    pc::LogCall(m, "dos/write", static_cast<uint32_t>(h), static_cast<uint32_t>(bytes.size()));
    pc::DosFile* file = FileOf(m, h);
    if (!file || !file->writable) return -1;
    if (file->error != 0) return 0;
    const size_t room = static_cast<size_t>(std::min<uint64_t>(bytes.size(), m.dos.disk_free));
    size_t done = 0;
    while (done < room) {
        ssize_t n = write(file->fd, bytes.data() + done, room - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            file->error = n < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (done < bytes.size() && file->error == 0) file->error = ENOSPC;
    if (m.dos.disk_free != UINT64_MAX) m.dos.disk_free -= done;
    file->written_bytes += done;
    return static_cast<int32_t>(done);
}

int32_t DosSeek(Machine& m, DosHandle h, int32_t offset) {
    pc::EnterWorkCall(m);
    pc::LogCall(m, "dos/seek", static_cast<uint32_t>(h), static_cast<uint32_t>(offset));
    pc::DosFile* file = FileOf(m, h);
    if (!file || offset < 0) return -1;
    off_t at = lseek(file->fd, offset, SEEK_SET);
    return at < 0 ? -1 : static_cast<int32_t>(at);
}

int32_t DosFileSize(Machine& m, DosHandle h) {
    pc::EnterWorkCall(m);
    pc::LogCall(m, "dos/size", static_cast<uint32_t>(h));
    pc::DosFile* file = FileOf(m, h);
    if (!file) return -1;
    off_t here = lseek(file->fd, 0, SEEK_CUR);
    off_t end = lseek(file->fd, 0, SEEK_END);
    if (here < 0 || end < 0 || lseek(file->fd, here, SEEK_SET) < 0) return -1;
    return end > INT32_MAX ? INT32_MAX : static_cast<int32_t>(end);
}

bool DosClose(Machine& m, DosHandle h) {
    pc::EnterWorkCall(m);
    pc::LogCall(m, "dos/close", static_cast<uint32_t>(h));
    pc::DosFile* file = FileOf(m, h);
    if (!file) return false;
    return CloseFile(m, *file, true);
}
