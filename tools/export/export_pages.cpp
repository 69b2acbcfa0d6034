/*
 * Turns an ExportIssue into finished page texts and a style sheet, all in memory. MakePages
 * flattens the menu tree into a reading order, then has Writer build each page: a method assembles
 * the body and Page wraps it in the head and frame the flavour asks for. Plain text goes through
 * EscapeHtml once, where it enters the markup. The issue's indices between rows, menus, articles
 * and pictures are used unchecked, so they must be valid before MakePages is called.
 */
#include "tools/export/export_pages.h"

#include <algorithm>
#include <cstdio>

#include "tn15/config.h"

namespace {

// Adding 31, half of 63 rounded down, makes the division round to the nearest value: 32 gives
// (8160 + 31) / 63 = 130, and 63 gives 255. Components above 63 are held at 63, so each fits two
// hex digits.
std::string Colour(tn15::Rgb c) {
    // The DAC's six bits to eight, as the VGA shows them.
    const auto eight = [](uint8_t v) { return static_cast<unsigned>(std::min<int>(v, 63) * 255 + 31) / 63 & 0xFF; };
    char text[16];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", eight(c.red), eight(c.green), eight(c.blue));
    return text;
}

// Holds references only, so the issue and the flavour must outlive it. Its methods are const and
// return strings, which lets MakePages call them in whatever order it likes.
struct Writer {
    const ExportIssue& issue;
    const PageFlavour& flavour;

    std::string Link(const std::string& stem) const { return stem + flavour.extension; }

    // `title` is plain text and is escaped here; `body` is finished markup and goes in as it is,
    // so its builder must have escaped the text inside. The index leaves out the masthead, whose
    // link would lead to itself, and the XHTML form has neither masthead nor viewport.
    std::string Page(const std::string& title, const std::string& body, bool index = false) const {
        std::string out;
        if (flavour.xhtml) {
            out += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE html>\n"
                   "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\" "
                   "lang=\"hu\" xml:lang=\"hu\">\n";
        } else {
            out += "<!DOCTYPE html>\n<html lang=\"hu\">\n";
        }
        out += "<head>\n<meta charset=\"utf-8\" />\n";
        if (!flavour.xhtml) out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\" />\n";
        out += "<title>" + EscapeHtml(title) + "</title>\n";
        out += "<link rel=\"stylesheet\" href=\"" + std::string(kStyleSheet) + "\" />\n</head>\n<body>\n";
        if (!flavour.xhtml && !index)
            out += "<header><p class=\"masthead\"><a href=\"" + Link("index") + "\">" +
                   EscapeHtml(issue.title) + "</a></p></header>\n";
        out += "<main id=\"main\">\n" + body + "</main>\n</body>\n</html>\n";
        return out;
    }

    // The picture's own size goes into the tag, so a browser can keep its place before the file
    // has loaded.
    std::string Image(const ExportPicture& picture, const std::string& css_class) const {
        return "<img class=\"" + css_class + "\" src=\"" + EscapeHtml(picture.file) + "\" alt=\"" +
               EscapeHtml(picture.alt) + "\" width=\"" + std::to_string(picture.width) + "\" height=\"" +
               std::to_string(picture.height) + "\" />";
    }

    // Writes one menu as a list and calls itself for submenus, placing the inner list inside the
    // still open item. It ends because the reader enters each menu once, so the rows form a tree
    // without loops.
    void Rows(const ExportMenu& menu, std::string& out, int depth) const {
        const std::string indent(2 * depth, ' ');
        out += indent + "<ul>\n";
        for (const ExportRow& row : menu.rows) {
            const std::string title = EscapeHtml(row.title);
            out += indent + "  <li>";
            switch (row.kind) {
                case ExportRow::Kind::Article:
                case ExportRow::Kind::Pictures: out += "<a href=\"" + Link(row.page) + "\">" + title + "</a>"; break;
                case ExportRow::Kind::Missing: out += title + " <span class=\"missing\">(nincs a csomagban)</span>"; break;
                case ExportRow::Kind::Submenu:
                    out += "<span class=\"submenu\">" + title + "</span>\n";
                    // Two levels deeper, as the inner list sits inside an item that is itself one
                    // level in: a list at depth 0 has its sublist indented by four spaces.
                    Rows(issue.menus[row.menu], out, depth + 2);
                    out += indent + "  ";
                    break;
            }
            out += "</li>\n";
        }
        out += indent + "</ul>\n";
    }

