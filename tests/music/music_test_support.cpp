/*
 * Builds AMD modules byte by byte from a plan, runs a test's code as a machine's program, and
 * turns the logged port and register writes back into pitches and timer divisors. A test fills a
 * ModulePlan from Event, Gap and Rows, and BuildModule lays it out. TickDriver then starts it with
 * interrupts off and calls the timer handler once per tick. TakeWrites empties the machine's log,
 * so a write is seen by one caller only.
 */
#include "music_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "pack/pack.h"

namespace music_test {

// The entries of a default pattern are 0, so its nine channels name this track. A test appends its
// own tracks after it and overwrites the entries of the channels that are to sound.
ModulePlan SilentModule() {
    ModulePlan plan;
    plan.tracks.push_back({0, Gap(64)});
    return plan;
}

// The first 1072 bytes have a fixed layout: 26 records of 34 bytes from 48 to 931, the song
// length, the highest pattern, and the order list from 934 on. The patterns follow with nine words
// each, then the track count and the tracks, words low byte first.
std::vector<uint8_t> BuildModule(const ModulePlan& plan) {
    std::vector<uint8_t> bytes(1072, 0);
    for (size_t i = 0; i < 26; ++i) {
        std::copy(plan.instruments[i].begin(), plan.instruments[i].end(),
                  bytes.begin() + 48 + 34 * i + 23);
    }
    bytes[932] = plan.song_length;
    // The byte holds the highest pattern number, not a count, so a plan needs at least one
    // pattern.
    bytes[933] = static_cast<uint8_t>(plan.patterns.size() - 1);
    // There is room for 138 entries up to byte 1072, where the patterns begin.
    std::copy(plan.order.begin(), plan.order.end(), bytes.begin() + 934);
    auto put_word = [&](uint16_t w) {
        bytes.push_back(static_cast<uint8_t>(w & 0xFF));
        bytes.push_back(static_cast<uint8_t>(w >> 8));
    };
    for (const auto& pattern : plan.patterns) {
        for (uint16_t track : pattern) put_word(track);
    }
    // A count set in the plan replaces the real one, while the tracks still follow it in full.
    // This is how a test makes the two disagree.
    put_word(plan.track_count.value_or(static_cast<uint16_t>(plan.tracks.size())));
    for (const TrackPlan& track : plan.tracks) {
        put_word(track.number);
        bytes.insert(bytes.end(), track.rows.begin(), track.rows.end());
    }
    return bytes;
}

std::vector<uint8_t> TuneModule(uint8_t tune) {
    ModulePlan plan = SilentModule();
    plan.instruments[0] = TestInstrument(1, true);
    plan.tracks.push_back({1, Rows({Event(tune, 2, 1, 0, 0), Gap(63)})});
    plan.patterns[0][0] = 1;
    return BuildModule(plan);
}

// Bit 7 of the first byte stays clear, because a set bit marks a run of empty rows. The instrument
// is split: for 27 the low four bits, 11, go into the second byte and the fifth into bit 0 of the
// third. Note 10, octave 4, instrument 1, effect 1, parameter 10 gives 0Ah 11h A8h.
std::vector<uint8_t> Event(uint8_t note, uint8_t octave, uint8_t instrument, uint8_t effect,
                           uint8_t parameter) {
    return {static_cast<uint8_t>(parameter & 0x7F),
            static_cast<uint8_t>((instrument & 0x0F) << 4 | (effect & 0x0F)),
            static_cast<uint8_t>(note << 4 | (octave & 7) << 1 | (instrument >> 4 & 1))};
}

std::vector<uint8_t> Rows(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> rows;
    for (const auto& part : parts) rows.insert(rows.end(), part.begin(), part.end());
    return rows;
}

InstrumentBytes TestInstrument(uint8_t seed, bool both_operators_sound) {
    InstrumentBytes ins{};
    for (uint8_t i = 0; i < 11; ++i) ins[i] = static_cast<uint8_t>(seed * 16 + i);
    // The levels 10 and 20 are the same for any seed, so tests can work out scaled volumes from
    // them. The key scaling bits above them show whether a volume change keeps them.
    ins[1] = static_cast<uint8_t>(0x40 | 10);  // modulator: key scaling 1, level 10
    ins[6] = static_cast<uint8_t>(0x80 | 20);  // carrier: key scaling 2, level 20
    ins[10] = static_cast<uint8_t>((seed & 7) << 1 | (both_operators_sound ? 1 : 0));
    return ins;
}

void PrintTo(const RegWrite& w, std::ostream* os) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    *os << kHex[w.reg >> 4] << kHex[w.reg & 15] << "h<-" << kHex[w.value >> 4] << kHex[w.value & 15]
        << "h";
}

std::vector<RegWrite> TakeWrites(Machine& m) {
    std::vector<OplRegWrite> raw;
    DrainOplWrites(m, raw);
    std::vector<RegWrite> writes;
    writes.reserve(raw.size());
    for (const OplRegWrite& w : raw) writes.push_back({w.reg, w.value});
    return writes;
}

