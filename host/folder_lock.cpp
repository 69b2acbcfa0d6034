/*
 * Takes a folder's lock by opening its hidden file and putting a non-blocking exclusive flock on
 * it. The open descriptor in FolderLock carries the lock, so the lock lasts until the destructor
 * closes it.
 */
#include "host/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

FolderLock::~FolderLock() {
    if (fd >= 0) close(fd);
}

std::string FolderLockName(std::string_view program) { return "." + std::string(program) + ".lock"; }

FolderLockResult LockFolder(const std::string& dir, std::string_view program, FolderLock& lock) {
    const std::string path = dir + "/" + FolderLockName(program);
    // Never through a link, never blocking on something that is no file.
    lock.fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    // A file that exists but may only be read still serves: flock needs no write access.
    if (lock.fd < 0) lock.fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (lock.fd < 0) return FolderLockResult::Unavailable;
    int locked;
    do locked = flock(lock.fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked == 0) return FolderLockResult::Taken;
    // Read before close, which may overwrite errno.
    const bool held = errno == EWOULDBLOCK;
    close(lock.fd);
    lock.fd = -1;
    return held ? FolderLockResult::InUse : FolderLockResult::Unavailable;
}
