// Program texts are written in UTF-8 in the source and turned into CWI code page bytes at
// compile time, so that no hex escapes hide the Hungarian letters.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tn15 {

template <size_t N>
struct CwiText {
    std::array<char, N> bytes{};
    size_t size = 0;
    constexpr operator std::string_view() const { return {bytes.data(), size}; }
    constexpr std::string_view view() const { return {bytes.data(), size}; }
};

namespace cwi_detail {

struct Letter {
    char32_t code_point;
    uint8_t cwi;
};

inline constexpr std::array<Letter, 20> kLetters = {{
    {U'á', 0xA0}, {U'é', 0x82}, {U'í', 0xA1}, {U'ó', 0xA2}, {U'ö', 0x94},
    {U'ő', 0x93}, {U'ú', 0xA3}, {U'ü', 0x81}, {U'ű', 0x96}, {U'Á', 0x8F},
    {U'É', 0x90}, {U'Í', 0x8D}, {U'Ó', 0x95}, {U'Ö', 0x99}, {U'Ú', 0x97},
    {U'Ü', 0x9A}, {U'Ő', 0xA7}, {U'Ű', 0x98}, {U'█', 0xDB}, {U'☺', 0x01},
}};

consteval uint8_t ToCwi(char32_t code_point) {
    if (code_point < 0x80) return static_cast<uint8_t>(code_point);
    for (const Letter& letter : kLetters) {
        if (letter.code_point == code_point) return letter.cwi;
    }
    throw "character not in the CWI code page";
}

}  // namespace cwi_detail

template <size_t N>
consteval CwiText<N> Cwi(const char (&utf8)[N]) {
    CwiText<N> text;
    size_t i = 0;
    while (i + 1 < N) {
        const auto lead = static_cast<uint8_t>(utf8[i]);
        char32_t code_point = lead;
        size_t length = 1;
        if (lead >= 0xF0) {
            code_point = lead & 0x07;
            length = 4;
        } else if (lead >= 0xE0) {
            code_point = lead & 0x0F;
            length = 3;
        } else if (lead >= 0xC0) {
            code_point = lead & 0x1F;
            length = 2;
        }
        for (size_t k = 1; k < length; ++k) {
            code_point = (code_point << 6) | (static_cast<uint8_t>(utf8[i + k]) & 0x3F);
        }
        i += length;
        text.bytes[text.size++] = static_cast<char>(cwi_detail::ToCwi(code_point));
    }
    return text;
}

}  // namespace tn15
