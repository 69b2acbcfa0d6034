// The pack directory as the programs decode it and as tnpack reads a whole pack: whatever the
// bytes, every member it accepts lies inside the file.
#include <algorithm>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "pack/pack.h"
#include "tools/pack/pack_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    PackDirectory dir;
    std::string why;
    // The decoder sees at most kMaxDirectoryBytes of the input but is told the full size, since
    // members may lie beyond the bytes it gets.
    const bool decoded = DecodePackDirectory(bytes.first(std::min<size_t>(size, kMaxDirectoryBytes)),
                                             static_cast<int64_t>(size), dir, why);
    if (decoded) {
        if (dir.count > kMaxPackEntries) fuzz::Finding("more entries than a pack holds");
        for (uint16_t i = 1; i <= dir.count; ++i) {
            const PackEntry& entry = dir.entries[i];
            // Widened before adding: in 32 bits an offset of 0xFFFFFFF0 and a size of 0x20 would
            // wrap to 0x10 and pass.
            if (uint64_t{entry.offset} + entry.size_bytes > size)
                fuzz::Finding("a member outside the file");
            if (entry.name.length > kMaxMemberName) fuzz::Finding("a name longer than 12");
            // A higher index is accepted, as a name may occur twice: with one name at 2 and 5,
            // finding 5 passes for both, finding 2 fails at 5.
            if (FindPackMember(dir, AsView(entry.name)) < i) fuzz::Finding("a name not found");
        }
    } else if (why.empty()) {
        fuzz::Finding("a refused pack without a reason");
    }

    PackFile pack;
    std::string error;
    // Compared for refused input too, so both decoders must accept and refuse the same bytes.
    if (DecodePackFile(std::vector<uint8_t>(bytes.begin(), bytes.end()), pack, error) != decoded)
        fuzz::Finding("tnpack and the programs disagree about a pack");
    if (decoded) {
        for (uint16_t i = 1; i <= pack.directory.count; ++i) {
            const std::span<const uint8_t> member = MemberBytes(pack, i);
            if (member.size() != pack.directory.entries[i].size_bytes)
                fuzz::Finding("a member's bytes are not its size");
        }
    }
    return 0;
}
