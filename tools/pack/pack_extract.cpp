/*
 * Unpacks a pack into a folder: the bytes of each member as stored, a readable copy where one can
 * be made, and a manifest written last. ExtractPack walks the directory, gets each member through
 * the reader and has MemberFileName choose the name that both the raw file and its readable copy
 * build on. Writes go through the descriptors kept in Folders, which Sub opens on demand. The
 * first failed read or write ends the run; files written by then stay, but this run's manifest is
 * not written.
 */
#include "tools/pack/pack_extract.h"

#include <unistd.h>

#include <algorithm>
#include <array>

#include "host/output/output_file.h"

#include "pack/pcx.h"
#include "tools/text/cwi.h"
#include "tools/pack/manifest.h"
#include "tools/pack/member_checks.h"
#include "tools/pack/pack_build.h"
#include "tools/pictures/png_io.h"

namespace {

// Slash, backslash, colon and space are not in the set, so a name made of these characters alone
// cannot spell a path into another folder.
bool IsPlainNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.' || c == '!' || c == '$' || c == '%' || c == '&' || c == '(' ||
           c == ')' || c == '@' || c == '^' || c == '{' || c == '}' || c == '~';
}

// Only A to Z change, whatever the locale; bytes above 127 pass through as they are.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return out;
}

std::span<const uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The output folder and its subfolders, each opened once without following a link, so that every
// file lands inside the folder named, whatever links are planted in it.
struct Folders {
    std::filesystem::path top;
    int top_fd = -1;
    std::array<int, 4> sub{-1, -1, -1, -1};  // members, text, png, tunes
    ~Folders() {
        for (int fd : sub)
            if (fd >= 0) close(fd);
        if (top_fd >= 0) close(top_fd);
    }
};
// One index serves this table, Subfolder and Folders::sub, so all three must keep the same order.
// A longer `sub` also needs another -1 in its initializer: an element left out would be 0, and the
// destructor would close descriptor 0.
constexpr std::array<const char*, 4> kSubfolders = {"members", "text", "png", "tunes"};
enum Subfolder : std::size_t { kMembers, kText, kPng, kTunes };

// The descriptor is kept after the first call, so text, png and tunes are opened only once a
// member needs them. Folders still owns what is returned; callers must not close it.
int Sub(Folders& folders, Subfolder which, std::string& error) {
    int& fd = folders.sub[which];
    if (fd < 0) fd = OpenOutputFolderIn(folders.top_fd, kSubfolders[which], (folders.top / kSubfolders[which]).string(), error);
    return fd;
}

bool WriteIn(Folders& folders, Subfolder which, const std::string& name, std::span<const uint8_t> bytes,
             std::string& error) {
    const int fd = Sub(folders, which, error);
    return fd >= 0 &&
           WriteOutputFileIn(fd, name, (folders.top / kSubfolders[which] / name).string(), bytes, error);
}

}  // namespace

// `used` holds lower-case names and must be the same vector for the whole extraction. Entry 7
// named "A.B" becomes entry7.bin when "a.b" is taken, then entry7-2.bin, then entry7-3.bin.
std::string MemberFileName(std::string_view name, uint16_t entry, std::vector<std::string>& used) {
    const bool plain = !name.empty() && name != "." && name != ".." &&
                       std::all_of(name.begin(), name.end(), IsPlainNameChar);
    const auto taken = [&used](const std::string& file) {
        return std::find(used.begin(), used.end(), Lower(file)) != used.end();
    };
    // A plain name that is taken, or a fallback that a member literally carries, gets a number
    // of its own: every member must land in a file of its own.
    const std::string fallback = "entry" + std::to_string(entry);
    std::string file = plain ? std::string(name) : fallback + ".bin";
    if (taken(file)) file = fallback + ".bin";
    for (int copy = 2; taken(file); ++copy) file = fallback + "-" + std::to_string(copy) + ".bin";
    used.push_back(Lower(file));
    return file;
}

bool ExtractPack(const PackDirectory& directory, const MemberReader& read,
                 const std::filesystem::path& folder, const MemberHooks& hooks, std::string& error) {
    Folders folders;
    folders.top = folder;
    folders.top_fd = OpenOutputFolder(folder.string(), error);
    if (folders.top_fd < 0 || Sub(folders, kMembers, error) < 0) return false;
    std::vector<std::string> used;
    std::string manifest = "# Extracted by tnpack: `tnpack build` of this folder makes the same pack.\n";
    std::vector<uint8_t> bytes;
    for (uint16_t i = 1; i <= directory.count; ++i) {
        const std::string name(AsView(directory.entries[i].name));
        if (!read(i, bytes, error)) return false;
        const std::string file = MemberFileName(name, i, used);
        if (!WriteIn(folders, kMembers, file, bytes, error)) return false;
        // Listed as Raw whatever its name suggests, so that the line points at the stored bytes
        // and not at a converted copy.
        manifest += FormatManifestLine({name, MemberKind::Raw, "members/" + file, 0}) + "\n";

        const MemberKind kind = KindByName(name);
        PcxImage picture;
        std::string ignored;
        if (kind == MemberKind::Article) {
            std::string text;
            for (const std::string& line : ArticleLines(bytes)) text += CwiToUtf8(line) + "\n";
            if (!WriteIn(folders, kText, file + ".txt", Bytes(text), error)) return false;
        } else if (DecodePcxImage(bytes, picture, ignored)) {
            IndexedImage image{picture.width, picture.height, std::move(picture.pixels),
                               picture.palette};
            std::vector<uint8_t> png;
            if (!EncodeIndexedPng(image, png, error) || !WriteIn(folders, kPng, file + ".png", png, error))
                return false;
        } else if (kind == MemberKind::Tune && hooks.tune_to_text) {
            std::string text;
            // A tune that cannot be turned into text is passed over, its raw file being written
            // already; only a failed write ends the extraction.
            if (hooks.tune_to_text(bytes, text, ignored) &&
                !WriteIn(folders, kTunes, file + ".txt", Bytes(text), error))
                return false;
        }
    }
    return WriteOutputFileIn(folders.top_fd, std::string(kManifestName), (folder / kManifestName).string(), Bytes(manifest),
                             error);
}

bool ExtractPack(const PackFile& pack, const std::filesystem::path& folder,
                 const MemberHooks& hooks, std::string& error) {
    return ExtractPack(pack.directory, MemberReaderOf(pack), folder, hooks, error);
}
