// The issue read from a pack for exporting it: the menus in their order with their rows, every
// article's text as paragraphs and kept lines with its pictures, the full-screen and title
// pictures as PNG, the tunes rendered by our player and synthesizer as Ogg Vorbis, the default
// font as a web font. A member that is missing or cannot be read is left out with a note; only a
// pack the programs would refuse stops the export.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/export/article_paragraphs.h"

struct ExportPicture {
    std::string member;
    std::string file;  // relative to the export's root: "pictures/5.png"
    std::string alt;   // UTF-8
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> png;
    bool beside_left = false;  // an article picture at the left of the text
};

struct ExportArticle {
    int item = 0;
    std::string member;
    std::string title, author, subtitle;  // UTF-8
    std::string page;                     // the page's name without extension: "item-38"
    std::vector<ArticleBlock> blocks;     // a Picture block's index is into `pictures` below
    std::vector<int> pictures;            // into ExportIssue::pictures
};

struct ExportTune {
    int number = 0;
    std::string member, title, composer;  // UTF-8
    std::string file;                     // "tunes/kakukk2.ogg"
    std::vector<uint8_t> ogg;
};

// A menu row as the index lists it.
struct ExportRow {
    enum class Kind { Article, Pictures, Submenu, Missing };
    Kind kind = Kind::Missing;
    int item = 0;
    std::string title;       // UTF-8
    int article = -1;        // into ExportIssue::articles
    int menu = -1;           // into ExportIssue::menus, for a submenu
    std::vector<int> pictures;  // for a picture row (one, or a series)
    std::string page;        // the row's own page (no extension), for articles and pictures
};

struct ExportMenu {
    int number = 0;
    std::string title;  // the row that opens it; empty for the main menu
    std::vector<ExportRow> rows;
};

struct ExportIssue {
    std::string title = "Tavir Nolke XV.";
    int issue_number = 15;
    std::vector<ExportMenu> menus;  // the main menu first, then each submenu where it is opened
    std::vector<ExportArticle> articles;
    std::vector<ExportPicture> pictures;
    std::vector<int> title_pictures;  // into pictures
    std::vector<ExportTune> tunes;
    std::vector<uint8_t> font;        // TrueType, empty when the pack has no usable default font
    std::string font_family;
    std::vector<std::string> editors;  // from the credits article: roles naming editing
    std::vector<std::string> skipped;  // one line per member left out, with the reason
};

struct ExportOptions {
    double tune_seconds = 60;  // each tune rendered this long, faded out at the end
    bool tunes = true;
    bool web_font = true;      // the default font made into a web font
    bool pictures_png = true;  // the pictures encoded as PNG (else only decoded and described)
};

// False with `error` when the pack cannot be read at all.
bool ReadIssueForExport(const std::filesystem::path& pack, const ExportOptions& options,
                        ExportIssue& issue, std::string& error);
