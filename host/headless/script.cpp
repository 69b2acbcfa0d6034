/*
 * Turns script text into a list of checked commands before the run begins, so a mistake in any
 * line keeps the run from starting. LoadScript reads the whole file and hands it to ParseScript,
 * which cuts off one line at a time, numbers it and passes what is not blank or a comment to
 * ParseCommand. That one fills the command or returns a message, to which ParseScript adds the
 * line number; the first message ends the parse.
 */
#include "host/headless/script.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "host/key_names.h"
#include "machine/codepage.h"

namespace {

constexpr uint32_t kLongestWaitMs = 24u * 60 * 60 * 1000;
constexpr int kLargestCoordinate = 4096;

// Takes `\r` off the end only, for files with CRLF line ends. The result points into the caller's
// text and owns nothing.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The whole of `s` must be digits: "12x" stops from_chars at the x, short of the end, and a sign,
// a blank or a value beyond 32 bits fails too.
std::optional<uint32_t> ParseNumber(std::string_view s, uint32_t largest) {
    uint32_t value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || value > largest) return std::nullopt;
    return value;
}

struct Words {
    std::string_view first, rest;
};
Words SplitFirst(std::string_view s) {
    const size_t space = s.find_first_of(" \t");
    if (space == std::string_view::npos) return {s, {}};
    return {s.substr(0, space), Trim(s.substr(space + 1))};
}

std::optional<bool> ParseButton(std::string_view s) {
    if (s == "left") return false;
    if (s == "right") return true;
    return std::nullopt;
}

// One line that is not blank or a comment. An empty message means success.
std::string ParseCommand(std::string_view line, ScriptCommand& cmd) {
    const auto [word, rest] = SplitFirst(line);
    if (word == "wait") {
        const std::optional<uint32_t> ms = ParseNumber(rest, kLongestWaitMs);
        if (!ms) return "wait needs a number of milliseconds (0 to 86400000)";
        cmd.op = ScriptOp::Wait;
        cmd.wait_ms = *ms;
    } else if (word == "key") {
        const std::optional<uint16_t> code = BiosCodeForKeyName(rest);
        if (!code) return "unknown key name \"" + std::string(rest) + "\"";
        cmd.op = ScriptOp::Key;
        cmd.key = *code;
    } else if (word == "type") {
        // The text is everything after one separating space, so it may begin with blanks.
        const std::string_view raw = line.size() > 5 ? line.substr(5) : std::string_view{};
        // ParseScript leaves the end of a `type` line alone, so the `\r` of a CRLF file is still
        // here; kept, it would fail the control character check below.
        const std::string_view text = raw.ends_with('\r') ? raw.substr(0, raw.size() - 1) : raw;
        if (text.empty()) return "type needs a text";
        size_t bad = 0;
        std::optional<std::string> bytes = Utf8ToBytes(CodePage::Cwi, text, &bad);
        if (!bytes) return "type: character at column " + std::to_string(bad + 6) + " is not in the CWI code page";
        for (char c : *bytes) {
            // The cast matters where char is signed: a code page byte of 0x80 or more would be
            // negative and pass for a control character.
            if (static_cast<uint8_t>(c) < 0x20 || c == 0x7F) return "type: control characters cannot be typed (use key)";
        }
        cmd.op = ScriptOp::Type;
        cmd.text = std::move(*bytes);
    } else if (word == "mouse") {
        const auto [xs, ys] = SplitFirst(rest);
        const std::optional<uint32_t> x = ParseNumber(xs, kLargestCoordinate);
        const std::optional<uint32_t> y = ParseNumber(ys, kLargestCoordinate);
        if (!x || !y) {
            // Tells apart why a number failed: `mouse 5000 10` parses under the wider limit and
            // gets the range message, while `mouse 10` has an empty Y and falls through to the
            // last one.
            if (xs.starts_with('-') || ys.starts_with('-')) return "mouse: coordinates must be 0 or more";
            if (ParseNumber(xs, UINT32_MAX) && ParseNumber(ys, UINT32_MAX))
                return "mouse: coordinates must be at most " + std::to_string(kLargestCoordinate);
            return "mouse needs two coordinates X Y";
        }
        cmd.op = ScriptOp::Mouse;
        cmd.x = static_cast<int>(*x);
        cmd.y = static_cast<int>(*y);
    } else if (word == "press" || word == "release" || word == "click") {
        const std::optional<bool> right = ParseButton(rest);
        // Asks whether a button was named, not which: `left` holds false and still passes.
        if (!right) return std::string(word) + " needs left or right";
        cmd.op = word == "press" ? ScriptOp::Press : word == "release" ? ScriptOp::Release : ScriptOp::Click;
        cmd.right = *right;
    } else if (word == "screenshot" || word == "textdump") {
        if (rest.empty()) return std::string(word) + " needs a file name";
        cmd.op = word == "screenshot" ? ScriptOp::Screenshot : ScriptOp::TextDump;
        cmd.text = std::string(rest);
    } else if (word == "quit") {
        if (!rest.empty()) return "quit takes nothing after it";
        cmd.op = ScriptOp::Quit;
    } else {
        return "unknown command \"" + std::string(word) + "\"";
    }
    return {};
}

}  // namespace

bool ParseScript(std::string_view text, std::vector<ScriptCommand>& commands, ScriptError& error) {
    commands.clear();
    int line_number = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        // The last line may lack its newline; npos + 1 would wrap to 0 and the loop would never
        // end.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++line_number;
        // Leading blanks go, trailing ones stay for `type`.
        std::string_view line = raw;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        if (Trim(line).empty() || line.front() == '#') continue;
        ScriptCommand cmd;
        cmd.line = line_number;
        // Without the trim, `quit` in a CRLF file would arrive as `quit\r` and be unknown.
        const std::string message = ParseCommand(line.starts_with("type") ? line : Trim(line), cmd);
        if (!message.empty()) {
            error = {line_number, message};
            return false;
        }
        commands.push_back(std::move(cmd));
    }
    return true;
}

bool LoadScript(const std::string& path, std::vector<ScriptCommand>& commands, ScriptError& error) {
    std::error_code ec;
    std::ifstream in;
    if (std::filesystem::is_regular_file(path, ec)) in.open(path, std::ios::binary);
    std::ostringstream text;
    // An empty file sets the fail bit of `text`, not of `in`, so it passes the check below as a
    // script without commands.
    if (in) text << in.rdbuf();
    if (!in.is_open() || in.bad()) {
        error = {0, "cannot read the script " + path};
        return false;
    }
    return ParseScript(text.str(), commands, error);
}
