// The tracker text of a tune (docs/tracker-format.md): instruments as named OPL2 register sets,
// patterns of 64 rows by 9 channels, an order list. Parsing checks everything the AMD layout
// limits; formatting writes the one canonical form that parses back to the same tune.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int kTuneInstruments = 26;
constexpr int kTuneChannels = 9;
constexpr int kTuneRows = 64;
constexpr int kTuneMaxOrder = 138;
constexpr int kTuneMaxPatterns = 256;
constexpr std::size_t kTuneTitleBytes = 24;
constexpr std::size_t kTuneComposerBytes = 24;
constexpr std::size_t kTuneInstrumentNameBytes = 23;

// The 11 register bytes of an instrument in the module's order: modulator 20h 40h 60h 80h E0h,
// carrier 20h 40h 60h 80h E0h, channel C0h.
using TuneRegisters = std::array<uint8_t, 11>;

struct TuneInstrument {
    std::string name;  // bytes, at most 23
    TuneRegisters registers{};
};

// One row of one channel. Without `event` the row is empty (an empty run in the track).
struct TuneCell {
    bool event = false;
    uint8_t note = 0;  // 0 none, 1-12 C to B
    uint8_t octave = 0;
    uint8_t instrument = 0;  // 0 none, 1-26
    uint8_t effect = 0;      // 0-15
    uint8_t parameter = 0;   // 0-127
    bool operator==(const TuneCell&) const = default;
};

using TuneRow = std::array<TuneCell, kTuneChannels>;
using TunePattern = std::array<TuneRow, kTuneRows>;

struct Tune {
    std::string title;     // bytes, at most 24
    std::string composer;  // bytes, at most 24
    std::array<TuneInstrument, kTuneInstruments> instruments{};  // record 1 at index 0
    std::vector<uint8_t> order;                                  // 1-138 pattern numbers
    std::vector<TunePattern> patterns;                           // 1-256, numbered from 0
};

// False with "file:line: reason" for the first thing that is wrong.
bool ParseTuneText(std::string_view text, std::string_view file_name, Tune& tune,
                   std::string& error);
std::string FormatTuneText(const Tune& tune);

// The effect letters of the text: effect number -> letter, and back (-1 for none).
char EffectLetter(uint8_t effect, uint8_t parameter);
int EffectOfLetter(char letter);
