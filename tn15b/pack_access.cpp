/*
 * Finds pack members by name, opens the pack at their data and reads them. A failure ends the
 * program, so callers need no error handling of their own. OpenMemberFile passes the open file to
 * its caller, who has to close it.
 */
#include "tn15b/pack_access.h"

#include <algorithm>
#include <string>

namespace tn15b {

namespace {

constexpr int kDiskReadError = 100;

}  // namespace

uint16_t FindMemberOrEnd(Tn15bState& s, std::string_view name) {
    const uint16_t entry = FindPackMember(s.pack, name);
    // Entry 0 means not found, so a number that is returned can index s.pack.entries.
    if (entry == 0) Halt(s.m, 0, "missing pack member " + std::string(name));
    return entry;
}

DosHandle OpenMemberFile(Tn15bState& s, uint16_t entry) {
    const DosHandle file = DosOpen(s.m, kPackFileName);
    if (file < 0) RunTimeIoError(s, "TN15.DAT cannot be opened");
    if (DosSeek(s.m, file, static_cast<int32_t>(s.pack.entries[entry].offset)) < 0) {
        DosClose(s.m, file);
        RunTimeIoError(s, "TN15.DAT cannot be positioned");
    }
    return file;
}

void ReadWholeMember(Tn15bState& s, std::string_view name, std::span<uint8_t> buffer) {
    const uint16_t entry = FindMemberOrEnd(s, name);
    const DosHandle file = OpenMemberFile(s, entry);
    std::fill(buffer.begin(), buffer.end(), 0);
    const uint32_t size_bytes = s.pack.entries[entry].size_bytes;  // a copy: the entry is packed
    const uint32_t wanted = std::min(static_cast<uint32_t>(buffer.size()), size_bytes);
    const int32_t got = DosRead(s.m, file, buffer.first(wanted));
    // Closed before the count is checked, because RunTimeIoError does not return.
    DosClose(s.m, file);
    if (got != static_cast<int32_t>(wanted)) RunTimeIoError(s, "TN15.DAT cannot be read");
}

void RunTimeIoError(Tn15bState& s, std::string_view what) {
    Halt(s.m, kDiskReadError, "Runtime error 100 (disk read error): " + std::string(what));
}

}  // namespace tn15b
