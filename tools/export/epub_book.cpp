/*
 * Builds the book in memory as a list of ZIP entries and packs them in one call at the end.
 * MakeEpub renders the pages first, because the identifier is hashed from their text. Nearly every
 * file is then entered twice, as an entry with its bytes and as a manifest line, and the pages
 * also join the reading order. The package document comes last, since it gathers those strings and
 * the metadata.
 */
#include "tools/export/epub_book.h"

#include <cstdio>

#include "tools/export/export_pages.h"
#include "tools/export/zip_archive.h"

namespace {

// The container file below spells this folder out in its path to content.opf, so the two must
// change together. Manifest hrefs omit it, being relative to content.opf.
constexpr const char* kFolder = "OEBPS/";

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The same pages give the same identifier.
std::string BookIdentifier(const std::vector<ExportPage>& pages) {
    // Two FNV-1a style hashes over the same bytes, wrapping on overflow. The second starts from
    // the first one's seed with its halves swapped and adds 1 at each step, so together they can
    // fill the 122 free bits of a UUID.
    uint64_t a = 0xcbf29ce484222325u, b = 0x84222325cbf29ce4u;
    for (const ExportPage& page : pages)
        for (char c : page.text) {
            // Without the cast, a signed char such as 0xC3 (the first byte of "á") would set all
            // the upper bits, and the identifier would depend on the platform.
            a = (a ^ static_cast<uint8_t>(c)) * 0x100000001b3u;
            b = (b ^ static_cast<uint8_t>(c)) * 0x100000001b3u + 1;
        }
    char text[40];
    // The literal 5 is the UUID version digit; 0x8000 over 14 bits of b keeps the fourth group
    // between 8000 and bfff, the standard variant. The text takes 36 characters and a terminator.
    std::snprintf(text, sizeof text, "%08x-%04x-5%03x-%04x-%012llx", static_cast<unsigned>(a >> 32),
                  static_cast<unsigned>(a >> 16 & 0xFFFF), static_cast<unsigned>(a & 0xFFF),
                  static_cast<unsigned>(0x8000 | (b >> 48 & 0x3FFF)),
                  static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFu));
    return std::string("urn:uuid:") + text;
}

struct Nav {
    const ExportIssue& issue;

    // False when nothing of the menu made it into the book.
    bool Rows(const ExportMenu& menu, std::string& out) const {
        // Collected apart from `out`, which stays untouched when there is nothing to list: EPUB
        // navigation allows no empty list.
        std::string rows;
        for (const ExportRow& row : menu.rows) {
            const std::string title = EscapeHtml(row.title);
            if (row.kind == ExportRow::Kind::Article || row.kind == ExportRow::Kind::Pictures) {
                rows += "<li><a href=\"" + row.page + ".xhtml\">" + title + "</a></li>\n";
            } else if (row.kind == ExportRow::Kind::Submenu) {
                // A submenu keeps its heading only if something is listed beneath it. row.menu
                // must be a valid index, and no submenu may lead back to itself, or the recursion
                // would not end.
                std::string sub;
                if (Rows(issue.menus[row.menu], sub)) rows += "<li><span>" + title + "</span>\n" + sub + "</li>\n";
            }
        }
        if (rows.empty()) return false;
        out += "<ol>\n" + rows + "</ol>\n";
        return true;
    }

    std::string Document() const {
        std::string toc;
        // The table of contents needs at least one entry, so an issue with nothing to list gets a
        // single link to the index page.
        if (issue.menus.empty() || !Rows(issue.menus.front(), toc))
            toc = "<ol>\n<li><a href=\"index.xhtml\">" + EscapeHtml(issue.title) + "</a></li>\n</ol>\n";
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE html>\n"
               "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\" "
               "lang=\"hu\" xml:lang=\"hu\">\n<head>\n<meta charset=\"utf-8\" />\n<title>Tartalom</title>\n"
               "<link rel=\"stylesheet\" href=\"style.css\" />\n</head>\n<body>\n"
               "<nav epub:type=\"toc\" id=\"toc\">\n<h1>Tartalom</h1>\n" + toc + "</nav>\n"
               "<nav epub:type=\"landmarks\" id=\"landmarks\" hidden=\"hidden\">\n<h2>Tájékozódás</h2>\n<ol>\n"
               "<li><a epub:type=\"toc\" href=\"index.xhtml\">Tartalom</a></li>\n</ol>\n</nav>\n"
               "</body>\n</html>\n";
    }
};

