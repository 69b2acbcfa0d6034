// Program texts are written in UTF-8 in the source and turned into CWI code page bytes at
// compile time, through the machine's own table, so that no hex escapes hide the Hungarian letters.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "machine/codepage.h"

namespace tn15 {

template <size_t N>
struct CwiText {
    std::array<char, N> bytes{};
    size_t size = 0;
    constexpr operator std::string_view() const { return {bytes.data(), size}; }
    constexpr std::string_view view() const { return {bytes.data(), size}; }
};

template <size_t N>
consteval CwiText<N> Cwi(const char (&utf8)[N]) {
    CwiText<N> text;
    const std::string_view source(utf8, N - 1);
    size_t pos = 0;
    while (pos < source.size()) {
        const std::optional<char32_t> code_point = NextUtf8(source, pos);
        const std::optional<uint8_t> byte =
            code_point ? UnicodeToByte(CodePage::Cwi, *code_point) : std::nullopt;
        if (!byte) throw "character not in the CWI code page";
        text.bytes[text.size++] = static_cast<char>(*byte);
    }
    return text;
}

}  // namespace tn15
