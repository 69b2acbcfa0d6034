// DOS file services, sandboxed in the program's directory: plain names only, and a created file
// replaces the old one only when it is closed.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "machine/machine_state.h"

namespace {

// DOS error codes, returned negated.
constexpr DosHandle kFileNotFound = -2;
constexpr DosHandle kTooManyFiles = -4;
constexpr DosHandle kAccessDenied = -5;
constexpr DosHandle kFirstHandle = 5;  // 0-4 are the standard devices

// Keeps names inside the program's directory: no separators, no drive colon, and no ".." even in
// the middle, so "A..B" fails too. A NUL is refused because it would cut the path short when it is
// passed on as a C string.
bool SafeName(std::string_view name) {
    if (name.empty() || name.size() > 255) return false;
    if (name.find("..") != std::string_view::npos) return false;
    for (char c : name) {
        if (c == '/' || c == '\\' || c == ':' || c == '\0') return false;
    }
    return true;
}

// Only joins the strings; callers check the name with SafeName first.
std::string PathIn(const Machine& m, std::string_view name) {
    return m.dos.dir + "/" + std::string(name);
}

// DOS names do not care about case: an existing file of another case is the same file.
std::string ExistingPath(const Machine& m, std::string_view name) {
    std::string exact = PathIn(m, name);
    // The exact spelling wins and saves the directory scan.
    if (access(exact.c_str(), F_OK) == 0) return exact;
    std::string found;
    if (DIR* dir = opendir(m.dos.dir.c_str())) {
        std::string wanted(name);
        while (dirent* entry = readdir(dir)) {
            // If several names differ only in case, the first one readdir returns is taken. With
            // no match, or a directory that can't be opened, the result stays empty.
            if (strcasecmp(entry->d_name, wanted.c_str()) == 0) {
                found = PathIn(m, entry->d_name);
                break;
            }
        }
        closedir(dir);
    }
    return found;
}

// Returns the lowest free handle without reserving it: the slot is taken only when the caller sets
// `open`, so a failed open or create leaves it free.
DosHandle FreeSlot(const Machine& m) {
    for (size_t i = kFirstHandle; i < m.dos.files.size(); ++i) {
        if (!m.dos.files[i].open) return static_cast<DosHandle>(i);
    }
    return kTooManyFiles;
}

// Gives null for negative error codes, the standard device handles, numbers past the table and
// closed slots, so the services can pass on whatever handle they were given.
pc::DosFile* FileOf(Machine& m, DosHandle h) {
    if (h < kFirstHandle || static_cast<size_t>(h) >= m.dos.files.size()) return nullptr;
    pc::DosFile& file = m.dos.files[static_cast<size_t>(h)];
    return file.open ? &file : nullptr;
}

// Ends a file's use. One from DosCreate has a temp_path and is renamed over its target on commit
// or deleted otherwise; one from DosOpen has none and is just closed.
bool CloseFile(pc::DosFile& file, bool commit) {
    // Closing comes before the rename, so an error reported by close drops the temporary file and
    // leaves the old one in place.
    bool ok = close(file.fd) == 0;
    if (!file.temp_path.empty()) {
        if (commit && ok) {
            ok = std::rename(file.temp_path.c_str(), file.path.c_str()) == 0;
        }
        if (!commit || !ok) unlink(file.temp_path.c_str());
    }
    // The slot is freed even on failure, so the handle can't be closed twice.
    file = pc::DosFile{};
    return ok;
}

}  // namespace

namespace pc {

// With `commit` false, files still being created vanish, but writes made through DosOpen are
// already in the real file and stay.
void CloseAllFiles(Machine& m, bool commit) {
    for (DosFile& file : m.dos.files) {
        if (file.open) CloseFile(file, commit);
    }
}

}  // namespace pc

DosHandle DosOpen(Machine& m, std::string_view name, DosOpenMode mode) {
    pc::EnterWorkCall(m);
    pc::LogCall(m, "dos/open", static_cast<uint32_t>(mode));
    if (!SafeName(name)) return kFileNotFound;
    std::string path = ExistingPath(m, name);
    if (path.empty()) return kFileNotFound;
    // Taken before the host file is opened, so a full table leaves no descriptor to close.
    DosHandle h = FreeSlot(m);
    if (h < 0) return h;
    // No mode creates or truncates; a new file comes only from DosCreate.
    int flags = mode == DosOpenMode::Read ? O_RDONLY : mode == DosOpenMode::Write ? O_WRONLY : O_RDWR;
    int fd = open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? kFileNotFound : kAccessDenied;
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
    std::string path = ExistingPath(m, name);
    // An existing file keeps its own spelling, so the rename replaces it instead of adding a
    // second name that differs only in case.
    if (path.empty()) path = PathIn(m, name);
    // The temporary file sits in the target's directory because rename can't cross file systems.
    // mkstemp writes the real name over the X's in place.
    std::string temp = m.dos.dir + "/.tn-create-XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) return kAccessDenied;
    // mkstemp makes the file readable by its owner alone; this gives it ordinary file permissions.
    fchmod(fd, 0644);
    pc::DosFile& file = m.dos.files[static_cast<size_t>(h)];
    file.open = true;
    file.fd = fd;
    file.readable = file.writable = true;
    file.path = path;
    file.temp_path = temp;
    return h;
}

// Loops until the buffer is full or the file ends, so a short count means end of file and 0 means
// nothing was left. An error gives -1 even after some bytes were read.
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

int32_t DosWrite(Machine& m, DosHandle h, std::span<const uint8_t> bytes) {
    pc::EnterWorkCall(m);
    pc::LogCall(m, "dos/write", static_cast<uint32_t>(h), static_cast<uint32_t>(bytes.size()));
    pc::DosFile* file = FileOf(m, h);
    if (!file || !file->writable) return -1;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(file->fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // Bytes written before the failure stay in the file, and its position has moved past them.
        if (n <= 0) return -1;
        done += static_cast<size_t>(n);
    }
    return static_cast<int32_t>(done);
}

// The offset counts from the start of the file. lseek accepts one past the end, so the result does
// not show that data exists there.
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
    // The size is found by seeking to the end; the old position is then restored so the next read
    // or write carries on where it was.
    off_t end = lseek(file->fd, 0, SEEK_END);
    if (here < 0 || end < 0 || lseek(file->fd, here, SEEK_SET) < 0) return -1;
    return end > INT32_MAX ? INT32_MAX : static_cast<int32_t>(end);
}

bool DosClose(Machine& m, DosHandle h) {
    pc::EnterWorkCall(m);
    pc::LogCall(m, "dos/close", static_cast<uint32_t>(h));
    pc::DosFile* file = FileOf(m, h);
    if (!file) return false;
    // A false result can mean that the close or the rename failed; the handle is free all the
    // same.
    return CloseFile(*file, true);
}
