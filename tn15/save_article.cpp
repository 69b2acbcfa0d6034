/*
 * Writes the open article to a text file of its own, line by line, and gives up silently at the
 * first failure.
 */
#include "tn15/save_article.h"

#include <span>
#include <string_view>

#include "tn15/state.h"

namespace tn15 {

namespace {

constexpr size_t kLineColumns = 80;

// Takes the line by value because it appends the line end to it. A short write, as on a full disk,
// counts as failure.
bool WriteLine(Machine& m, DosHandle file, std::string line) {
    line += "\r\n";
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(line.data()), line.size());
    return DosWrite(m, file, bytes) == static_cast<int32_t>(bytes.size());
}

}  // namespace

std::string SavedArticleName(uint8_t item) { return "TN15#" + std::to_string(item) + ".TXT"; }

void SaveArticleText(Machine& m, const Tn15State& state, uint8_t item) {
    if (item > kContentItems) return;
    const DosHandle file = DosCreate(m, SavedArticleName(item));
    if (file < 0) return;
    const MenuItem& record = state.content[item];
    const std::string_view author = AsView(record.author);
    const std::string_view subtitle = AsView(record.subtitle);
    std::string header(author);
    // A 12-character author and a 20-character subtitle get 48 blanks between them. At 80
    // characters or more together they are joined without a blank.
    if (author.size() + subtitle.size() < kLineColumns) {
        header.append(kLineColumns - author.size() - subtitle.size(), ' ');
    }
    header += subtitle;
    bool written = WriteLine(m, file, header) && WriteLine(m, file, {}) && WriteLine(m, file, {});
    for (const LineNode* line = state.article.first; written && line != nullptr; line = line->next) {
        written = WriteLine(m, file, std::string(AsView(line->text)));
    }
    // Reached after a failed write too, so the handle is released either way.
    DosClose(m, file);
}

}  // namespace tn15
