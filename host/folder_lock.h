// One writer per folder and edition: the first instance of an edition in a folder holds a lock
// (flock) on the hidden file ".<edition>.lock" there for as long as it runs; a second one finds it
// held and runs without writing back its settings and bookmarks, so neither loses the other's.
#pragma once

#include <string>
#include <string_view>

enum class FolderLockResult {
    Taken,        // this instance writes its settings
    InUse,        // another instance of the edition holds the folder
    Unavailable,  // no lock file can be made there (a read-only folder): nothing to guard
};

struct FolderLock {
    int fd = -1;
    FolderLock() = default;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();
};

// The lock file's name for the edition ("tn15" gives ".tn15.lock").
std::string FolderLockName(std::string_view program);
FolderLockResult LockFolder(const std::string& dir, std::string_view program, FolderLock& lock);
