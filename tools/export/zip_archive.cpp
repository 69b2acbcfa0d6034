/*
 * Builds a ZIP file in a byte vector. WriteZip makes one pass over the entries: each gets a local
 * header and its data in `zip`, and a matching central header in `directory`, which is appended
 * with an end record once the entries are done. On false, `zip` may hold a partial archive and
 * must not be used.
 */
#include "tools/export/zip_archive.h"

#include <zlib.h>

#include <limits>

namespace {

// 1 January 1996, 00:00, in the DOS form of the headers.
constexpr uint16_t kDosTime = 0;
// The years since 1980 start at bit 9, the month at bit 5 and the day at bit 0, which makes 2021h
// here.
constexpr uint16_t kDosDate = (1996 - 1980) << 9 | 1 << 5 | 1;
constexpr uint16_t kDeflated = 8;
constexpr uint16_t kVersion = 20;  // 2.0: deflate

// The low byte goes first: 04034B50h comes out as 50h 4Bh 03h 04h, the "PK" mark of an entry.
void Put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The negative window size asks for raw deflate data, without zlib's own header and checksum, as
// ZIP requires. The buffer has the size deflateBound gives, so a single call with Z_FINISH can
// complete.
bool Deflate(std::span<const uint8_t> data, std::vector<uint8_t>& out) {
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    out.resize(deflateBound(&z, static_cast<uLong>(data.size())));
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return result == Z_STREAM_END;
}

}  // namespace

bool WriteZip(const std::vector<ZipEntry>& entries, std::vector<uint8_t>& zip, std::string& error) {
    // FFFFFFFFh itself is refused too, because in ZIP it stands for a size kept in an extension.
    constexpr uint64_t kLimit = std::numeric_limits<uint32_t>::max();
    zip.clear();
    std::vector<uint8_t> directory;
    for (const ZipEntry& entry : entries) {
        if (entry.data.size() >= kLimit || entry.name.size() > 0xFFFF) {
            error = entry.name + " is too large for the archive";
            return false;
        }
        std::vector<uint8_t> packed;
        const bool stored = entry.stored || entry.data.empty();
        if (!stored && !Deflate(entry.data, packed)) {
            error = entry.name + " cannot be compressed";
            return false;
        }
        const std::span<const uint8_t> body = stored ? std::span<const uint8_t>(entry.data) : packed;
        // The checksum covers the original bytes, for a deflated entry as well.
        const uint32_t crc = static_cast<uint32_t>(
            crc32(0, entry.data.data(), static_cast<uInt>(entry.data.size())));
        const uint64_t offset = zip.size();
        if (offset + 30 + entry.name.size() + body.size() >= kLimit) {
            error = "the archive would pass 4 GB";
            return false;
        }
        // One writer for both headers keeps their shared fields equal; the central one adds a
        // second version, the comment and attribute fields, and the offset of the local header.
        const auto header = [&](std::vector<uint8_t>& out, bool central) {
            Put(out, central ? 0x02014B50 : 0x04034B50, 4);
            if (central) Put(out, kVersion, 2);
            Put(out, kVersion, 2);
            Put(out, 0, 2);  // flags: sizes known before the data
            Put(out, stored ? 0 : kDeflated, 2);
            Put(out, kDosTime, 2);
            Put(out, kDosDate, 2);
            Put(out, crc, 4);
            Put(out, static_cast<uint32_t>(body.size()), 4);
            Put(out, static_cast<uint32_t>(entry.data.size()), 4);
            Put(out, static_cast<uint32_t>(entry.name.size()), 2);
            Put(out, 0, 2);  // no extra field
            if (central) {
                Put(out, 0, 2);  // comment
                Put(out, 0, 2);  // disk
                Put(out, 0, 2);  // internal attributes
                Put(out, 0, 4);  // external attributes
                Put(out, static_cast<uint32_t>(offset), 4);
            }
            out.insert(out.end(), entry.name.begin(), entry.name.end());
        };
        header(zip, false);
        zip.insert(zip.end(), body.begin(), body.end());
        header(directory, true);
    }
    if (entries.size() > 0xFFFF || zip.size() + directory.size() >= kLimit) {
        error = "the archive holds too much";
        return false;
    }
    // Noted before the directory is appended, since the end record must tell where it starts.
    const auto directory_offset = static_cast<uint32_t>(zip.size());
    zip.insert(zip.end(), directory.begin(), directory.end());
    Put(zip, 0x06054B50, 4);
    Put(zip, 0, 2), Put(zip, 0, 2);
    Put(zip, static_cast<uint32_t>(entries.size()), 2), Put(zip, static_cast<uint32_t>(entries.size()), 2);
    Put(zip, static_cast<uint32_t>(directory.size()), 4);
    Put(zip, directory_offset, 4);
    Put(zip, 0, 2);
    return true;
}