    std::string Index() const {
        std::string body = "<h1>" + EscapeHtml(issue.title) + "</h1>\n";
        // The first title picture serves as the cover; the whole set has a page of its own, linked
        // further down.
        if (!issue.title_pictures.empty())
            body += "<p class=\"cover\">" + Image(issue.pictures[issue.title_pictures.front()], "screen") + "</p>\n";
        body += "<nav aria-labelledby=\"contents\">\n<h2 id=\"contents\">Tartalom</h2>\n";
        if (!issue.menus.empty()) Rows(issue.menus.front(), body, 0);
        body += "<h2 id=\"more\">Még a lemezen</h2>\n<ul>\n";
        if (!issue.title_pictures.empty())
            body += "  <li><a href=\"" + Link(kTitlesPage) + "\">Címképek</a></li>\n";
        // The same condition as in MakePages. If the two differ, the contents link to a page that
        // is not made, or a page is made that nothing links to.
        if (flavour.tunes && !issue.tunes.empty())
            body += "  <li><a href=\"" + Link(kTunesPage) + "\">Zenegép</a></li>\n";
        body += "</ul>\n</nav>\n";
        return Page(issue.title, body, true);
    }

    // The menu a row sits in, named by the row that opens it.
    std::string Section(int item) const {
        // The first menu holding the item wins. The main menu is read with an empty title, so its
        // articles get the same empty answer as an unknown item, and Article then prints no
        // section line.
        for (const ExportMenu& menu : issue.menus)
            for (const ExportRow& row : menu.rows)
                if (row.item == item) return menu.title;
        return "";
    }

    // `order` holds page stem and title in reading order, `at` is the current page's place in it.
    // The first page gets no link back and the last none forward; writing at + 1 < size, not at <
    // size - 1, keeps the unsigned size from wrapping at zero.
    std::string Neighbours(const std::vector<std::pair<std::string, std::string>>& order, std::size_t at) const {
        std::string nav = "<nav class=\"pages\" aria-label=\"Lapozás\">\n<ul>\n";
        if (at > 0)
            nav += "  <li><a rel=\"prev\" href=\"" + Link(order[at - 1].first) + "\">Előző: " +
                   EscapeHtml(order[at - 1].second) + "</a></li>\n";
        nav += "  <li><a href=\"" + Link("index") + "\">Tartalom</a></li>\n";
        if (at + 1 < order.size())
            nav += "  <li><a rel=\"next\" href=\"" + Link(order[at + 1].first) + "\">Következő: " +
                   EscapeHtml(order[at + 1].second) + "</a></li>\n";
        return nav + "</ul>\n</nav>\n";
    }

    std::string Article(const ExportArticle& article, const std::string& nav) const {
        std::string body;
        const std::string section = Section(article.item);
        if (!section.empty()) body += "<p class=\"section\">" + EscapeHtml(section) + "</p>\n";
        // The menu row names the article; the reader's title bar may add a subtitle of its own.
        body += "<h1>" + EscapeHtml(article.title) + "</h1>\n";
        // Printed only when it adds something: a subtitle equal to the title, or a part of it, is
        // left out. An empty one is found in any string, so it gives no paragraph either.
        if (article.title.find(article.subtitle) == std::string::npos)
            body += "<p class=\"subtitle\">" + EscapeHtml(article.subtitle) + "</p>\n";
        if (!article.author.empty()) body += "<p class=\"author\">Írta: " + EscapeHtml(article.author) + "</p>\n";
        body += "<article>\n";
        for (const ArticleBlock& block : article.blocks) {
            switch (block.kind) {
                // Needs at least one line in the block, as front() is not checked; only that first
                // line is printed.
                case ArticleBlock::Kind::Paragraph: body += "<p>" + EscapeHtml(block.lines.front()) + "</p>\n"; break;
                case ArticleBlock::Kind::Lines: {
                    body += "<pre>";
                    for (std::size_t i = 0; i < block.lines.size(); ++i)
                        body += (i ? "\n" : "") + EscapeHtml(block.lines[i]);
                    body += "</pre>\n";
                    break;
                }
                case ArticleBlock::Kind::Picture: {
                    // By now block.picture indexes issue.pictures, not the article's own list; the
                    // reader has translated it. The figure stands where its block comes among the
                    // paragraphs, and its class picks the side it floats to.
                    const ExportPicture& picture = issue.pictures[block.picture];
                    body += "<figure class=\"" + std::string(picture.beside_left ? "left" : "right") + "\">" +
                            Image(picture, "picture") + "</figure>\n";
                    break;
                }
            }
        }
        body += "</article>\n" + nav;
        return Page(article.title + " – " + issue.title, body);
    }

