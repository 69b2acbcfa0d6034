/*
 * Turns a manifest's text into a list of pack members and picture descriptions, and formats single
 * entries back into lines. ReadManifest loads the file and hands it to ParseManifest, which splits
 * each line into a name, a kind and the rest as source. Parsing stops at the first bad line with
 * its number in the error, leaving the earlier lines' entries in the manifest. UnescapeName and
 * EscapeMemberName mirror each other, so an escape added to one must be understood by the other.
 */
#include "tools/pack/manifest.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "pack/pack.h"
#include "tools/text/text_lines.h"

namespace {

constexpr std::array<std::pair<MemberKind, std::string_view>, 8> kKindNames = {{
    {MemberKind::Article, "article"},
    {MemberKind::Picture, "picture"},
    {MemberKind::ArticlePicture, "article-picture"},
    {MemberKind::Font, "font"},
    {MemberKind::AdapterFont, "adapter-font"},
    {MemberKind::Things, "things"},
    {MemberKind::Tune, "tune"},
    {MemberKind::Raw, "raw"},
}};

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

constexpr std::string_view kEmptyName = "\"\"";
// Not a member kind: the line describes the picture of that name.
constexpr std::string_view kDescriptionWord = "description";

bool UnescapeName(std::string_view word, std::string& name) {
    name.clear();
    if (word == kEmptyName) return true;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] != '\\') {
            name.push_back(word[i]);
        } else if (i + 1 < word.size() && word[i + 1] == '\\') {
            name.push_back('\\');
            ++i;
        } else if (i + 3 < word.size() && word[i + 1] == 'x' && HexValue(word[i + 2]) >= 0 &&
                   HexValue(word[i + 3]) >= 0) {
            // Exactly two hex digits are taken: \x9A gives 9 << 4 | 10, or 154.
            name.push_back(static_cast<char>(HexValue(word[i + 2]) << 4 | HexValue(word[i + 3])));
            i += 3;
        } else {
            // Reached by a backslash at the end, a cut-off \x4 or any other character after the
            // backslash.
            return false;
        }
    }
    return true;
}

// A carriage return that an editor left before the line end is a blank too, so a source never
// ends in one that a written line would lose.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Returns the next run of non-blanks and cuts it off rest with the blanks before it; the blank
// after it stays. Once nothing is left it returns an empty word.
std::string_view NextWord(std::string_view& rest) {
    std::size_t start = 0;
    while (start < rest.size() && IsBlank(rest[start])) ++start;
    std::size_t end = start;
    while (end < rest.size() && !IsBlank(rest[end])) ++end;
    const std::string_view word = rest.substr(start, end - start);
    rest.remove_prefix(end);
    return word;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<MemberKind> ParseMemberKind(std::string_view word) {
    for (const auto& [kind, name] : kKindNames)
        if (name == word) return kind;
    return std::nullopt;
}

std::string_view MemberKindName(MemberKind kind) {
    for (const auto& [k, name] : kKindNames)
        if (k == kind) return name;
    return "raw";
}

bool ParseManifest(std::string_view text, const std::filesystem::path& folder,
                   std::string_view file_name, Manifest& manifest, std::string& error) {
    // Starts afresh, so nothing of an earlier parse remains.
    manifest = {folder, {}, {}};
    std::size_t line_number = 0;
    while (!text.empty()) {
        const std::string_view content = Trim(TakeLine(text));
        ++line_number;
        if (content.empty() || content.front() == '#') continue;
        const std::string where = std::string(file_name) + ":" + std::to_string(line_number) + ": ";
        std::string_view rest = content;
        const std::string_view name_word = NextWord(rest);
        const std::string_view kind_word = NextWord(rest);
        // The whole remainder, so a path may hold spaces; a # here is part of it, not a comment.
        const std::string_view source = Trim(rest);
        ManifestEntry entry;
        entry.line = line_number;
        if (!UnescapeName(name_word, entry.name)) {
            error = where + "bad escape in the member name " + std::string(name_word);
            return false;
        }
        // Measured after unescaping: \x41 counts as one byte, not four.
        if (entry.name.size() > kMaxMemberName) {
            error = where + "member name " + std::string(name_word) + " is longer than 12";
            return false;
        }
        // Tested before ParseMemberKind, which does not know this word and would make the line an
        // error.
        if (kind_word == kDescriptionWord) {
            if (source.empty()) {
                error = where + "no text given in the description of " + std::string(name_word);
                return false;
            }
            manifest.descriptions.push_back({entry.name, std::string(source), line_number});
            continue;
        }
        const std::optional<MemberKind> kind = ParseMemberKind(kind_word);
        if (!kind) {
            error = where + "unknown kind '" + std::string(kind_word) +
                    "' (article, picture, article-picture, font, adapter-font, things, tune, raw; or description)";
            return false;
        }
        if (source.empty()) {
            error = where + "no source given for " + std::string(name_word);
            return false;
        }
        entry.kind = *kind;
        entry.source = std::filesystem::path(std::string(source));
        manifest.entries.push_back(std::move(entry));
    }
    return true;
}

bool ReadManifest(const std::filesystem::path& file, Manifest& manifest, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be opened";
        return false;
    }
    std::ostringstream text;
    // An empty file sets the string stream's fail bit, but str() still gives an empty text and the
    // manifest gets no entries.
    text << in.rdbuf();
    return ParseManifest(text.str(), file.parent_path(), file.string(), manifest, error);
}

// Writes a name so that it stays one word on its line. A space becomes \x20; # is escaped since a
// leading one would start a comment, and quotes since a name of two quote marks would read back as
// empty.
std::string EscapeMemberName(std::string_view name) {
    if (name.empty()) return std::string(kEmptyName);
    std::string out;
    for (char c : name) {
        // Through uint8_t, because a char may be signed: 0xA0 would then compare as negative and
        // print as FFFFFFA0.
        const auto byte = static_cast<uint8_t>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (byte > 0x20 && byte < 0x7F && c != '#' && c != '"') {
            out.push_back(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        }
    }
    return out;
}

std::string FormatManifestLine(const ManifestEntry& entry) {
    std::string name = EscapeMemberName(entry.name);
    // Without the length test resize would cut a longer name, such as twelve escaped bytes at 48
    // characters.
    if (name.size() < 14) name.resize(14, ' ');
    std::string kind(MemberKindName(entry.kind));
    if (kind.size() < 16) kind.resize(16, ' ');
    return name + " " + kind + " " + entry.source.generic_string();
}
