/*
 * Makes each manifest entry into the bytes of a pack member, then joins the members into one pack.
 * BuildPack works in phases so that the widths of the article pictures are known before the
 * articles are laid out around them. Within a phase each member passes through MakeChecked, which
 * calls MakeMember to pick a maker by kind and then checks the result. Worker threads read the
 * shared inputs and write just their own slot of `made`; the table of widths changes between
 * phases. Faults are gathered from all the members, and the pack is written when there are none.
 */
#include "tools/pack/pack_build.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <system_error>
#include <tuple>
#include <thread>

#include "pack/content_table.h"
#include "pack/pcx.h"
#include "tools/fonts/font_import.h"
#include "tools/fonts/font_list.h"
#include "tools/pack/member_checks.h"
#include "tools/pack/named_members.h"
#include "tools/pictures/pcx_decode.h"
#include "tools/pack/picture_descriptions.h"
#include "tools/pictures/pcx_encode.h"
#include "tools/pictures/picture_convert.h"
#include "tools/pictures/quantize.h"
#include "tools/text/article_layout.h"

namespace {

// Changes ASCII letters alone, whatever the locale, so the bytes of a UTF-8 name outside ASCII
// pass through untouched.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
}

// The dot stays in the result: `A.PCX` gives ".pcx", and a name without an extension gives an
// empty string.
std::string Extension(const std::filesystem::path& path) {
    return Lower(path.extension().string());
}

// A finished PCX that the programs show as it is stays byte for byte.
bool PcxFitsAsItIs(std::string_view name, MemberKind kind, std::span<const uint8_t> bytes) {
    // CheckMember alone decides for an article picture. Any other kind must also decode and pass
    // ColourZeroShowsAlike, or MakePicture converts it like a foreign picture.
    if (!CheckMember(name, kind, bytes).empty()) return false;
    if (kind == MemberKind::ArticlePicture) return true;
    PcxImage image;
    std::string error;
    if (!DecodePcxImage(bytes, image, error)) return false;
    return ColourZeroShowsAlike({image.width, image.height, std::move(image.pixels), image.palette});
}

// A .pcx that fits is returned as read, other .pcx files and .png files go through ConvertPicture,
// and any other extension is left to the painter hook. Only a converted picture earns a note,
// since its bytes are no longer those of its source.
bool MakePicture(const ManifestEntry& entry, const std::filesystem::path& source,
                 const MemberHooks& hooks, std::vector<uint8_t>& bytes,
                 std::vector<std::string>& notes, std::string& error) {
    const std::string extension = Extension(source);
    // Only the painter is told this number; ConvertPicture gets its limits from PictureTargetOf.
    const int colours = entry.kind == MemberKind::ArticlePicture ? kArticlePictureColours : kFullScreenColours;
    SourcePicture picture;
    if (extension == ".pcx") {
        // The file is read straight into the member's bytes, so the early return below has nothing
        // to copy. When the picture has to be converted, EncodePcx replaces them at the end.
        if (!ReadFileBytes(source, bytes, error)) return false;
        if (PcxFitsAsItIs(entry.name, entry.kind, bytes)) return true;
        DecodedPcx pcx;
        if (!DecodeAnyPcx(bytes, pcx, error)) {
            error = source.string() + ": " + error;
            return false;
        }
        picture = {pcx.kind, pcx.indexed, std::move(pcx.indexed_image), std::move(pcx.rgba)};
    } else if (extension == ".png") {
        picture.kind = "PNG";
        if (!ReadPng(source, picture.rgba, error)) return false;
    } else if (!hooks.paint_picture) {
        error = source.string() + ": not a .png or .pcx file, and no picture painter is built in";
        return false;
    } else {
        IndexedImage painted;
        if (!hooks.paint_picture(source, colours, painted, error)) return false;
        // The painter's image is encoded without ConvertPicture, so the check in MakeChecked is
        // the one that judges its size and colours.
        bytes = EncodePcx(painted);
        return true;
    }
    IndexedImage converted;
    std::string what;
    if (!ConvertPicture(picture, PictureTargetOf(entry.name, entry.kind), converted, what, error)) {
        error = source.string() + ": " + error;
        return false;
    }
    bytes = EncodePcx(converted);
    notes.push_back(EscapeMemberName(entry.name) + ": converted " + source.string() + " (" + what + ")");
    return true;
}