    std::string Pictures(const ExportRow& row, const std::string& nav) const {
        std::string body = "<h1>" + EscapeHtml(row.title) + "</h1>\n";
        for (int p : row.pictures) body += "<p class=\"full\">" + Image(issue.pictures[p], "screen") + "</p>\n";
        return Page(row.title + " – " + issue.title, body + nav);
    }

    std::string Titles() const {
        std::string body = "<h1>Címképek</h1>\n";
        for (int p : issue.title_pictures) body += "<p class=\"full\">" + Image(issue.pictures[p], "screen") + "</p>\n";
        return Page("Címképek – " + issue.title, body);
    }

    std::string Tunes() const {
        std::string body = "<h1>Zenegép</h1>\n<p>A lemez dallamai, ahogy egy AdLib kártya játssza őket.</p>\n<ol class=\"tunes\">\n";
        for (const ExportTune& tune : issue.tunes) {
            // The jukebox shows "??????" for a composer nobody could name.
            const bool unknown = tune.composer.find_first_not_of('?') == std::string::npos;
            // The empty case has to come first, because a search for something other than '?'
            // fails on an empty string too and would credit an unknown composer. The credit is
            // still plain text here and is escaped together with the title.
            const std::string credit = tune.composer.empty() ? ""
                                       : unknown            ? " (ismeretlen szerző)"
                                                            : " (" + tune.composer + ")";
            const std::string id = "tune-" + std::to_string(tune.number);
            // The tune's number makes the id unique on the page, and the player takes its
            // accessible name from that paragraph. The link inside the audio element is for
            // browsers that cannot play it.
            body += "  <li><p id=\"" + id + "\">" + EscapeHtml(tune.title + credit) + "</p>\n"
                    "    <audio controls=\"controls\" preload=\"metadata\" src=\"" + EscapeHtml(tune.file) +
                    "\" aria-labelledby=\"" + id + "\">" +
                    "<a href=\"" + EscapeHtml(tune.file) + "\">" + EscapeHtml(tune.title) + " (Ogg Vorbis)</a></audio></li>\n";
        }
        body += "</ol>\n";
        return Page("Zenegép – " + issue.title, body);
    }
};

}  // namespace

// One pass over the input, so the '&' of an inserted entity is not escaped again; calling it twice
// on the same text would do that. Bytes outside the five characters pass unchanged, which keeps
// UTF-8 sequences whole. The five forms used are valid in HTML and XHTML alike.
std::string EscapeHtml(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

std::vector<ExportPage> MakePages(const ExportIssue& issue, const PageFlavour& flavour) {
    const Writer writer{issue, flavour};
    std::vector<ExportPage> pages;
    pages.push_back({writer.Link("index"), issue.title, writer.Index()});
    // Reading order: the rows of every menu as the contents list them.
    std::vector<const ExportRow*> rows;
    // A lambda cannot name itself, so it gets itself as an argument. Submenus are opened in place:
    // a menu of A, a submenu with B and C, then D gives A, B, C, D. Missing rows have no page and
    // are left out, so no neighbour link points at them. The pointers stay valid because the issue
    // is not changed here.
    const auto walk = [&](const auto& self, const ExportMenu& menu) -> void {
        for (const ExportRow& row : menu.rows) {
            if (row.kind == ExportRow::Kind::Submenu) self(self, issue.menus[row.menu]);
            else if (row.kind != ExportRow::Kind::Missing) rows.push_back(&row);
        }
    };
    if (!issue.menus.empty()) walk(walk, issue.menus.front());
    // Runs parallel to `rows`: entry i of both is the same page, which the loop below relies on
    // when it passes i to Neighbours.
    std::vector<std::pair<std::string, std::string>> order;
    for (const ExportRow* row : rows)
        order.emplace_back(row->page, row->title);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ExportRow& row = *rows[i];
        const std::string nav = writer.Neighbours(order, i);
        if (row.kind == ExportRow::Kind::Article)
            pages.push_back({writer.Link(row.page), order[i].second, writer.Article(issue.articles[row.article], nav)});
        else
            pages.push_back({writer.Link(row.page), row.title, writer.Pictures(row, nav)});
    }
    // These two pages stay out of `order`, so the previous and next links do not pass through
    // them; the index links to them instead.
    if (!issue.title_pictures.empty()) pages.push_back({writer.Link(kTitlesPage), "Címképek", writer.Titles()});
    if (flavour.tunes && !issue.tunes.empty()) pages.push_back({writer.Link(kTunesPage), "Zenegép", writer.Tunes()});
    return pages;
}

