// The ten tunes: they compile, they play through the player and loop, their levels are
// sane, and together they use every effect the player has.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <iostream>
#include <map>
#include <set>

#include "machine/host_api.h"
#include "machine/opl/opl_synth.h"
#include "tn15/music/amd_module.h"
#include "tn15/music/player.h"
#include "tools/pack/manifest.h"
#include "tools/tunes/play.h"
#include "tools/tunes/tune_compile.h"

namespace {

namespace fs = std::filesystem;

// A tune of the sample issue: its member name, the text it is compiled from, and the compiled
// module that the tests play. The tests hold pointers into `amd`, so these bytes must stay where
// they are while a module is in use.
struct SampleTune {
    std::string member;
    fs::path source;
    std::vector<uint8_t> amd;
};

// Compiled once for all the tests below.
const std::vector<SampleTune>& SampleTunes() {
    // Initialised at the first call and kept for the life of the process. The order is that of the
    // manifest, and CarryTheirComposersAsTheJukeboxCreditsThem depends on it when it matches tunes
    // to credits by position.
    static const std::vector<SampleTune> tunes = [] {
        std::vector<SampleTune> out;
        Manifest manifest;
        std::string error;
        const fs::path file = fs::path(TN_SOURCE_DIR) / "issue" / "manifest.txt";
        EXPECT_TRUE(ReadManifest(file, manifest, error)) << error;
        for (const ManifestEntry& entry : manifest.entries) {
            if (entry.kind != MemberKind::Tune) continue;
            // Sources in a manifest are relative to the manifest's own folder.
            SampleTune tune{entry.name, manifest.folder / entry.source, {}};
            // A tune that fails to compile is still added, so the others keep their positions and
            // the failure names the cause.
            EXPECT_TRUE(CompileTuneFile(tune.source, tune.amd, error)) << error;
            out.push_back(std::move(tune));
        }
        return out;
    }();
    return tunes;
}

// The effects of the player, each told apart by what it does.
struct EngineEffect {
    const char* name;
    // A plain function pointer is enough, because the lambdas in the table capture nothing.
    bool (*used)(const TuneCell& cell);
};

// Effect numbers alone do not tell the effects apart. Number 7 is a speed for parameters 1 to 31
// and a tempo for 0 or from 32 up. Number 9 keeps its kind in the tens digit and its amount in the
// units: 23 is a volume slide up by 3, while 20 slides by nothing and does not count. Cells that
// would have no result, such as an arpeggio with parameter 0, are left out in the same way.
const EngineEffect kEngineEffects[] = {
    {"arpeggio", [](const TuneCell& c) { return c.effect == 0 && c.parameter != 0; }},
    {"slide up", [](const TuneCell& c) { return c.effect == 1 && c.parameter != 0; }},
    {"slide down", [](const TuneCell& c) { return c.effect == 2 && c.parameter != 0; }},
    {"operator levels", [](const TuneCell& c) { return c.effect == 3 && c.note != 0 && c.instrument != 0; }},
    {"volume", [](const TuneCell& c) { return c.effect == 4; }},
    {"position jump", [](const TuneCell& c) { return c.effect == 5; }},
    {"pattern break", [](const TuneCell& c) { return c.effect == 6; }},
    {"speed", [](const TuneCell& c) { return c.effect == 7 && c.parameter >= 1 && c.parameter <= 31; }},
    {"tempo", [](const TuneCell& c) { return c.effect == 7 && (c.parameter == 0 || c.parameter >= 32); }},
    {"tone portamento", [](const TuneCell& c) { return c.effect == 8 && c.note != 0; }},
    {"AM depth", [](const TuneCell& c) { return c.effect == 9 && c.parameter / 10 == 0; }},
    {"vibrato depth", [](const TuneCell& c) { return c.effect == 9 && c.parameter / 10 == 1; }},
    {"volume slide up", [](const TuneCell& c) { return c.effect == 9 && c.parameter / 10 == 2 && c.parameter % 10; }},
    {"volume slide down", [](const TuneCell& c) { return c.effect == 9 && c.parameter / 10 == 3 && c.parameter % 10; }},
    {"fine volume up", [](const TuneCell& c) { return c.effect == 9 && c.parameter / 10 == 4 && c.parameter % 10; }},
    {"fine volume down", [](const TuneCell& c) { return c.effect == 9 && c.parameter / 10 == 5 && c.parameter % 10; }},
};

// The effects on the rows the song plays: every order position's pattern up to the row that
// jumps or breaks away.
std::set<std::string> EffectsUsed(const std::vector<uint8_t>& amd) {
    Tune tune;
    std::string error;
    EXPECT_TRUE(DecodeTune(amd, tune, error)) << error;
    std::set<std::string> used;
    // A pattern that occurs several times in the order is simply read again; the set keeps each
    // name once.
    for (uint8_t pattern : tune.order) {
        for (const TuneRow& row : tune.patterns[pattern]) {
            bool leaves = false;
            for (const TuneCell& cell : row) {
                if (!cell.event) continue;
                for (const EngineEffect& effect : kEngineEffects)
                    if (effect.used(cell)) used.insert(effect.name);
                // The jump is only noted here, so that the remaining channels of the same row are
                // still counted. They sound together with it.
                leaves = leaves || cell.effect == 5 || cell.effect == 6;
            }
            // The rows below are not played from this position, so an effect that occurs only
            // there must not count as used.
            if (leaves) break;
        }
    }
    return used;
}

MachinePtr HeadlessMachine() {
    // Mouse and VESA are switched off, as the player needs neither.
    MachineConfig config;
    config.mouse = false;
    config.vesa = false;
    return CreateMachine(config);
}

// Plays the module on a machine of its own until the song is back at its first row; returns
// the seconds that took (0 when it did not come back within `limit_s`), and the order positions
// the player went through.
double PlayOnePass(const std::vector<uint8_t>& amd, std::set<int>& positions, double limit_s) {
    MachinePtr machine = HeadlessMachine();
    Machine& m = *machine;
    // The module only points at the caller's bytes, so `amd` has to outlive the player.
    const tn15::AmdModule module{amd.data(), static_cast<uint16_t>(amd.size())};
    EXPECT_TRUE(tn15::AmdModuleFits(module));
    tn15::PlayerEngine engine;
    tn15::PlayerState state;
    tn15::PlayerStart(m, engine, module, state);
    EXPECT_TRUE(engine.opl_present);
    const uint64_t start_us = MachineTimeUs(m);
    std::vector<OplRegWrite> writes;
    // The song stands at position 0, row 0 when it begins as well as when it returns. Without this
    // flag the first look would already count as a finished pass.
    bool left_start = false;
    double seconds = 0;
    // The limit and the result are both in the machine's own time, so the speed of the computer
    // running the test does not matter.
    while (seconds == 0 && MachineTimeUs(m) - start_us < limit_s * 1e6) {
        // Lets the machine run on for 10 ms, in which the player moves forward. The returned
        // length is therefore exact only to such a step.
        Delay(m, 10);
        // The register writes are collected and dropped, because only the player's position
        // matters here.
        DrainOplWrites(m, writes);
        writes.clear();
        positions.insert(state.order_position);
        const bool at_start = state.order_position == 0 && state.row == 0;
        if (!at_start) left_start = true;
        if (at_start && left_start) seconds = static_cast<double>(MachineTimeUs(m) - start_us) / 1e6;
    }
    tn15::PlayerStop(m, engine);
    return seconds;
}

// The channels holding a note (an instrument that holds at its sustain level, a volume above 0)
// when the player has read the first four rows of the song, on the first pass and on the next.
struct PassStarts {
    // Bit c stands for channel c, counted from 0.
    std::bitset<tn15::kChannelCount> first;
    std::bitset<tn15::kChannelCount> second;
    int passes = 0;
};

PassStarts HeldAtTheStartOfTwoPasses(const std::vector<uint8_t>& amd, double limit_s) {
    MachinePtr machine = HeadlessMachine();
    Machine& m = *machine;
    const tn15::AmdModule module{amd.data(), static_cast<uint16_t>(amd.size())};
    tn15::PlayerEngine engine;
    tn15::PlayerState state;
    tn15::PlayerStart(m, engine, module, state);
    const uint64_t start_us = MachineTimeUs(m);
    std::vector<OplRegWrite> writes;
    PassStarts starts;
    // A row lasts longer than one 10 ms step, so row 4 is seen several times in a visit. Only the
    // change from outside to inside counts; otherwise both passes would be taken from the same
    // visit.
    bool inside_start = false;
    while (starts.passes < 2 && MachineTimeUs(m) - start_us < limit_s * 1e6) {
        Delay(m, 10);
        DrainOplWrites(m, writes);
        writes.clear();
        const bool at_row_4 = state.order_position == 0 && state.row == 4;
        if (at_row_4 && !inside_start) {
            std::bitset<tn15::kChannelCount> held;
            for (uint8_t c = 0; c < tn15::kChannelCount; ++c) {
                const tn15::ChannelState& ch = state.channels[c];
                // A channel without a note, without an instrument or at volume 0 cannot be holding
                // a sound over from the end of the song.
                if (ch.note == 0 || ch.instrument == 0 || ch.volume == 0) continue;
                // Bit 0x20 of the carrier's register 20h value keeps an OPL note at its sustain
                // level until it is released. Without it the note dies away by itself and is no
                // trouble for the loop.
                held[c] = (tn15::InstrumentRecord(module, ch.instrument)[tn15::kInsCarrier20] & 0x20) != 0;
            }
            (starts.passes == 0 ? starts.first : starts.second) = held;
            ++starts.passes;
        }
        inside_start = at_row_4;
    }
    tn15::PlayerStop(m, engine);
    return starts;
}

TEST(SampleTunes, TheManifestNamesTheTenTunes) {
    std::vector<std::string> members;
    for (const SampleTune& tune : SampleTunes()) members.push_back(tune.member);
    std::vector<std::string> expected;
    // The table is read from index 1 to kTuneCount, as tunes are numbered from 1.
    for (int t = 1; t <= tn15::kTuneCount; ++t) expected.emplace_back(tn15::TuneFiles[t].member);
    EXPECT_EQ(members, expected);
}

TEST(SampleTunes, EachPlaysThroughAndComesBackToItsStart) {
    for (const SampleTune& tune : SampleTunes()) {
        SCOPED_TRACE(tune.member);
        const tn15::AmdModule module{tune.amd.data(), static_cast<uint16_t>(tune.amd.size())};
        Tune decoded;
        std::string error;
        ASSERT_TRUE(DecodeTune(tune.amd, decoded, error)) << error;
        // Every channel of every pattern the song plays names a track the module holds.
        tn15::PlayerState state;
        tn15::PlayerEngine engine;
        MachinePtr machine = HeadlessMachine();
        // Started and stopped at once: the track table that the start fills in is all that is
        // needed here.
        tn15::PlayerStart(*machine, engine, module, state);
        tn15::PlayerStop(*machine, engine);
        for (uint8_t k = 0; k < tn15::SongLength(module); ++k)
            for (uint8_t c = 0; c < tn15::kChannelCount; ++c) {
                const uint16_t track = tn15::PatternTrack(module, tn15::OrderPattern(module, k), c);
                // ASSERT, because the track is used as an index into the table on the next line. A
                // zero there means that the module has no such track.
                ASSERT_LT(track, tn15::kTrackNumberCount);
                EXPECT_NE(state.track_table[track], 0) << "position " << int{k} << " channel " << int{c};
            }

        std::set<int> positions;
        // The limit of 200 s lies above the 180 s allowed, so a tune that is a little too long is
        // reported with its real length. One that never returns gives 0 and fails the lower bound.
        const double seconds = PlayOnePass(tune.amd, positions, 200);
        std::cout << "  " << tune.member << ": one pass lasts " << seconds << " s, "
                  << int{tn15::SongLength(module)} << " order positions\n";
        EXPECT_GE(seconds, 120);
        EXPECT_LE(seconds, 180);
        // The set has one element for each position visited, so a jump that skips part of the
        // order makes it too small.
        EXPECT_EQ(positions.size(), tn15::SongLength(module));
    }
}

// A clean loop: what the end of the song leaves holding is struck again or faded out by the
// first rows, so the next pass starts as the first one did.
TEST(SampleTunes, EachPassStartsAsTheFirstDid) {
    for (const SampleTune& tune : SampleTunes()) {
        SCOPED_TRACE(tune.member);
        // Two passes of at most 180 s each, plus the first rows, fit into 400 s.
        const PassStarts starts = HeldAtTheStartOfTwoPasses(tune.amd, 400);
        ASSERT_EQ(starts.passes, 2);
        // Keeps the channels that hold a note on the second pass but did not on the first. The
        // opposite case is accepted. The text form puts the highest bit first, which is why
        // channel 9 leads.
        EXPECT_EQ((starts.second & ~starts.first).to_string(), std::string(tn15::kChannelCount, '0'))
            << "channels still holding the end of the song (a digit a channel, channel 9 first)";
    }
}

// Over two minutes (about a pass of each): loud enough, never silent for a second, no clipping,
// and all ten about as loud as each other, so that the jukebox need not be turned up and down.
TEST(SampleTunes, SoundLoudEnoughAndNeverClip) {
    double loudest = -100;
    double quietest = 0;
    for (const SampleTune& tune : SampleTunes()) {
        SCOPED_TRACE(tune.member);
        std::vector<int16_t> samples;
        std::string error;
        ASSERT_TRUE(RenderModule(tune.amd, 120, samples, error)) << error;
        double sum = 0;
        int peak = 0;
        int silent_seconds = 0;
        for (std::size_t s = 0; s + kOplSampleRateHz <= samples.size(); s += kOplSampleRateHz) {
            double second = 0;
            for (std::size_t i = s; i < s + kOplSampleRateHz; ++i) {
                second += static_cast<double>(samples[i]) * samples[i];
                peak = std::max(peak, std::abs(int{samples[i]}));
            }
            sum += second;
            if (std::sqrt(second / kOplSampleRateHz) < 32768 * 0.01) ++silent_seconds;  // -40 dBFS
        }
        const double rms_db = 20 * std::log10(std::sqrt(sum / static_cast<double>(samples.size())) / 32768);
        EXPECT_LT(peak, 32000) << "clips";
        EXPECT_GT(rms_db, -30) << "too quiet";
        EXPECT_EQ(silent_seconds, 0);
        std::cout << "  " << tune.member << ": RMS " << rms_db << " dBFS, peak " << peak << "\n";
        loudest = std::max(loudest, rms_db);
        quietest = std::min(quietest, rms_db);
    }
    EXPECT_LE(loudest - quietest, 4.0) << "the tunes' RMS levels lie more than +-2 dB apart";
}

TEST(SampleTunes, CarryTheirComposersAsTheJukeboxCreditsThem) {
    ASSERT_EQ(SampleTunes().size(), std::size_t{tn15::kTuneCount});
    for (int t = 1; t <= tn15::kTuneCount; ++t) {
        const std::vector<uint8_t>& amd = SampleTunes()[t - 1].amd;
        Tune tune;
        std::string error;
        ASSERT_TRUE(DecodeTune(amd, tune, error)) << error;
        const std::string_view credit = tn15::TuneComposers[t];
        EXPECT_EQ(tune.composer, credit == "??????" ? "" : std::string(credit)) << t;
        EXPECT_LE(credit.size(), 9u);
    }
}

// As a tracker saves a song: the instruments the cells play have a name and their registers,
// and the slots no cell names are empty records (all zeros), not a bank carried along.
TEST(SampleTunes, HoldOnlyTheInstrumentsTheyPlay) {
    for (const SampleTune& tune : SampleTunes()) {
        SCOPED_TRACE(tune.member);
        Tune decoded;
        std::string error;
        ASSERT_TRUE(DecodeTune(tune.amd, decoded, error)) << error;
        std::array<bool, kTuneInstruments> played{};
        for (const TunePattern& pattern : decoded.patterns)
            for (const TuneRow& row : pattern)
                for (const TuneCell& cell : row)
                    if (cell.event && cell.instrument >= 1 && cell.instrument <= kTuneInstruments)
                        played[cell.instrument - 1] = true;
        int count = 0;
        for (int i = 0; i < kTuneInstruments; ++i) {
            const TuneInstrument& instrument = decoded.instruments[i];
            const bool zeros = std::all_of(instrument.registers.begin(), instrument.registers.end(),
                                           [](uint8_t b) { return b == 0; });
            if (played[i]) {
                ++count;
                EXPECT_FALSE(instrument.name.empty()) << "instrument " << i + 1;
                EXPECT_FALSE(zeros) << "instrument " << i + 1;
            } else {
                EXPECT_TRUE(instrument.name.empty() && zeros) << "instrument " << i + 1 << " is not played";
            }
        }
        std::cout << "  " << tune.member << ": " << count << " instruments\n";
    }
}

TEST(SampleTunes, TogetherUseEveryEffectOfThePlayer) {
    std::map<std::string, std::vector<std::string>> users;
    for (const SampleTune& tune : SampleTunes()) {
        const std::set<std::string> used = EffectsUsed(tune.amd);
        std::string line;
        for (const std::string& effect : used) {
            line += (line.empty() ? "" : ", ") + effect;
            users[effect].push_back(tune.member);
        }
        std::cout << "  " << tune.member << ": " << line << "\n";
    }
    for (const EngineEffect& effect : kEngineEffects)
        EXPECT_FALSE(users[effect.name].empty()) << "no tune uses " << effect.name;
}

TEST(SampleTunes, TheirTextsComeBackFromTheModules) {
    for (const SampleTune& tune : SampleTunes()) {
        SCOPED_TRACE(tune.member);
        std::string text;
        std::string error;
        ASSERT_TRUE(TuneToText(tune.amd, text, error)) << error;
        EXPECT_EQ(text.find("# This module"), std::string::npos);
        Tune again;
        ASSERT_TRUE(ParseTuneText(text, "extracted", again, error)) << error;
        std::vector<uint8_t> rebuilt;
        ASSERT_TRUE(CompileTune(again, "extracted", rebuilt, error)) << error;
        // The same bytes after module, text and module again mean that the text form loses nothing
        // the module holds for these tunes.
        EXPECT_EQ(rebuilt, tune.amd);
    }
}

}  // namespace
