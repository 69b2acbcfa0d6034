#include "tools/pack/pack_build.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <system_error>
#include <thread>

#include "pack/content_table.h"
#include "pack/pcx.h"
#include "tools/fonts/font_import.h"
#include "tools/fonts/font_list.h"
#include "tools/pack/member_checks.h"
#include "tools/pack/named_members.h"
#include "tools/pack/picture_descriptions.h"
#include "tools/pictures/pcx_encode.h"
#include "tools/pictures/quantize.h"
#include "tools/text/article_layout.h"

namespace {

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
}

std::string Extension(const std::filesystem::path& path) {
    return Lower(path.extension().string());
}

bool MakePicture(const std::filesystem::path& source, MemberKind kind, const MemberHooks& hooks,
                 std::vector<uint8_t>& bytes, std::string& error) {
    const std::string extension = Extension(source);
    if (extension == ".pcx") return ReadFileBytes(source, bytes, error);
    const int colours = kind == MemberKind::ArticlePicture ? kArticlePictureColours : kFullScreenColours;
    IndexedImage indexed;
    if (extension == ".png") {
        RgbaImage rgba;
        if (!ReadPng(source, rgba, error)) return false;
        if (!QuantizePicture(rgba, colours, indexed, error)) {
            error = source.string() + ": " + error;
            return false;
        }
    } else if (!hooks.paint_picture) {
        error = source.string() + ": not a .png or .pcx file, and no picture painter is built in";
        return false;
    } else if (!hooks.paint_picture(source, colours, indexed, error)) {
        return false;
    }
    bytes = EncodePcx(indexed);
    return true;
}

bool MakeFont(const std::filesystem::path& source, CodePage page, std::vector<uint8_t>& bytes,
              std::vector<std::string>& notes, std::string_view name, std::string& error) {
    const std::string extension = Extension(source);
    if (extension == ".dat" || extension == ".bin") return ReadFileBytes(source, bytes, error);
    MappedFont font;
    if (extension == kFontListExtension) {
        SourceFont faces;
        if (!LoadFontList(source, page, faces, error)) return false;
        font = MapFont(faces, page);
    } else if (!ImportFont(source, page, font, error)) {
        return false;
    }
    bytes.assign(font.glyphs.begin(), font.glyphs.end());
    if (!font.blank.empty())
        notes.push_back(std::string(name) + ": " + std::to_string(font.blank.size()) +
                            " characters have no glyph in " + source.filename().string() +
                            " and stay blank");
    return true;
}

// Widths of the article pictures already made, by member name.
using PictureWidths = std::map<std::string, int>;

