// Hand-made AMD modules, a machine to play them on, and the register writes they cause.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "machine/host_api.h"
#include "tn15/music/player.h"

namespace music_test {

// The 11 register bytes of an instrument record (bytes 23-33).
using InstrumentBytes = std::array<uint8_t, 11>;

struct TrackPlan {
    uint16_t number = 0;
    std::vector<uint8_t> rows;  // packed rows
};

struct ModulePlan {
    std::array<InstrumentBytes, 26> instruments{};
    uint8_t song_length = 1;
    std::vector<uint8_t> order = {0};
    std::vector<std::array<uint16_t, 9>> patterns = {{}};  // highest pattern = size - 1
    std::vector<TrackPlan> tracks;
    std::optional<uint16_t> track_count;  // written instead of tracks.size() when set
};

// A silent 64-row track, number 0, which every channel of a default pattern names.
ModulePlan SilentModule();
std::vector<uint8_t> BuildModule(const ModulePlan& plan);

// Tune k of the issue, made small: note k of octave 2 on channel 0 at its first row.
std::vector<uint8_t> TuneModule(uint8_t tune);

// One event of a packed track.
std::vector<uint8_t> Event(uint8_t note, uint8_t octave, uint8_t instrument, uint8_t effect,
                           uint8_t parameter);
std::vector<uint8_t> Rows(std::initializer_list<std::vector<uint8_t>> parts);
inline std::vector<uint8_t> Gap(uint8_t rows) { return {static_cast<uint8_t>(0x80 | rows)}; }

// A distinct, recognisable instrument: every register byte differs.
InstrumentBytes TestInstrument(uint8_t seed, bool both_operators_sound);

struct RegWrite {
    uint8_t reg;
    uint8_t value;
    bool operator==(const RegWrite&) const = default;
};
void PrintTo(const RegWrite& w, std::ostream* os);
std::vector<RegWrite> TakeWrites(Machine& m);
// The pitch the writes last put on a channel through A0h/B0h, if they touched it.
std::optional<int> PitchWritten(const std::vector<RegWrite>& writes, uint8_t channel);
// The last value written to a register, if any.
std::optional<uint8_t> LastValue(const std::vector<RegWrite>& writes, uint8_t reg);

// Writes a pack TN15.DAT holding the members into `dir` (created if needed).
struct PackMember {
    std::string name;
    std::vector<uint8_t> bytes;
};
void WritePack(const std::string& dir, const std::vector<PackMember>& members);
// A fresh directory under the system's temporary one, named after the running test.
std::string TestDirectory();

MachinePtr MakeMachine(bool adlib = true, bool log_calls = false, const std::string& dir = ".");
// Runs `body` as the machine's program (on this thread).
void RunOn(Machine& m, const std::function<void(Machine&)>& body);

// The timer divisors written to port 40h (low, high pairs) since the call log was cleared.
std::vector<uint16_t> TimerDivisors(const Machine& m);

// A module started on a machine with interrupts held off, so a test plays ticks one by one.
struct TickDriver {
    std::vector<uint8_t> module;
    tn15::PlayerEngine engine;
    tn15::PlayerState state;

    void Start(Machine& m, const ModulePlan& plan);
    // One timer interrupt's work; returns the register writes it made.
    std::vector<RegWrite> Tick(Machine& m);
    // Plays `count` ticks; returns all their writes in order.
    std::vector<RegWrite> Ticks(Machine& m, int count);
};

}  // namespace music_test
