// The pages of an exported issue, shared by the web site and the e-book: the contents in the
// menus' order, a page per article and per picture row, the title pictures, the tunes, and the
// style sheet in the magazine's colours. The site writes HTML, the book XHTML; both are the
// same markup (void elements closed), so one writer serves both.
#pragma once

#include <string>
#include <vector>

#include "tools/export/issue_export.h"

struct PageFlavour {
    bool xhtml = false;                   // the e-book's form: XML prologue and namespaces
    std::string extension = ".html";      // of the links between pages
    bool tunes = true;                    // the site plays the tunes; the book lists none
};

struct ExportPage {
    std::string file;   // "index.html", "item-38.html"...
    std::string title;  // UTF-8, for the book's table of contents
    std::string text;
};

inline constexpr const char* kStyleSheet = "style.css";
inline constexpr const char* kFontFile = "font.ttf";
inline constexpr const char* kTitlesPage = "kepek";
inline constexpr const char* kTunesPage = "zenegep";

// Every page, the index first; pages link to each other with `flavour.extension`.
std::vector<ExportPage> MakePages(const ExportIssue& issue, const PageFlavour& flavour);
std::string MakeStyleSheet(const ExportIssue& issue);
// Text for an element's content or an attribute's value.
std::string EscapeHtml(std::string_view text);
