// Length-prefixed strings of a fixed capacity: one length byte, then the characters, the way the
// records on disk and in memory hold them. A plain byte record (it sits in packed file layouts):
// value-initialise it with {}.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

template <std::size_t Capacity>
struct ShortString {
    static_assert(Capacity >= 1 && Capacity <= 255);
    uint8_t length;
    std::array<uint8_t, Capacity> chars;
};

template <std::size_t Capacity>
inline std::string_view AsView(const ShortString<Capacity>& s) {
    const std::size_t n = s.length <= Capacity ? s.length : Capacity;
    return {reinterpret_cast<const char*>(s.chars.data()), n};
}

// Keeps at most Capacity bytes, as an assignment to a short string does.
template <std::size_t Capacity>
constexpr void Assign(ShortString<Capacity>& s, std::string_view text) {
    const std::size_t n = text.size() < Capacity ? text.size() : Capacity;
    s = {};
    s.length = static_cast<uint8_t>(n);
    for (std::size_t i = 0; i < n; ++i) s.chars[i] = static_cast<uint8_t>(text[i]);
}

template <std::size_t Capacity>
constexpr ShortString<Capacity> MakeShortString(std::string_view text) {
    ShortString<Capacity> s{};
    Assign(s, text);
    return s;
}
