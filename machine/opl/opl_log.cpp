/*
 * Turns OPL register writes into lines of text and back. Reading skips blank and comment lines,
 * splits the others at spaces and tabs, and adds a write to the caller's vector only once its
 * fields convert in full and its times fit. The first bad line ends the read, with the writes
 * before it left in the vector.
 */
#include "machine/opl/opl_log.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string_view>

namespace {

// The next field of a line, with the spaces before it skipped.
std::string_view NextField(std::string_view& rest) {
    const size_t start = rest.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        rest = {};
        return {};
    }
    rest.remove_prefix(start);
    // For the last field the search gives npos, which the minimum turns into the end of the line.
    const size_t end = std::min(rest.find_first_of(" \t"), rest.size());
    const std::string_view field = rest.substr(0, end);
    rest.remove_prefix(end);
    return field;
}

template <class Number>
bool ParseNumber(std::string_view field, int base, Number& out) {
    if (field.empty()) return false;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), out, base);
    // from_chars stops at the first character that is no digit, so "12x" is refused only by the
    // end check.
    return ec == std::errc() && end == field.data() + field.size();
}

bool ParseByte(std::string_view field, uint8_t& out) {
    unsigned value = 0;
    if (field.size() > 2 || !ParseNumber(field, 16, value)) return false;
    out = static_cast<uint8_t>(value);
    return true;
}

// One write, or the reason the line is none.
const char* ParseLine(std::string_view line, OplRegWrite& w) {
    std::string_view rest = line;
    // The declarators run left to right, each taking the next field; a missing one comes back
    // empty.
    const std::string_view us = NextField(rest), reg = NextField(rest), value = NextField(rest),
                           ns = NextField(rest);
    if (!NextField(rest).empty()) return "more than four fields";
    if (!ParseNumber(us, 10, w.time_us)) return "the time in microseconds is not a number";
    if (!ParseByte(reg, w.reg)) return "the register is not a hex byte";
    if (!ParseByte(value, w.value)) return "the value is not a hex byte";
    if (ns.empty()) {
        // Above this the product with 1000 would wrap round.
        if (w.time_us > UINT64_MAX / 1000) return "the time is too large";
        w.time_ns = w.time_us * 1000;
    } else if (!ParseNumber(ns, 10, w.time_ns)) {
        return "the time in nanoseconds is not a number";
    } else if (w.time_ns / 1000 != w.time_us) {
        // Microseconds are nanoseconds rounded down: 1234567890 goes with 1234567.
        return "the times in microseconds and nanoseconds disagree";
    }
    return nullptr;
}

}  // namespace

void WriteOplLog(std::ostream& out, std::span<const OplRegWrite> writes) {
    for (const OplRegWrite& w : writes) {
        // The longest line takes 48 characters: two times of 20 digits, two bytes, three spaces
        // and the newline.
        char line[64];
        const int length = std::snprintf(line, sizeof line, "%llu %02X %02X %llu\n",
                                         static_cast<unsigned long long>(w.time_us), w.reg, w.value,
                                         static_cast<unsigned long long>(w.time_ns));
        out.write(line, length);
    }
}

bool ReadOplLog(std::istream& in, std::vector<OplRegWrite>& writes, std::string& error) {
    // Appended writes may not precede those already there; equal times pass.
    uint64_t last_ns = writes.empty() ? 0 : writes.back().time_ns;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // getline leaves the CR of a CRLF ending, which would spoil the last field.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '#') continue;
        OplRegWrite w{};
        const char* problem = ParseLine(line, w);
        if (!problem && w.time_ns < last_ns) problem = "the time goes back";
        if (problem) {
            error = "line " + std::to_string(number) + ": " + problem;
            return false;
        }
        last_ns = w.time_ns;
        writes.push_back(w);
    }
    // The loop also ends on a failed read, which only bad() tells from the end of the log.
    if (in.bad()) {
        error = "cannot read the log";
        return false;
    }
    return true;
}