std::string MakeStyleSheet(const ExportIssue& issue) {
    const std::string background = Colour(tn15::kDefaultMenuBackground);
    const std::string bar = Colour(tn15::kDefaultSelectionBar);
    const std::string title_ink = Colour(tn15::kDefaultInkColours[0]);
    const std::string body_ink = Colour(tn15::kDefaultInkColours[1]);
    std::string css = "/* The magazine's default colours: background, selection bar, title ink, body text. */\n";
    std::string fonts = "\"DejaVu Sans Mono\", \"Liberation Mono\", \"Noto Sans Mono\", monospace";
    // The family name goes into the CSS unescaped. That works because the reader builds it from a
    // fixed prefix and a FileStem, which holds no quote or backslash. The system fonts stay in the
    // list behind it for glyphs it lacks or while it loads.
    if (!issue.font.empty()) {
        css += "@font-face {\n  font-family: \"" + issue.font_family + "\";\n  src: url(\"" + kFontFile +
               "\") format(\"truetype\");\n  font-display: swap;\n}\n";
        fonts = "\"" + issue.font_family + "\", " + fonts;
    }
    // The order of the rules matters at the end: the narrow screen rule has the same specificity
    // as figure.left and figure.right, so it must follow them to win. article::after clears the
    // floats, which keeps a tall picture at the end of an article from reaching into the page
    // links below. pre-wrap keeps the spacing of line blocks but lets long ones wrap.
    css += "html { background: " + background + "; color: " + body_ink + "; }\n"
           "body { margin: 0 auto; padding: 1rem; max-width: 82ch; font-family: " + fonts + ";\n"
           "  font-size: 16px; line-height: 1.25; }\n"
           "h1, h2, .masthead, .section, .submenu { color: " + title_ink + "; font-weight: normal; }\n"
           "h1 { font-size: 2rem; margin: 0.5rem 0; }\n"
           "h2 { font-size: 1.5rem; }\n"
           "a { color: " + title_ink + "; }\n"
           "a:hover, a:focus { background: " + bar + "; color: #ffffff; outline: 2px solid " + title_ink + "; }\n"
           ".masthead { margin: 0; }\n"
           ".section, .subtitle { margin: 0; }\n"
           ".subtitle { color: " + title_ink + "; }\n"
           ".author { margin: 0.5em 0 1em; }\n"
           "p { margin: 0 0 1em; }\n"
           "pre { font-family: inherit; margin: 0 0 1em; white-space: pre-wrap; }\n"
           "article::after { content: \"\"; display: block; clear: both; }\n"
           "figure { margin: 0.25rem 0 0.5rem; }\n"
           "figure.left { float: left; margin-right: 1ch; }\n"
           "figure.right { float: right; margin-left: 1ch; }\n"
           "img { max-width: 100%; height: auto; image-rendering: pixelated; }\n"
           "img.screen { width: 640px; }\n"
           ".missing { font-style: italic; }\n"
           "ul ul { margin-bottom: 0.5em; }\n"
           "nav.pages ul { list-style: none; padding: 0; border-top: 2px solid " + bar + "; padding-top: 0.5em; }\n"
           "ol.tunes audio { display: block; margin-bottom: 1em; }\n"
           "@media (max-width: 40rem) { figure.left, figure.right { float: none; margin: 0 0 1em; } }\n";
    return css;
}