// Finished .dat and .bin fonts are copied, and a wrong one is caught later by CheckMember. Other
// sources become a MappedFont for the given code page, either through a font list or through
// ImportFont, and its glyphs are stored as one run of bytes.
bool MakeFont(const std::filesystem::path& source, CodePage page, std::vector<uint8_t>& bytes,
              std::vector<std::string>& notes, std::string_view name, std::string& error) {
    const std::string extension = Extension(source);
    if (extension == ".dat" || extension == ".bin") return ReadFileBytes(source, bytes, error);
    MappedFont font;
    if (extension == kFontListExtension) {
        SourceFont faces;
        std::vector<std::string> face_notes;
        if (!LoadFontList(source, page, faces, error, &face_notes)) return false;
        for (const std::string& note : face_notes) notes.push_back(std::string(name) + ": " + note);
        font = MapFont(faces, page);
    } else if (!ImportFont(source, page, font, error)) {
        // The import happens in the condition above, so the next branch asks for the shape of a
        // font that has been loaded.
        return false;
    } else if (const std::string shape = FontShapeNote(font.shape); !shape.empty()) {
        notes.push_back(std::string(name) + ": " + source.string() + ": " + shape);
    }
    bytes.assign(font.glyphs.begin(), font.glyphs.end());
    if (!font.blank.empty())
        notes.push_back(std::string(name) + ": " + std::to_string(font.blank.size()) +
                            " characters have no glyph in " + source.string() +
                            " and stay blank");
    return true;
}

// Widths of the article pictures already made, by member name.
using PictureWidths = std::map<std::string, int>;

// Sums the counts and lists each replacement after a comma: counts of 3 and 2 begin the note with
// "wrote 5 characters plain" and then name both characters with their own counts.
std::string PlainPunctuationNote(const PunctuationCounts& counts) {
    std::size_t total = 0;
    std::string each;
    for (const auto& [code_point, count] : counts) {
        total += count;
        std::string from;
        AppendUtf8(from, code_point);
        std::string to(PlainPunctuation(code_point));
        if (to == " ") {
            // The spaces say what they are: a blank shows nothing.
            from = DescribeCodePoint(code_point).substr(0, 6);
            to = "space";
        }
        each += (each.empty() ? "" : ", ") + std::to_string(count) + " " + from + " -> " + to;
    }
    return "--plain-punctuation wrote " + std::to_string(total) + " characters plain: " + each;
}

// Each picture placed in the article becomes a box that LayOutArticle keeps the text clear of. The
// pictures must have been made before this runs, because their real widths come from `widths`.
bool MakeArticle(const ManifestEntry& entry, const std::filesystem::path& source,
                 const PictureWidths& widths, const BuildOptions& options,
                 std::vector<std::string>& notes, std::vector<TextFault>& faults,
                 std::vector<uint8_t>& bytes, std::string& error) {
    std::vector<uint8_t> text;
    if (!ReadFileBytes(source, text, error)) return false;
    std::vector<PictureBox> boxes;
    for (int n : PlacementsOfArticle(entry.name)) {
        const PicturePlacement& p = kIssuePlacements[n];
        const std::string picture(PlacementPictureName(n));
        // The fallback is 320 pixels or what is left of a 640-pixel line, whichever is less: a
        // picture at x = 400 gets 240, one at x = 100 gets 320.
        int width = std::min(320, 640 - p.x);
        if (auto it = widths.find(picture); it != widths.end()) {
            width = it->second;
        } else {
            notes.push_back(entry.name + ": " + picture +
                                " is not in the manifest (or could not be made); its text keeps clear of the widest "
                                "picture that fits there");
        }
        boxes.push_back({p.first_line, p.strips, p.x, width});
    }
    LayoutResult layout = LayOutArticle(
        source.string(), std::string_view(reinterpret_cast<const char*>(text.data()), text.size()),
        boxes, {options.plain_punctuation});
    if (!layout.plain.empty())
        notes.push_back(EscapeMemberName(entry.name) + ": " + source.string() + ": " +
                        PlainPunctuationNote(layout.plain));
    // The punctuation note is added before this test, so it is reported even when the text has
    // faults. The faults go to the caller one by one, each with its own line and column.
    if (!layout.faults.empty()) {
        faults = std::move(layout.faults);
        error = layout.error;
        return false;
    }
    bytes = StoreArticle(layout.lines);
    return true;
}

