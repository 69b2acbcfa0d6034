// The tools read their text inputs a line at a time, with LF or CR LF line ends.
#pragma once

#include <cstddef>
#include <string_view>

// Cuts the next line off the front of `text`: without its LF, and without a CR before that.
inline std::string_view TakeLine(std::string_view& text) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}
