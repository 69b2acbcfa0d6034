/*
 * Turns the manifest's picture descriptions into one tab-separated text member and back into a
 * map. AddDescriptionsMember checks all the descriptions before it encodes and appends, so on
 * failure `members` is unchanged. Encoding itself checks nothing and relies on those checks, while
 * decoding is lenient: it skips a line it cannot use and carries on with the next.
 */
#include "tools/pack/picture_descriptions.h"

#include <algorithm>

#include "machine/codepage.h"

namespace {

// NextUtf8 moves `pos` itself, which is why the loop has no step of its own. Empty text passes.
bool IsUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();)
        if (!NextUtf8(text, pos)) return false;
    return true;
}

// Tabs count as well. A tab in a name would move the split between name and text, a line feed
// would start a new record, and a carriage return at the end would be lost in decoding.
bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\t\r\n") != std::string_view::npos;
}

}  // namespace

std::vector<uint8_t> EncodeDescriptions(const std::vector<PictureDescription>& descriptions) {
    std::string text;
    for (const PictureDescription& d : descriptions) text += d.name + "\t" + d.text + "\n";
    return {text.begin(), text.end()};
}

std::map<std::string, std::string> DecodeDescriptions(std::span<const uint8_t> member) {
    std::map<std::string, std::string> out;
    std::string_view rest(reinterpret_cast<const char*>(member.data()), member.size());
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        // With no line feed left, `end` is npos and substr takes all that remains, so a last line
        // without its line feed is still read.
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        const std::size_t tab = line.find('\t');
        // The first tab divides the line, and an empty name is refused but an empty text is not:
        // "A.PCX", a tab and nothing more gives A.PCX an empty description.
        if (tab == std::string_view::npos || tab == 0 || !IsUtf8(line.substr(tab + 1))) continue;
        // If a name occurs twice, the later line wins.
        out[std::string(line.substr(0, tab))] = std::string(line.substr(tab + 1));
    }
    return out;
}

bool AddDescriptionsMember(const Manifest& manifest, std::vector<PackMember>& members,
                           std::string& error) {
    if (manifest.descriptions.empty()) return true;
    // Checked only when there are descriptions to add; without any, a manifest may supply this
    // member itself, as one made by extraction would.
    for (const ManifestEntry& entry : manifest.entries)
        if (entry.name == kDescriptionsMember) {
            error = "manifest line " + std::to_string(entry.line) + ": the member " +
                    std::string(kDescriptionsMember) +
                    " carries the pictures' descriptions, which the manifest gives as well";
            return false;
        }
    for (std::size_t i = 0; i < manifest.descriptions.size(); ++i) {
        const PictureDescription& d = manifest.descriptions[i];
        const std::string where = "manifest line " + std::to_string(d.line) + ", " +
                                  EscapeMemberName(d.name) + ": ";
        const bool picture = std::any_of(manifest.entries.begin(), manifest.entries.end(),
                                         [&](const ManifestEntry& e) {
                                             return e.name == d.name &&
                                                    (e.kind == MemberKind::Picture ||
                                                     e.kind == MemberKind::ArticlePicture);
                                         });
        if (!picture) {
            error = where + "a description for a member that is no picture of the manifest";
            return false;
        }
        if (!IsUtf8(d.text)) {
            error = where + "the description is not UTF-8 text";
            return false;
        }
        if (HasLineBreak(d.name) || HasLineBreak(d.text)) {
            error = where + "a description holds a tab or a line break";
            return false;
        }
        // Only earlier descriptions are compared, so a repeat is reported at its second
        // appearance, with both line numbers. Letting it through would lose the first text when
        // the map is filled.
        for (std::size_t j = 0; j < i; ++j)
            if (manifest.descriptions[j].name == d.name) {
                error = where + "described on lines " + std::to_string(manifest.descriptions[j].line) +
                        " and " + std::to_string(d.line);
                return false;
            }
    }
    members.push_back({std::string(kDescriptionsMember), EncodeDescriptions(manifest.descriptions)});
    return true;
}
