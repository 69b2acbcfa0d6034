// Program texts are written in UTF-8 in the source and turned into CWI code page bytes at
// compile time, through the machine's own table, so that no hex escapes hide the Hungarian
// letters. A letter the code page lacks, or a text too long for its field, stops the build.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "machine/codepage.h"
#include "pack/short_string.h"

template <size_t N>
struct CwiText {
    std::array<char, N> bytes{};
    size_t size = 0;
    constexpr operator std::string_view() const { return {bytes.data(), size}; }
    constexpr std::string_view view() const { return {bytes.data(), size}; }
    std::string str() const { return std::string(view()); }
};

namespace cwi_detail {

// Appends the CWI bytes of `utf8` to `out`; throws (a compile error in a constant expression)
// on a letter the code page lacks or when `out` is full.
template <typename Out>
constexpr void Append(Out& out, size_t capacity, std::string_view utf8) {
    size_t pos = 0;
    while (pos < utf8.size()) {
        const std::optional<char32_t> code_point = NextUtf8(utf8, pos);
        if (!code_point) throw "malformed UTF-8";
        const std::optional<uint8_t> byte = UnicodeToByte(CodePage::Cwi, *code_point);
        if (!byte) throw "character not in the CWI code page";
        if (out.size() >= capacity) throw "text too long for its field";
        out.push(*byte);
    }
}

template <size_t N>
struct TextSink {
    CwiText<N>& text;
    constexpr size_t size() const { return text.size; }
    constexpr void push(uint8_t byte) { text.bytes[text.size++] = static_cast<char>(byte); }
};

template <size_t Capacity>
struct ShortSink {
    ShortString<Capacity>& s;
    constexpr size_t size() const { return s.length; }
    constexpr void push(uint8_t byte) { s.chars[s.length++] = byte; }
};

}  // namespace cwi_detail

// A literal in the CWI code page, usable wherever a std::string_view is.
template <size_t N>
consteval CwiText<N> Cwi(const char (&utf8)[N]) {
    CwiText<N> text;
    cwi_detail::TextSink<N> sink{text};
    cwi_detail::Append(sink, N - 1, std::string_view(utf8, N - 1));
    return text;
}

// A table field in the CWI code page, for constexpr tables of UTF-8 texts; `author` replaces an
// "{author}" mark in the text.
template <size_t Capacity>
constexpr ShortString<Capacity> CwiShortString(std::string_view utf8, std::string_view author = {}) {
    ShortString<Capacity> s{};
    cwi_detail::ShortSink<Capacity> sink{s};
    constexpr std::string_view kAuthorMark = "{author}";
    const size_t mark = utf8.find(kAuthorMark);
    if (mark == std::string_view::npos) {
        cwi_detail::Append(sink, Capacity, utf8);
    } else {
        cwi_detail::Append(sink, Capacity, utf8.substr(0, mark));
        cwi_detail::Append(sink, Capacity, author);
        cwi_detail::Append(sink, Capacity, utf8.substr(mark + kAuthorMark.size()));
    }
    return s;
}