bool MakeArticle(const ManifestEntry& entry, const std::filesystem::path& source,
                 const PictureWidths& widths, std::vector<std::string>& notes,
                 std::vector<uint8_t>& bytes, std::string& error) {
    std::vector<uint8_t> text;
    if (!ReadFileBytes(source, text, error)) return false;
    std::vector<PictureBox> boxes;
    for (int n : PlacementsOfArticle(entry.name)) {
        const PicturePlacement& p = kIssuePlacements[n];
        const std::string picture(PlacementPictureName(n));
        int width = std::min(320, 640 - p.x);
        if (auto it = widths.find(picture); it != widths.end()) {
            width = it->second;
        } else {
            notes.push_back(entry.name + ": " + picture +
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
                const PictureWidths& widths, std::vector<std::string>& notes,
                std::vector<uint8_t>& bytes, std::string& error) {
    const std::filesystem::path source = manifest.folder / entry.source;
    std::error_code ec;
    if (!std::filesystem::exists(source, ec)) {
        error = source.string() + ": no such file";
        return false;
    }
    if (!std::filesystem::is_regular_file(source, ec)) {
        error = source.string() + ": not a file";
        return false;
    }
    switch (entry.kind) {
        case MemberKind::Article: return MakeArticle(entry, source, widths, notes, bytes, error);
        case MemberKind::Picture:
        case MemberKind::ArticlePicture: return MakePicture(source, entry.kind, hooks, bytes, error);
        case MemberKind::Font: return MakeFont(source, CodePage::Cwi, bytes, notes, entry.name, error);
        case MemberKind::AdapterFont:
            return MakeFont(source, CodePage::Cp437, bytes, notes, entry.name, error);
        case MemberKind::Things:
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
    return false;
}

// Article pictures first, articles last: the articles are laid out around the pictures' widths.
constexpr int kLastPhase = 2;
int BuildPhase(MemberKind kind) {
    return kind == MemberKind::ArticlePicture ? 0 : kind == MemberKind::Article ? 2 : 1;
}

struct Made {
    std::vector<uint8_t> bytes;
    std::vector<std::string> notes;
    std::string error;
};

Made MakeChecked(const Manifest& manifest, const ManifestEntry& entry, const MemberHooks& hooks,
                 const PictureWidths& widths) {
    Made made;
    const std::string where = "manifest line " + std::to_string(entry.line) + ", " +
                              EscapeMemberName(entry.name) + ": ";
    std::string error;
    if (!MakeMember(manifest, entry, hooks, widths, made.notes, made.bytes, error)) {
        made.error = where + error;
        return made;
    }
    if (entry.kind == MemberKind::Raw) return made;
    const std::vector<std::string> problems = CheckMember(entry.name, entry.kind, made.bytes);
    if (!problems.empty()) {
        made.error = where + problems.front();
        for (std::size_t p = 1; p < problems.size(); ++p) made.error += "; " + problems[p];
    }
    return made;
}

// Members are independent within a phase; quantizing pictures is what takes the time.
template <typename Work>
void MakeInParallel(const std::vector<std::size_t>& batch, Work work) {
    const std::size_t threads =
        std::min<std::size_t>(batch.size(), std::max(1u, std::thread::hardware_concurrency()));
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> pool;
    for (std::size_t t = 0; t + 1 < threads; ++t)
        pool.emplace_back([&] {
            for (std::size_t k; (k = next++) < batch.size();) work(batch[k]);
        });
    for (std::size_t k; (k = next++) < batch.size();) work(batch[k]);
    for (std::thread& thread : pool) thread.join();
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
    std::vector<Made> made(count);
    PictureWidths widths;
    for (int phase = 0; phase <= kLastPhase; ++phase) {
        std::vector<std::size_t> batch;
        for (std::size_t i = 0; i < count; ++i)
            if (BuildPhase(manifest.entries[i].kind) == phase) batch.push_back(i);
        MakeInParallel(batch, [&](std::size_t i) {
            made[i] = MakeChecked(manifest, manifest.entries[i], hooks, widths);
        });
        for (std::size_t i : batch) {
            if (!made[i].error.empty()) {
                error = made[i].error;
                return false;
            }
            if (manifest.entries[i].kind == MemberKind::ArticlePicture)
                widths[manifest.entries[i].name] =
                    static_cast<int>(PcxPictureWidth(ReadPcxHeader(made[i].bytes)));
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        out.notes.insert(out.notes.end(), made[i].notes.begin(), made[i].notes.end());
        out.members.push_back({manifest.entries[i].name, std::move(made[i].bytes)});
    }
    std::vector<MemberView> views;
    for (const PackMember& member : out.members) views.push_back({member.name, member.bytes});
    for (std::string& warning : ArticleLengthWarnings(views)) out.notes.push_back(std::move(warning));
    if (!AddDescriptionsMember(manifest, out.members, error)) return false;
    return WritePack(out.members, out.pack, error);
}

bool BuildPackFromFolder(const std::filesystem::path& folder, const MemberHooks& hooks,
                         BuildOutput& out, std::string& error) {
    Manifest manifest;
    if (!ReadManifest(folder / kManifestName, manifest, error)) return false;
    return BuildPack(manifest, hooks, out, error);
}