// XML ids can't begin with a digit or hold a slash: "nav.xhtml" becomes "f-nav_xhtml". Capitals
// turn into underscores too, so file names must still differ after the replacement.
std::string Id(const std::string& file) {
    std::string id = "f-";
    for (char c : file) id += (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ? c : '_';
    return id;
}

}  // namespace

bool MakeEpub(const ExportIssue& issue, const std::string& modified, std::vector<uint8_t>& epub,
              std::string& error) {
    // The extension must match the one Nav appends to row.page, or the contents would link to
    // absent files.
    const std::vector<ExportPage> pages = MakePages(issue, {true, ".xhtml", false});
    std::vector<ZipEntry> entries;
    // EPUB requires this entry to be the first in the archive and stored uncompressed.
    entries.push_back({"mimetype", Bytes("application/epub+zip"), true});
    entries.push_back({"META-INF/container.xml",
                       Bytes("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                             "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
                             "<rootfiles>\n<rootfile full-path=\"OEBPS/content.opf\" "
                             "media-type=\"application/oebps-package+xml\"/>\n</rootfiles>\n</container>\n"),
                       false});

    std::string items, spine;
    // Adds the manifest line only; the bytes are pushed separately, under kFolder and the same
    // name.
    const auto item = [&](const std::string& file, const char* type, const std::string& properties) {
        items += "<item id=\"" + Id(file) + "\" href=\"" + EscapeHtml(file) + "\" media-type=\"" + type + "\"" +
                 (properties.empty() ? "" : " properties=\"" + properties + "\"") + "/>\n";
    };
    item("nav.xhtml", "application/xhtml+xml", "nav");
    entries.push_back({std::string(kFolder) + "nav.xhtml", Bytes(Nav{issue}.Document()), false});
    for (const ExportPage& page : pages) {
        item(page.file, "application/xhtml+xml", "");
        // The idref must equal the manifest id, so both come from Id(). Page order here is reading
        // order.
        spine += "<itemref idref=\"" + Id(page.file) + "\"/>\n";
        entries.push_back({kFolder + page.file, Bytes(page.text), false});
    }
    item(kStyleSheet, "text/css", "");
    entries.push_back({std::string(kFolder) + kStyleSheet, Bytes(MakeStyleSheet(issue)), false});
    if (!issue.font.empty()) {
        item(kFontFile, "font/ttf", "");
        entries.push_back({std::string(kFolder) + kFontFile, issue.font, false});
    }
    for (std::size_t p = 0; p < issue.pictures.size(); ++p) {
        const ExportPicture& picture = issue.pictures[p];
        // Marks the first title picture only, as EPUB allows one cover image.
        const bool cover = !issue.title_pictures.empty() && issue.title_pictures.front() == static_cast<int>(p);
        item(picture.file, "image/png", cover ? "cover-image" : "");
        entries.push_back({kFolder + picture.file, picture.png, true});  // PNG is compressed already
    }

    std::string metadata = "<dc:identifier id=\"uid\">" + BookIdentifier(pages) + "</dc:identifier>\n"
                           "<dc:title id=\"title\">" + EscapeHtml(issue.title) + "</dc:title>\n"
                           "<dc:language>hu</dc:language>\n"
                           "<meta property=\"dcterms:modified\">" + modified + "</meta>\n"
                           "<meta property=\"belongs-to-collection\" id=\"series\">Tavir Nolke</meta>\n"
                           "<meta refines=\"#series\" property=\"collection-type\">series</meta>\n"
                           "<meta refines=\"#series\" property=\"group-position\">" +
                           std::to_string(issue.issue_number) + "</meta>\n"
                           "<meta property=\"schema:issueNumber\">" + std::to_string(issue.issue_number) + "</meta>\n";
    for (std::size_t e = 0; e < issue.editors.size(); ++e) {
        const std::string id = "editor" + std::to_string(e + 1);
        metadata += "<dc:creator id=\"" + id + "\">" + EscapeHtml(issue.editors[e]) + "</dc:creator>\n"
                    "<meta refines=\"#" + id + "\" property=\"role\" scheme=\"marc:relators\">edt</meta>\n";
    }
    const std::string opf = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                            "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" "
                            "unique-identifier=\"uid\" xml:lang=\"hu\" prefix=\"schema: http://schema.org/\">\n"
                            "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n" + metadata +
                            "</metadata>\n<manifest>\n" + items + "</manifest>\n<spine>\n" + spine +
                            "</spine>\n</package>\n";
    // Has no item() call, because a manifest must not list its own package document.
    entries.push_back({std::string(kFolder) + "content.opf", Bytes(opf), false});
    return WriteZip(entries, epub, error);
}
