/*
 * Builds a pack from a manifest: each entry's source file is converted to its stored form by kind,
 * checked, and put back in manifest order for WritePack. MakeMember picks the converter; formats
 * outside the built-in ones go to the optional hooks. Article pictures are made before articles,
 * because their widths, shared through a map, decide where the text may run. The first error stops
 * the build, while lesser matters are gathered as notes in the output.
 */
#include "tools/pack_build.h"

#include <algorithm>
#include <map>

#include "pack/pcx.h"
#include "reader/content_table.h"
#include "tools/article_layout.h"
#include "tools/font_import.h"
#include "tools/member_checks.h"
#include "tools/named_members.h"
#include "tools/pcx_encode.h"
#include "tools/quantize.h"

namespace {

// Changes only A to Z, whatever the locale; other bytes pass unchanged.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
}

// Keeps the dot and ignores case, so PAGE.PCX gives ".pcx".
std::string Extension(const std::filesystem::path& path) {
    return Lower(path.extension().string());
}

// A .pcx is taken byte for byte; anything else becomes RGBA first, then is reduced to a palette
// and encoded. The finished bytes are checked by BuildPack, which covers the copied .pcx as well.
bool MakePicture(const std::filesystem::path& source, MemberKind kind, const MemberHooks& hooks,
                 std::vector<uint8_t>& bytes, std::string& error) {
    const std::string extension = Extension(source);
    if (extension == ".pcx") return ReadFileBytes(source, bytes, error);
    RgbaImage rgba;
    if (extension == ".png") {
        if (!ReadPng(source, rgba, error)) return false;
    } else if (!hooks.paint_picture) {
        error = source.string() + ": not a .png or .pcx file, and no picture painter is built in";
        return false;
    } else if (!hooks.paint_picture(source, rgba, error)) {
        return false;
    }
    IndexedImage indexed;
    // An article picture has its own colour limit; any other picture gets the full-screen one.
    const int colours = kind == MemberKind::ArticlePicture ? kArticlePictureColours : kFullScreenColours;
    if (!QuantizePicture(rgba, colours, indexed, error)) {
        error = source.string() + ": " + error;
        return false;
    }
    bytes = EncodePcx(indexed);
    return true;
}

// A .dat or .bin counts as a finished font and is copied. Other sources are mapped to `page`, and
// characters without a glyph are only noted, so the font is still built.
bool MakeFont(const std::filesystem::path& source, CodePage page, std::vector<uint8_t>& bytes,
              BuildOutput& out, std::string_view name, std::string& error) {
    const std::string extension = Extension(source);
    if (extension == ".dat" || extension == ".bin") return ReadFileBytes(source, bytes, error);
    MappedFont font;
    if (!ImportFont(source, page, font, error)) return false;
    bytes.assign(font.glyphs.begin(), font.glyphs.end());
    if (!font.blank.empty())
        out.notes.push_back(std::string(name) + ": " + std::to_string(font.blank.size()) +
                            " characters have no glyph in " + source.filename().string() +
                            " and stay blank");
    return true;
}

// Widths of the article pictures already made, by member name.
using PictureWidths = std::map<std::string, int>;

// Turns each picture placed beside the article into a box the text must avoid, then lays out the
// lines around the boxes. An article without placements gets no boxes.
bool MakeArticle(const ManifestEntry& entry, const std::filesystem::path& source,
                 const PictureWidths& widths, BuildOutput& out, std::vector<uint8_t>& bytes,
                 std::string& error) {
    std::vector<uint8_t> text;
    if (!ReadFileBytes(source, text, error)) return false;
    std::vector<PictureBox> boxes;
    for (int n : PlacementsOfArticle(entry.name)) {
        const PicturePlacement& p = kIssuePlacements[n];
        const std::string picture(PlacementPictureName(n));
        // Used when the picture's width is unknown: at most 320, and no further than the right
        // edge at 640. With p.x at 400 that is 240, with p.x at 100 it is 320.
        int width = std::min(320, 640 - p.x);
        if (auto it = widths.find(picture); it != widths.end()) {
            // The width is known only because BuildPack made the article pictures before this
            // article.
            width = it->second;
        } else {
            out.notes.push_back(entry.name + ": " + picture +
                                " is not in the manifest; its text keeps clear of the widest "
                                "picture that fits there");
        }
        boxes.push_back({p.first_line, p.strips, p.x, width});
    }
    const LayoutResult layout = LayOutArticle(
        source.string(), std::string_view(reinterpret_cast<const char*>(text.data()), text.size()),
        boxes);
    if (!layout.error.empty()) {
        error = layout.error;
        return false;
    }
    bytes = StoreArticle(layout.lines);
    return true;
}

