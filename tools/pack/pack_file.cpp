/*
 * Lays out a list of members as one pack image in memory, and reads packs back in two ways. One
 * way loads the whole file into a PackFile, whose members are then views of its bytes; the other
 * keeps the file open in a PackOnDisk and seeks to a member when it is wanted. Both leave the
 * directory to DecodePackDirectory and give it the size of the whole pack. Failures come back as
 * false with a text in `error`. The plain file helpers at the end serve the other tools too.
 */
#include "tools/pack/pack_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <system_error>

namespace {

// Lowest byte first, into space that must already exist: 0x1234 is stored as 34 12 00 00.
void PutLe32(std::vector<uint8_t>& out, std::size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

// Both limits and the total size are checked before anything is laid out, so a refusal leaves
// `pack` empty.
bool WritePack(const std::vector<PackMember>& members, std::vector<uint8_t>& pack,
               std::string& error) {
    pack.clear();
    if (members.size() > kMaxPackEntries) {
        error = std::to_string(members.size()) + " members, a pack holds at most " +
                std::to_string(kMaxPackEntries);
        return false;
    }
    // Summed in 64 bits, so that large members cannot wrap the total before it is compared with
    // the limit.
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
    // The zeros also serve as padding behind names shorter than 12 bytes.
    pack.assign(kPackHeaderBytes + kPackEntryBytes * members.size(), 0);
    std::copy(kPackSignature.begin(), kPackSignature.end(), pack.begin());
    const auto count = static_cast<uint16_t>(members.size() ^ CountMask);
    pack[15] = static_cast<uint8_t>(count);
    pack[16] = static_cast<uint8_t>(count >> 8);
    for (std::size_t i = 0; i < members.size(); ++i) {
        const PackMember& member = members[i];
        // Within an entry: the name's length at 0, the scrambled name from 1, the offset at 13 and
        // the size at 17.
        const std::size_t at = kPackHeaderBytes + kPackEntryBytes * i;
        const std::string stored = ScrambleText(member.name);
        pack[at] = static_cast<uint8_t>(stored.size());
        std::copy(stored.begin(), stored.end(), pack.begin() + at + 1);
        // The pack's present end is where this member will start, so the offset must be taken
        // before the insert below. An empty member gets the same offset as the one after it.
        PutLe32(pack, at + 13, static_cast<uint32_t>(pack.size()));
        PutLe32(pack, at + 17, static_cast<uint32_t>(member.bytes.size()));
        pack.insert(pack.end(), member.bytes.begin(), member.bytes.end());
    }
    return true;
}

// Takes over `bytes`; when the directory is refused, `pack` is left empty rather than half filled.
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

bool ReadPackFile(const std::filesystem::path& file, PackFile& pack, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(file, bytes, error)) return false;
    if (!DecodePackFile(std::move(bytes), pack, error)) {
        error = file.string() + ": " + error;
        return false;
    }
    return true;
}

bool OpenPackOnDisk(const std::filesystem::path& path, PackOnDisk& pack, std::string& error) {
    pack.directory = {};
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    pack.file.open(path, std::ios::binary);
    if (ec || !pack.file) {
        error = path.string() + ": cannot be opened";
        return false;
    }
    std::vector<uint8_t> first(kMaxDirectoryBytes);
    // A pack shorter than the largest directory ends this read early. gcount tells how much really
    // came, and the stream's fail state must be cleared or every later seek would fail.
    pack.file.read(reinterpret_cast<char*>(first.data()), static_cast<std::streamsize>(first.size()));
    first.resize(static_cast<std::size_t>(pack.file.gcount()));
    pack.file.clear();
    if (!DecodePackDirectory(first, static_cast<int64_t>(size), pack.directory, error)) {
        error = path.string() + ": " + error;
        return false;
    }
    return true;
}

// `entry` must be a number from 1 to the directory's count; it is used as an index directly. The
// stream's position is shared by all reads of this pack.
bool ReadPackMember(PackOnDisk& pack, uint16_t entry, std::vector<uint8_t>& bytes, std::string& error) {
    const PackEntry& e = pack.directory.entries[entry];
    bytes.resize(e.size_bytes);
    pack.file.seekg(e.offset);
    pack.file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!pack.file || pack.file.gcount() != static_cast<std::streamsize>(bytes.size())) {
        pack.file.clear();
        error = "member " + std::to_string(entry) + " cannot be read";
        return false;
    }
    return true;
}

// Entries count from 1, and 0 is what FindPackMember gives for an absent name, so that result can
// be passed in and yields an empty span. The view lasts only as long as `pack.bytes` stays
// unchanged.
std::span<const uint8_t> MemberBytes(const PackFile& pack, uint16_t entry) {
    if (entry == 0 || entry > pack.directory.count) return {};
    const PackEntry& e = pack.directory.entries[entry];
    return std::span(pack.bytes).subspan(e.offset, e.size_bytes);
}

bool ReadFileBytes(const std::filesystem::path& file, std::vector<uint8_t>& bytes,
                   std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be opened";
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = file.string() + ": cannot be read";
        return false;
    }
    return true;
}

bool WriteFileBytes(const std::filesystem::path& file, std::span<const uint8_t> bytes,
                    std::string& error) {
    // Set in advance, so each early return below already carries its message; only success clears
    // it.
    error = file.string() + ": cannot be written";
    // A hidden name of our own beside the file, created exclusively: never an existing file,
    // never through a planted link, never another member's name.
    std::string temporary = (file.parent_path() / ("." + file.filename().string() + ".XXXXXX")).string();
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return false;
    // mkostemp makes the file private; the written file follows the umask as any new file would.
    const mode_t mask = umask(0);
    // The umask can be read only by setting it, hence the 0 and the immediate restore. A mask of
    // 022 gives the file mode 0644.
    umask(mask);
    bool written = fchmod(fd, 0666 & ~mask) == 0;
    // write may take only part of the bytes, so the loop goes on from `done`. An interrupted call
    // is repeated; a result of 0 counts as failure, which keeps the loop from running forever.
    for (std::size_t done = 0; written && done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        written = n > 0;
        if (written) done += static_cast<std::size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    written = written && fsync(fd) == 0;
    // close comes first in the condition so that the descriptor is released even after a failed
    // write.
    written = close(fd) == 0 && written;
    if (!written || rename(temporary.c_str(), file.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    error.clear();
    return true;
}