std::optional<uint8_t> LastValue(const std::vector<RegWrite>& writes, uint8_t reg) {
    std::optional<uint8_t> value;
    for (const RegWrite& w : writes) {
        if (w.reg == reg) value = w.value;
    }
    return value;
}

// Needs both registers among the writes and ignores the key-on bit, so a key-off counts as well.
// An octave spans 344 units: 41h and 32h are block 4 and F-number 577, which is 4 * 344 + 577 -
// 342 = 1611.
std::optional<int> PitchWritten(const std::vector<RegWrite>& writes, uint8_t channel) {
    const auto low = LastValue(writes, static_cast<uint8_t>(0xA0 + channel));
    const auto high = LastValue(writes, static_cast<uint8_t>(0xB0 + channel));
    if (!low || !high) return std::nullopt;
    const int block = (*high >> 2) & 7;
    const int fnumber = (*high & 3) << 8 | *low;
    return block * 344 + fnumber - 342;
}

void WritePack(const std::string& dir, const std::vector<PackMember>& members) {
    std::vector<uint8_t> bytes(kPackSignature.begin(), kPackSignature.end());
    const auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    const uint16_t count = static_cast<uint16_t>(members.size() ^ CountMask);
    bytes.push_back(static_cast<uint8_t>(count & 0xFF));
    bytes.push_back(static_cast<uint8_t>(count >> 8));
    // The data starts after the 17 bytes of signature and count and the 21 bytes per directory
    // entry: a length, 12 name bytes, an offset and a size. With two members the first begins at
    // 59.
    uint32_t offset = static_cast<uint32_t>(17 + 21 * members.size());
    for (const PackMember& member : members) {
        const std::string stored = ScrambleText(member.name);
        bytes.push_back(static_cast<uint8_t>(stored.size()));
        for (size_t i = 0; i < 12; ++i) bytes.push_back(i < stored.size() ? stored[i] : 0);
        put32(offset);
        put32(static_cast<uint32_t>(member.bytes.size()));
        offset += static_cast<uint32_t>(member.bytes.size());
    }
    for (const PackMember& member : members) {
        bytes.insert(bytes.end(), member.bytes.begin(), member.bytes.end());
    }
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/TN15.DAT", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Works inside a running test only, since the name comes from the current test. The process id
// keeps runs at the same time apart.
std::string TestDirectory() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto dir = std::filesystem::temp_directory_path() /
                     ("tn15-music-" + std::string(info->test_suite_name()) + "-" + info->name() +
                      "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

MachinePtr MakeMachine(bool adlib, bool log_calls, const std::string& dir) {
    MachineConfig config;
    config.adlib = adlib;
    config.log_calls = log_calls;
    config.dir = dir;
    config.virtual_clock = true;
    config.time_limit_ms = 600'000;
    return CreateMachine(config);
}

namespace {
// Valid only while RunOn is running. There is one pointer for the whole process, so two runs must
// not overlap.
const std::function<void(Machine&)>* g_body = nullptr;
void Trampoline(Machine& m, const std::vector<std::string>&) { (*g_body)(m); }
}  // namespace

void RunOn(Machine& m, const std::function<void(Machine&)>& body) {
    g_body = &body;
    RunProgram(m, Trampoline, {});
    g_body = nullptr;
}

// The machine must have been made with log_calls. The bytes 37h and 5Dh make 23863; an odd byte at
// the end is dropped.
std::vector<uint16_t> TimerDivisors(const Machine& m) {
    std::vector<uint8_t> bytes;
    for (const ServiceCall& call : CallLog(m)) {
        if (call.service == "out/40") bytes.push_back(static_cast<uint8_t>(call.a));
    }
    std::vector<uint16_t> divisors;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        divisors.push_back(static_cast<uint16_t>(bytes[i] | bytes[i + 1] << 8));
    }
    return divisors;
}

// The player is given a pointer into the driver's own copy of the module, so stop the player
// before a second Start replaces it. Stopping is left to the caller.
void TickDriver::Start(Machine& m, const ModulePlan& plan) {
    module = BuildModule(plan);
    tn15::PlayerStart(m, engine, {module.data(), static_cast<uint16_t>(module.size())}, state);
    DisableInterrupts(m);
    TakeWrites(m);
}

std::vector<RegWrite> TickDriver::Tick(Machine& m) {
    tn15::TimerHandler(&engine);
    return TakeWrites(m);
}

std::vector<RegWrite> TickDriver::Ticks(Machine& m, int count) {
    std::vector<RegWrite> all;
    for (int i = 0; i < count; ++i) {
        const auto writes = Tick(m);
        all.insert(all.end(), writes.begin(), writes.end());
    }
    return all;
}

}  // namespace music_test
