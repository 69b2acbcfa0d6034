// Whole packs through `tnpack export`: any bytes refused, or read into an issue whose damaged
// members are left out, every picture with an alternative text; for one input in sixteen (by its
// bytes, so that mutations move between the ways) also with its PNG and the web font, written as
// a site and a book, every file inside the site's folder. The tunes are left to the player's own targets.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "tools/export/epub_book.h"
#include "tools/export/html_site.h"
#include "tools/export/issue_export.h"
#include "tools/pack/pack_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path pack = fuzz::WorkDir() / "TN15.DAT";
    std::string error;
    if (!WriteFileBytes(pack, std::span(data, size), error)) fuzz::Finding("cannot write the input: " + error);
    // Encoding the pictures, drawing the web font, writing the files and deflating the book cost
    // most of an input: a share of the inputs is enough for them.
    unsigned sum = 0;
    for (size_t i = 0; i < size; ++i) sum += data[i];
    const bool whole = sum % 16 == 0;
    ExportOptions options;
    options.tunes = false;
    options.web_font = whole;
    options.pictures_png = whole;
    ExportIssue issue;
    if (!ReadIssueForExport(pack, options, issue, error)) return 0;
    for (const ExportPicture& picture : issue.pictures)
        if (picture.alt.empty() || (whole && picture.png.empty()))
            fuzz::Finding("a picture without text or bytes: " + picture.member);
    if (!whole) return 0;
    const std::filesystem::path site = fuzz::WorkDir() / "site";
    std::filesystem::remove_all(site);
    if (!WriteSite(issue, site, error)) fuzz::Finding("the site cannot be written: " + error);
    for (const auto& file : std::filesystem::recursive_directory_iterator(site)) {
        const std::string path = file.path().lexically_relative(site).string();
        if (path.starts_with("..")) fuzz::Finding("a file outside the folder: " + path);
    }
    std::vector<uint8_t> book;
    if (!MakeEpub(issue, "1996-01-01T00:00:00Z", book, error)) fuzz::Finding("the book cannot be made: " + error);
    return 0;
}
