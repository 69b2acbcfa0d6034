// The manifest: one member a line, "NAME KIND SOURCE", and "NAME description TEXT" for
// what a picture shows. Blank lines and lines starting with '#' are skipped. The name is the member name (at most 12 bytes; \xHH writes any byte, \\ a
// backslash, "" alone the empty name); the source is the rest of the line, a path relative to the manifest's folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class MemberKind : uint8_t {
    Article,         // UTF-8 text, laid out around the article's pictures
    Picture,         // full-screen PCX, 256 colours
    ArticlePicture,  // PCX beside an article's text, colours 0-70
    Font,            // 8 x 16 font in the CWI code page
    AdapterFont,     // the text edition's adapter font in code page 437
    Things,          // TNTHINGS.DAT
    Tune,            // AMD module
    Raw,             // copied as it is
};

std::optional<MemberKind> ParseMemberKind(std::string_view word);
std::string_view MemberKindName(MemberKind kind);

struct ManifestEntry {
    std::string name;
    MemberKind kind = MemberKind::Raw;
    std::filesystem::path source;  // as written
    std::size_t line = 0;
};

// "NAME description TEXT": what a picture shows, in words, for the exported issue.
struct PictureDescription {
    std::string name;  // the picture's member name
    std::string text;  // UTF-8, one line
    std::size_t line = 0;
};

struct Manifest {
    std::filesystem::path folder;
    std::vector<ManifestEntry> entries;
    std::vector<PictureDescription> descriptions;
};

// False with "file:line: reason" on the first bad line.
bool ParseManifest(std::string_view text, const std::filesystem::path& folder,
                   std::string_view file_name, Manifest& manifest, std::string& error);
bool ReadManifest(const std::filesystem::path& file, Manifest& manifest, std::string& error);

// A member name as the manifest writes it: printable ASCII stays, anything else as \xHH.
std::string EscapeMemberName(std::string_view name);
std::string FormatManifestLine(const ManifestEntry& entry);