bool MakeMember(const Manifest& manifest, const ManifestEntry& entry, const MemberHooks& hooks,
                const PictureWidths& widths, BuildOutput& out, std::vector<uint8_t>& bytes,
                std::string& error) {
    const std::filesystem::path source = manifest.folder / entry.source;
    // Tested ahead of the switch, so a missing source gets the same message for every kind.
    if (!std::filesystem::exists(source)) {
        error = source.string() + ": no such file";
        return false;
    }
    switch (entry.kind) {
        case MemberKind::Article: return MakeArticle(entry, source, widths, out, bytes, error);
        case MemberKind::Picture:
        case MemberKind::ArticlePicture: return MakePicture(source, entry.kind, hooks, bytes, error);
        // Both font kinds share one importer and differ only in the code page that orders the
        // glyphs.
        case MemberKind::Font: return MakeFont(source, CodePage::Cwi, bytes, out, entry.name, error);
        case MemberKind::AdapterFont:
            return MakeFont(source, CodePage::Cp437, bytes, out, entry.name, error);
        case MemberKind::Things:
            // A finished file is copied without needing the hook; only other sources require the
            // generator. Tunes follow the same pattern with .amd.
            if (Extension(source) == ".dat") return ReadFileBytes(source, bytes, error);
            if (!hooks.make_things) {
                error = source.string() + ": not a .DAT file, and no interface-bitmap generator is built in";
                return false;
            }
            return hooks.make_things(source, bytes, error);
        case MemberKind::Tune:
            if (Extension(source) == ".amd") return ReadFileBytes(source, bytes, error);
            if (!hooks.compile_tune) {
                error = source.string() + ": not an .AMD file, and no tune compiler is built in";
                return false;
            }
            return hooks.compile_tune(source, bytes, error);
        case MemberKind::Raw: return ReadFileBytes(source, bytes, error);
    }
    // Reached only by a kind that has no case above, since each case returns.
    return false;
}

// Pictures first: the articles are laid out around their widths.
int BuildOrder(MemberKind kind) {
    // Article pictures get 0, articles 2 and everything else 1.
    return kind == MemberKind::ArticlePicture ? 0 : kind == MemberKind::Article ? 2 : 1;
}

}  // namespace

bool BuildPack(const Manifest& manifest, const MemberHooks& hooks, BuildOutput& out,
               std::string& error) {
    out = {};
    const std::size_t count = manifest.entries.size();
    if (count > kMaxPackEntries) {
        error = std::to_string(count) + " members in the manifest, a pack holds at most " +
                std::to_string(kMaxPackEntries);
        return false;
    }
    // Each pair is compared once, with `a` the earlier entry, so the message gives the lines in
    // manifest order. The limit above keeps this small: 100 entries make 4950 pairs.
    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t j = 0; j < i; ++j) {
            const ManifestEntry& a = manifest.entries[j];
            const ManifestEntry& b = manifest.entries[i];
            // A pack may carry a name twice (the later wins); only copies can reproduce that.
            if (a.name == b.name && !(a.kind == MemberKind::Raw && b.kind == MemberKind::Raw)) {
                error = "member " + EscapeMemberName(b.name) + " is listed on lines " +
                        std::to_string(a.line) + " and " + std::to_string(b.line);
                return false;
            }
        }
    // Positions are sorted instead of entries, so the manifest order survives. For an article, a
    // raw file and an article picture, the work goes 2, 1, 0 while the pack still holds them as 0,
    // 1, 2.
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return BuildOrder(manifest.entries[a].kind) < BuildOrder(manifest.entries[b].kind);
    });
    std::vector<std::vector<uint8_t>> made(count);
    PictureWidths widths;
    for (std::size_t i : order) {
        const ManifestEntry& entry = manifest.entries[i];
        const std::string where = "manifest line " + std::to_string(entry.line) + ", " +
                                  EscapeMemberName(entry.name) + ": ";
        // Stored under the manifest position, not the position in the work order.
        if (!MakeMember(manifest, entry, hooks, widths, out, made[i], error)) {
            error = where + error;
            return false;
        }
        // Raw members are copied as they are and skip the check, so a manifest can carry bytes
        // that no kind would accept.
        if (entry.kind != MemberKind::Raw) {
            const std::vector<std::string> problems = CheckMember(entry.name, entry.kind, made[i]);
            if (!problems.empty()) {
                error = where + problems.front();
                for (std::size_t p = 1; p < problems.size(); ++p) error += "; " + problems[p];
                return false;
            }
        }
        // Done after the check, so the header read here belongs to a picture that passed.
        // MakeArticle looks the width up by the placement's picture name, which must equal the
        // entry name exactly.
        if (entry.kind == MemberKind::ArticlePicture)
            widths[entry.name] = static_cast<int>(PcxPictureWidth(ReadPcxHeader(made[i])));
    }
    // Back in manifest order, which also decides which of two raw copies with one name comes
    // later. The bytes are moved, so `made` is spent afterwards.
    for (std::size_t i = 0; i < count; ++i)
        out.members.push_back({manifest.entries[i].name, std::move(made[i])});
    return WritePack(out.members, out.pack, error);
}

// If the manifest cannot be read, `out` keeps its former content, because only BuildPack resets
// it.
bool BuildPackFromFolder(const std::filesystem::path& folder, const MemberHooks& hooks,
                         BuildOutput& out, std::string& error) {
    Manifest manifest;
    if (!ReadManifest(folder / kManifestName, manifest, error)) return false;
    return BuildPack(manifest, hooks, out, error);
}
