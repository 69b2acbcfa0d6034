// Writing what a run or a tool makes (captures, recordings, logs, packs, unpacked members) to a
// path the user named. One rule for all of them:
// - a regular file, or nothing yet, under the path gets a new file written beside it under a
//   hidden name of its own, which replaces the old one only once all of it is written (a failed
//   write leaves the old file as it was);
// - anything else there (a device, a FIFO, a terminal) is written into as it is, as `cp` and shell
//   redirection do, and never replaced: so /dev/stdout, /dev/null and a pipe to a player work;
// - a symbolic link is followed: what it points at is written by the same rule and the link
//   stays; a link that points at nothing is refused (nothing is created through it).
// Files that a tool names itself inside a folder it made (OpenOutputIn) never follow a link.
#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct OutputFile {
    int fd = -1;
    int dir_fd = -1;           // the folder of `name` and `temporary`
    bool owns_dir = false;
    std::string shown;         // the path as messages name it
    std::string name;          // the final name inside dir_fd
    std::string temporary;     // inside dir_fd; empty when written in place
    bool replaces = false;     // a regular file of that name is there
    bool failed = false;       // a write went wrong: the output will not be finished

    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();
};

// False with "PATH: why" in `error`.
bool OpenOutput(const std::string& path, OutputFile& out, std::string& error);
// `name` is one plain name inside the folder `dir_fd`; a link under it is refused, not followed.
// `shown` is how messages name the file.
bool OpenOutputIn(int dir_fd, const std::string& name, const std::string& shown, OutputFile& out,
                  std::string& error);

// True when the output is a new regular file, which may be written at any offset.
inline bool OutputIsNewFile(const OutputFile& out) { return !out.temporary.empty(); }

bool WriteOutput(OutputFile& out, std::span<const uint8_t> bytes);
bool WriteOutput(OutputFile& out, std::string_view text);
// Only for a new file (OutputIsNewFile): writes at `offset` without moving the end.
bool WriteOutputAt(OutputFile& out, uint64_t offset, std::span<const uint8_t> bytes);

// Puts the new file in place of the old one, or closes what was written into. False with
// `error` set when any write failed or the file cannot be put in place; the old file then stays.
bool FinishOutput(OutputFile& out, std::string& error);
// Drops a new file unfinished (the old one stays); an output written into is closed.
void DiscardOutput(OutputFile& out);

// The whole output at once.
bool WriteOutputFile(const std::string& path, std::span<const uint8_t> bytes, std::string& error);
bool WriteOutputFile(const std::string& path, std::string_view text, std::string& error);
bool WriteOutputFileIn(int dir_fd, const std::string& name, const std::string& shown,
                       std::span<const uint8_t> bytes, std::string& error);

// A folder inside `dir_fd`, made when it is not there, opened without following a link: a link
// or anything but a folder under the name is refused. Returns the folder's descriptor, or -1
// with `error` set.
int OpenOutputFolderIn(int dir_fd, const std::string& name, const std::string& shown, std::string& error);
// The folder the user named (followed when it is a link), made with its parents when missing.
int OpenOutputFolder(const std::string& path, std::string& error);