// Checks that the source is there, then hands it to the maker for its kind. On false either
// `text_faults` holds the places in an article or `error` holds the one reason.
bool MakeMember(const Manifest& manifest, const ManifestEntry& entry, const MemberHooks& hooks,
                const PictureWidths& widths, const BuildOptions& options,
                std::vector<std::string>& notes, std::vector<TextFault>& text_faults,
                std::vector<uint8_t>& bytes, std::string& error) {
    // A relative source is taken from the manifest's folder, not from the current directory; an
    // absolute one replaces the folder.
    const std::filesystem::path source = manifest.folder / entry.source;
    std::error_code ec;
    if (!std::filesystem::exists(source, ec)) {
        // MakeChecked recognises this ending to count the fault under "missing sources", so the
        // two texts must change together.
        error = source.string() + ": no such file";
        return false;
    }
    if (!std::filesystem::is_regular_file(source, ec)) {
        error = source.string() + ": not a file";
        return false;
    }
    switch (entry.kind) {
        case MemberKind::Article:
            return MakeArticle(entry, source, widths, options, notes, text_faults, bytes, error);
        case MemberKind::Picture:
        case MemberKind::ArticlePicture: return MakePicture(entry, source, hooks, bytes, notes, error);
        // The two font kinds differ in their code page alone: Cwi here, Cp437 for the adapter
        // font.
        case MemberKind::Font: return MakeFont(source, CodePage::Cwi, bytes, notes, entry.name, error);
        case MemberKind::AdapterFont:
            return MakeFont(source, CodePage::Cp437, bytes, notes, entry.name, error);
        case MemberKind::Things:
            // A finished .DAT needs no hook; any other extension does, and a build without that
            // hook reports a fault. Tunes below follow the same rule with .AMD.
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
// A kind given a phase above kLastPhase would never be made, and its member would stay empty
// without a fault. Raise the constant along with it.
int BuildPhase(MemberKind kind) {
    return kind == MemberKind::ArticlePicture ? 0 : kind == MemberKind::Article ? 2 : 1;
}

// One slot for each manifest entry. The bytes count as a finished member only while `faults` is
// empty; notes may be there either way.
struct Made {
    std::vector<uint8_t> bytes;
    std::vector<std::string> notes;
    std::vector<BuildFault> faults;
};

// FaultReport groups by these strings, so kinds that return the same text are counted together, as
// both picture kinds and both font kinds are. Text faults in articles bring a kind of their own.
std::string FaultKind(MemberKind kind) {
    switch (kind) {
        case MemberKind::Article: return "articles";
        case MemberKind::Picture:
        case MemberKind::ArticlePicture: return "pictures";
        case MemberKind::Font:
        case MemberKind::AdapterFont: return "fonts";
        case MemberKind::Things: return "interface bitmaps";
        case MemberKind::Tune: return "tunes";
        case MemberKind::Raw: return "raw files";
    }
    return "members";
}

Made MakeChecked(const Manifest& manifest, const ManifestEntry& entry, const MemberHooks& hooks,
                 const PictureWidths& widths, const BuildOptions& options) {
    Made made;
    const std::filesystem::path source = manifest.folder / entry.source;
    const std::string where = "manifest line " + std::to_string(entry.line) + ", " +
                              EscapeMemberName(entry.name) + ": ";
    std::string error;
    std::vector<TextFault> text_faults;
    if (!MakeMember(manifest, entry, hooks, widths, options, made.notes, text_faults, made.bytes,
                    error)) {
        // Text faults keep their own messages and places and do not get the manifest line in
        // front.
        for (TextFault& f : text_faults)
            made.faults.push_back({source.string(), f.line, f.column, std::move(f.kind), std::move(f.message)});
        if (text_faults.empty()) {
            // Every message names the source, whoever wrote it.
            if (!error.starts_with(source.string())) error = source.string() + ": " + error;
            const bool missing = error.ends_with(": no such file");
            made.faults.push_back({source.string(), 0, 0, missing ? "missing sources" : FaultKind(entry.kind),
                                   where + error});
        }
        return made;
    }
    // Raw members are copies and are taken as they are, whatever CheckMember would say of them.
    if (entry.kind == MemberKind::Raw) return made;
    const std::vector<std::string> problems = CheckMember(entry.name, entry.kind, made.bytes);
    if (!problems.empty()) {
        // All the problems of one member make one fault: three of them are joined by "; " and
        // counted once.
        std::string message = where + source.string() + ": " + problems.front();
        for (std::size_t p = 1; p < problems.size(); ++p) message += "; " + problems[p];
        made.faults.push_back({source.string(), 0, 0, FaultKind(entry.kind), message});
    }
    return made;
}

// Members are independent within a phase; quantizing pictures is what takes the time.
template <typename Work>
void MakeInParallel(const std::vector<std::size_t>& batch, Work work) {
    // hardware_concurrency may return 0, hence the floor of 1. The calling thread works too: 3
    // members on 8 cores give 3 threads, 2 of them in the pool.
    const std::size_t threads =
        std::min<std::size_t>(batch.size(), std::max(1u, std::thread::hardware_concurrency()));
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> pool;
    // Written as `t + 1 < threads` because an empty batch makes `threads` 0, and `threads - 1`
    // would wrap around to a huge number.
    for (std::size_t t = 0; t + 1 < threads; ++t)
        pool.emplace_back([&] {
            // Each fetch of the counter hands out a different index, so no member is made twice
            // and a slow one does not hold up the rest. The hooks are therefore called from
            // several threads at once.
            for (std::size_t k; (k = next++) < batch.size();) work(batch[k]);
        });
    for (std::size_t k; (k = next++) < batch.size();) work(batch[k]);
    // The caller may read the results only after these joins, and the threads use this function's
    // locals until then.
    for (std::thread& thread : pool) thread.join();
}

}  // namespace

bool BuildPack(const Manifest& manifest, const MemberHooks& hooks, BuildOutput& out,
               std::string& error, const BuildOptions& options) {
    // Clears what an earlier build left. The two early returns below leave `faults` empty, which
    // tells the caller that `error` is the whole story.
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
    // Sized before any thread starts: the slots never move, and each worker assigns a different
    // one.
    std::vector<Made> made(count);
    PictureWidths widths;
    for (int phase = 0; phase <= kLastPhase; ++phase) {
        std::vector<std::size_t> batch;
        for (std::size_t i = 0; i < count; ++i)
            if (BuildPhase(manifest.entries[i].kind) == phase) batch.push_back(i);
        // The workers read `widths` without a lock. That holds because it is filled further down,
        // after MakeInParallel has joined them.
        MakeInParallel(batch, [&](std::size_t i) {
            made[i] = MakeChecked(manifest, manifest.entries[i], hooks, widths, options);
        });
        // A picture that failed leaves its article to keep clear of the widest one that fits.
        for (std::size_t i : batch)
            if (made[i].faults.empty() && manifest.entries[i].kind == MemberKind::ArticlePicture)
                widths[manifest.entries[i].name] =
                    static_cast<int>(PcxPictureWidth(ReadPcxHeader(made[i].bytes)));
    }
    // Collected in manifest order, so neither the phases nor the timing of the threads changes the
    // order of members in the pack.
    for (std::size_t i = 0; i < count; ++i) {
        out.notes.insert(out.notes.end(), made[i].notes.begin(), made[i].notes.end());
        out.faults.insert(out.faults.end(), made[i].faults.begin(), made[i].faults.end());
        out.members.push_back({manifest.entries[i].name, std::move(made[i].bytes)});
    }
    if (!out.faults.empty()) {
        std::stable_sort(out.faults.begin(), out.faults.end(), [](const BuildFault& a, const BuildFault& b) {
            return std::tie(a.file, a.line, a.column) < std::tie(b.file, b.line, b.column);
        });
        // With 4 faults the error is the first message followed by "(and 3 more faults)". The
        // notes stay in `out` for the caller to print.
        error = out.faults.front().message;
        if (out.faults.size() > 1)
            error += " (and " + std::to_string(out.faults.size() - 1) + " more faults)";
        out.members.clear();
        return false;
    }
    // The length warnings look at the finished members and become notes, so a long article does
    // not stop the build.
    std::vector<MemberView> views;
    for (const PackMember& member : out.members) views.push_back({member.name, member.bytes});
    for (std::string& warning : ArticleLengthWarnings(views)) out.notes.push_back(std::move(warning));
    // A failure here or in WritePack returns false with no faults listed, only `error`.
    if (!AddDescriptionsMember(manifest, out.members, error)) return false;
    return WritePack(out.members, out.pack, error);
}

// When the manifest cannot be read, `out` is left as the caller passed it.
bool BuildPackFromFolder(const std::filesystem::path& folder, const MemberHooks& hooks,
                         BuildOutput& out, std::string& error, const BuildOptions& options) {
    Manifest manifest;
    if (!ReadManifest(folder / kManifestName, manifest, error)) return false;
    return BuildPack(manifest, hooks, out, error, options);
}

// With 60 faults and `shown` at 50 the report has 52 lines: 50 messages, one saying that 10 more
// are not shown, and the counts. With `shown` at 0 the messages are left out, but the counts still
// cover every fault.
std::vector<std::string> FaultReport(const std::vector<BuildFault>& faults, std::size_t shown) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < faults.size() && i < shown; ++i) lines.push_back(faults[i].message);
    if (faults.size() > shown)
        lines.push_back("... " + std::to_string(faults.size() - shown) +
                        " more not shown (--max-faults N shows more)");
    // The map sorts the kinds by name, so the last line reads the same from run to run, as in "3
    // faults (fonts: 2, pictures: 1), no pack written".
    std::map<std::string, std::size_t> kinds;
    for (const BuildFault& f : faults) ++kinds[f.kind];
    std::string counts;
    for (const auto& [kind, n] : kinds) counts += (counts.empty() ? "" : ", ") + kind + ": " + std::to_string(n);
    lines.push_back(std::to_string(faults.size()) + (faults.size() == 1 ? " fault" : " faults") +
                    " (" + counts + "), no pack written");
    return lines;
}
