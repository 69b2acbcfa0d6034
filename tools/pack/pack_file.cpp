/*
 * Builds packs in memory and reads them back, either whole (PackFile) or member by member from an
 * open file (PackOnDisk). Both reading paths pass through DecodePackDirectory before any member is
 * handed out, and MemberReaderOf hides which of the two is behind a reader. Files are opened by
 * OpenRegularFile and read by ReadAt, which works at explicit offsets and so shares no file
 * position between calls. Entries are numbered from 1 when read, while WritePack takes its members
 * from index 0.
 */
#include "tools/pack/pack_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "host/output/output_file.h"

namespace {

// Lowest byte first: 0x00012345 is stored as 45 23 01 00. The vector is not grown, so `at + 3`
// must already lie inside it.
void PutLe32(std::vector<uint8_t>& out, std::size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

bool WritePack(const std::vector<PackMember>& members, std::vector<uint8_t>& pack,
               std::string& error) {
    pack.clear();
    if (members.size() > kMaxPackEntries) {
        error = std::to_string(members.size()) + " members, a pack holds at most " +
                std::to_string(kMaxPackEntries);
        return false;
    }
    // Summed in 64 bits so that the sizes cannot wrap before the comparison below. Both this and
    // the name check come before anything is laid out, so a refusal leaves `pack` empty.
    uint64_t total = kPackHeaderBytes + uint64_t{kPackEntryBytes} * members.size();
    for (const PackMember& member : members) {
        if (member.name.size() > kMaxMemberName) {
            error = "member name " + member.name + " is longer than 12";
            return false;
        }
        total += member.bytes.size();
    }
    if (total > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        error = "the pack would be larger than 2 GB";
        return false;
    }
    // The whole directory is reserved first, zero-filled, so that members can be appended behind
    // it while their entries are filled in. Name bytes beyond a short name's length stay zero.
    pack.assign(kPackHeaderBytes + kPackEntryBytes * members.size(), 0);
    std::copy(kPackSignature.begin(), kPackSignature.end(), pack.begin());
    // The count is stored masked, low byte at 15 and high byte at 16.
    const auto count = static_cast<uint16_t>(members.size() ^ CountMask);
    pack[15] = static_cast<uint8_t>(count);
    pack[16] = static_cast<uint8_t>(count >> 8);
    for (std::size_t i = 0; i < members.size(); ++i) {
        const PackMember& member = members[i];
        const std::size_t at = kPackHeaderBytes + kPackEntryBytes * i;
        const std::string stored = ScrambleText(member.name);
        // An entry is a length byte, up to 12 name bytes, the offset at 13 and the size at 17. A
        // 13th name byte would run into the offset, which is why longer names are refused above.
        pack[at] = static_cast<uint8_t>(stored.size());
        std::copy(stored.begin(), stored.end(), pack.begin() + at + 1);
        // The pack's present size is where this member will start, so this must come before the
        // insert. If the first member has 10 bytes, the second one's offset is 10 higher than the
        // first's.
        PutLe32(pack, at + 13, static_cast<uint32_t>(pack.size()));
        PutLe32(pack, at + 17, static_cast<uint32_t>(member.bytes.size()));
        pack.insert(pack.end(), member.bytes.begin(), member.bytes.end());
    }
    return true;
}

// On failure `pack` is emptied again, so no bytes remain beside a directory that was refused.
bool DecodePackFile(std::vector<uint8_t> bytes, PackFile& pack, std::string& error) {
    pack = {};
    pack.bytes = std::move(bytes);
    if (!DecodePackDirectory(pack.bytes, static_cast<int64_t>(pack.bytes.size()), pack.directory,
                             error)) {
        pack = {};
        return false;
    }
    return true;
}

namespace {

// Opens `file` for reading only when it is a regular file; a FIFO is not waited for.
int OpenRegularFile(const std::filesystem::path& file, uint64_t& size_bytes, std::string& error) {
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang here, before fstat could
    // tell what it is. The flag is taken off again once the file is known to be regular.
    const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open " + file.string() + ": " + std::strerror(errno);
        return -1;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = file.string() + (S_ISDIR(st.st_mode) ? ": is a folder" : ": is not a regular file");
        close(fd);
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    size_bytes = static_cast<uint64_t>(st.st_size);
    return fd;
}

// Reads up to `bytes.size()` bytes at `offset`; the count read.
size_t ReadAt(int fd, uint64_t offset, std::span<uint8_t> bytes) {
    size_t done = 0;
    // pread may return fewer bytes than asked or be interrupted, so it is repeated from where it
    // stopped. End of file and a real error both end the loop; callers notice either by the short
    // count.
    while (done < bytes.size()) {
        const ssize_t n = pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

}  // namespace

PackOnDisk::~PackOnDisk() {
    if (fd >= 0) close(fd);
}

bool ReadPackFile(const std::filesystem::path& file, PackFile& pack, std::string& error) {
    pack = {};
    PackOnDisk disk;
    // Checking the directory first means that memory for the whole file is asked for only once it
    // has proved to be a pack. DecodePackFile then decodes the directory again from the bytes
    // actually kept.
    if (!OpenPackOnDisk(file, disk, error)) return false;
    std::vector<uint8_t> bytes(static_cast<size_t>(disk.size_bytes));
    if (ReadAt(disk.fd, 0, bytes) != bytes.size()) {
        error = file.string() + ": cannot be read";
        return false;
    }
    if (!DecodePackFile(std::move(bytes), pack, error)) {
        error = file.string() + ": " + error;
        return false;
    }
    return true;
}

bool OpenPackOnDisk(const std::filesystem::path& path, PackOnDisk& pack, std::string& error) {
    pack.directory = {};
    // A PackOnDisk may be opened again; the earlier descriptor is closed here. When the directory
    // is refused further down, the new one stays open until the destructor or the next open.
    if (pack.fd >= 0) close(pack.fd);
    pack.fd = OpenRegularFile(path, pack.size_bytes, error);
    if (pack.fd < 0) return false;
    std::vector<uint8_t> first(static_cast<size_t>(std::min<uint64_t>(kMaxDirectoryBytes, pack.size_bytes)));
    first.resize(ReadAt(pack.fd, 0, first));
    // Only the start of the file is in memory, so the full size is passed along for judging where
    // members lie.
    if (!DecodePackDirectory(first, static_cast<int64_t>(pack.size_bytes), pack.directory, error)) {
        error = path.string() + ": " + error;
        return false;
    }
    return true;
}

bool ReadPackMember(PackOnDisk& pack, uint16_t entry, std::vector<uint8_t>& bytes, std::string& error) {
    bytes.clear();
    // Entry 0 is no member: numbering starts at 1 and runs up to and including `count`.
    if (entry == 0 || entry > pack.directory.count) {
        error = "there is no member " + std::to_string(entry);
        return false;
    }
    const PackEntry& e = pack.directory.entries[entry];
    // The directory was checked against the file's size; a file cut since then reads short.
    if (uint64_t{e.offset} + e.size_bytes > pack.size_bytes) {
        error = "member " + std::to_string(entry) + " lies beyond the end of the file";
        return false;
    }
    bytes.resize(e.size_bytes);
    if (ReadAt(pack.fd, e.offset, bytes) != bytes.size()) {
        bytes.clear();
        error = "member " + std::to_string(entry) + " cannot be read";
        return false;
    }
    return true;
}

// The view points into `pack.bytes` and ends with it. A number out of range gives an empty span,
// just as an empty member does.
std::span<const uint8_t> MemberBytes(const PackFile& pack, uint16_t entry) {
    if (entry == 0 || entry > pack.directory.count) return {};
    const PackEntry& e = pack.directory.entries[entry];
    return std::span(pack.bytes).subspan(e.offset, e.size_bytes);
}

// The reader holds a reference, so the pack must outlive it; the same goes for the overload below.
MemberReader MemberReaderOf(PackOnDisk& pack) {
    return [&pack](uint16_t entry, std::vector<uint8_t>& bytes, std::string& error) {
        return ReadPackMember(pack, entry, bytes, error);
    };
}

MemberReader MemberReaderOf(const PackFile& pack) {
    return [&pack](uint16_t entry, std::vector<uint8_t>& bytes, std::string&) {
        const std::span<const uint8_t> member = MemberBytes(pack, entry);
        bytes.assign(member.begin(), member.end());
        return true;
    };
}

bool ReadFileBytes(const std::filesystem::path& file, std::vector<uint8_t>& bytes,
                   std::string& error, uint64_t largest_bytes) {
    bytes.clear();
    uint64_t size_bytes = 0;
    const int fd = OpenRegularFile(file, size_bytes, error);
    if (fd < 0) return false;
    // Compared before the buffer is sized, so an oversized file costs no memory.
    if (size_bytes > largest_bytes) {
        close(fd);
        error = file.string() + " is " + std::to_string(size_bytes) + " bytes, more than the " +
                std::to_string(largest_bytes) + " it may have";
        return false;
    }
    bytes.resize(static_cast<size_t>(size_bytes));
    const size_t got = ReadAt(fd, 0, bytes);
    close(fd);
    if (got != bytes.size()) {
        bytes.clear();
        error = file.string() + ": cannot be read";
        return false;
    }
    return true;
}

bool WriteFileBytes(const std::filesystem::path& file, std::span<const uint8_t> bytes,
                    std::string& error) {
    return WriteOutputFile(file.string(), bytes, error);
}
