/*
 * Unpacks a pack into a folder from which it can be built again. ExtractPack writes each member's
 * bytes unchanged under a file name chosen by MemberFileName and adds a raw line for it to the
 * manifest. Articles, pictures and tunes also get a readable copy in folders of their own, which
 * the manifest does not mention. The manifest is written last, once all members are out.
 */
#include "tools/pack/pack_extract.h"

#include <algorithm>
#include <system_error>

#include "pack/pcx.h"
#include "tools/text/cwi.h"
#include "tools/pack/manifest.h"
#include "tools/pack/member_checks.h"
#include "tools/pack/pack_build.h"
#include "tools/pictures/png_io.h"

namespace {

// Path separators, colons, spaces and bytes beyond ASCII are left out, so a name made of these
// characters stays a single file name inside the folder.
bool IsPlainNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.' || c == '!' || c == '$' || c == '%' || c == '&' || c == '(' ||
           c == ')' || c == '@' || c == '^' || c == '{' || c == '}' || c == '~';
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return out;
}

bool WriteText(const std::filesystem::path& file, std::string_view text, std::string& error) {
    return WriteFileBytes(
        file, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
}

// A folder that already exists is not an error, so this can be called again for each file.
bool MakeFolder(const std::filesystem::path& folder, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) error = folder.string() + ": " + ec.message();
    return !ec;
}

}  // namespace

// Suppose entry 7 is "foo.pcx" after an earlier "FOO.PCX": it becomes "entry7.bin", or
// "entry7-2.bin" if that is taken as well. The caller must pass the same list for all members of a
// pack.
std::string MemberFileName(std::string_view name, uint16_t entry, std::vector<std::string>& used) {
    const bool plain = !name.empty() && name != "." && name != ".." &&
                       std::all_of(name.begin(), name.end(), IsPlainNameChar);
    // Compared in lower case, since on file systems that ignore case two such names would be one
    // file.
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

bool ExtractPack(const PackFile& pack, const std::filesystem::path& folder,
                 const MemberHooks& hooks, std::string& error) {
    const std::filesystem::path members = folder / "members";
    if (!MakeFolder(members, error)) return false;
    std::vector<std::string> used;
    std::string manifest = "# Extracted by tnpack: `tnpack build` of this folder makes the same pack.\n";
    for (uint16_t i = 1; i <= pack.directory.count; ++i) {
        const std::string name(AsView(pack.directory.entries[i].name));
        const std::span<const uint8_t> bytes = MemberBytes(pack, i);
        const std::string file = MemberFileName(name, i, used);
        if (!WriteFileBytes(members / file, bytes, error)) return false;
        // Raw whatever the name suggests: the build then copies the bytes, and it accepts a
        // repeated name only between raw entries.
        manifest += FormatManifestLine({name, MemberKind::Raw, "members/" + file, 0}) + "\n";

        const MemberKind kind = KindByName(name);
        PcxImage picture;
        // Takes messages from conversions that are allowed to fail; the member itself is already
        // saved.
        std::string ignored;
        if (kind == MemberKind::Article) {
            std::string text;
            for (const std::string& line : ArticleLines(bytes)) text += CwiToUtf8(line) + "\n";
            // The suffix follows the whole file name, extension included, so the readable copies
            // stay as distinct as the members.
            if (!MakeFolder(folder / "text", error) ||
                !WriteText(folder / "text" / (file + ".txt"), text, error))
                return false;
        } else if (DecodePcxImage(bytes, picture, ignored)) {
            IndexedImage image{picture.width, picture.height, std::move(picture.pixels),
                               picture.palette};
            // Made on demand: without a decodable picture there is no png folder.
            if (!MakeFolder(folder / "png", error) ||
                !WriteIndexedPng(folder / "png" / (file + ".png"), image, error))
                return false;
        } else if (kind == MemberKind::Tune && hooks.tune_to_text) {
            std::string text;
            // A tune that cannot be turned into text is passed over, but failing to write the text
            // stops the extraction.
            if (hooks.tune_to_text(bytes, text, ignored) &&
                (!MakeFolder(folder / "tunes", error) ||
                 !WriteText(folder / "tunes" / (file + ".txt"), text, error)))
                return false;
        }
    }
    return WriteText(folder / kManifestName, manifest, error);
}
