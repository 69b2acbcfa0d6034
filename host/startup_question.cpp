#include "host/startup_question.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "machine/codepage.h"

namespace {

struct Prompt {
    std::string_view ends_with;  // the text before the cursor, blanks after it dropped
    StartupQuestion question;
};

constexpr Prompt kPrompts[] = {
    {"Van ilyened?", StartupQuestion::Vesa},
    {"Mono vagy Színes mód?", StartupQuestion::Display},
    {"VGA vagy nem?", StartupQuestion::Vga},
    {"Melyiket választod?", StartupQuestion::Font},
};

}  // namespace

StartupQuestion QuestionOnScreen(const Frame& frame) {
    if (frame.kind != FrameKind::Text || !frame.cursor_shown || frame.cursor_row >= 25) return StartupQuestion::None;
    const size_t row = frame.cursor_row * 80u;
    size_t end = row + std::min<size_t>(frame.cursor_column, 80);
    while (end > row && (frame.chars[end - 1] == ' ' || frame.chars[end - 1] == 0)) --end;
    // The programs write their prompts in the CWI code page, whatever font the adapter has.
    const std::string before = TextToUtf8(
        CodePage::Cwi, std::string_view(reinterpret_cast<const char*>(frame.chars.data()) + row, end - row));
    for (const Prompt& p : kPrompts) {
        if (before.ends_with(p.ends_with)) return p.question;
    }
    return StartupQuestion::None;
}
