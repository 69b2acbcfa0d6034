/*
 * Replaces parts of CLI11's help formatter so that option, subcommand and application descriptions
 * are broken at spaces to fit 80 columns. Each override passes its text through Wrapped, with the
 * width left beside the name column or, for the application's own description, the full width.
 */
#include "tools/help_format.h"

#include <memory>
#include <string>

namespace {

constexpr size_t kColumns = 80;

// `text` with a newline at the last space before each line would pass `width`; CLI11 indents
// the lines after a newline to the description's column.
std::string Wrapped(const std::string& text, size_t width) {
    std::string out;
    size_t line = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of(" \n", pos);
        if (end == std::string::npos) end = text.size();
        const size_t word = end - pos;
        // The 1 is the space before the word: at width 80 a line of 74 takes a word of 5 but not
        // one of 6. A word longer than the width goes unsplit on a line of its own.
        if (line > 0 && line + 1 + word > width) {
            out += '\n';
            line = 0;
        } else if (line > 0) {
            out += ' ';
            ++line;
        }
        out.append(text, pos, word);
        line += word;
        if (end < text.size() && text[end] == '\n') {
            out += '\n';
            line = 0;
        }
        pos = end + 1;
    }
    return out;
}

class EightyColumnFormatter : public CLI::Formatter {
public:
    std::string make_option_desc(const CLI::Option* opt) const override {
        return Wrapped(CLI::Formatter::make_option_desc(opt), kColumns - get_column_width());
    }
    std::string make_subcommand(const CLI::App* sub) const override {
        std::stringstream out;
        CLI::detail::format_help(out, sub->get_display_name(true),
                                 Wrapped(sub->get_description(), kColumns - get_column_width()), get_column_width());
        return out.str();
    }
    std::string make_description(const CLI::App* app) const override {
        return Wrapped(CLI::Formatter::make_description(app), kColumns);
    }
};

}  // namespace

void UseEightyColumnHelp(CLI::App& app) { app.formatter(std::make_shared<EightyColumnFormatter>()); }
