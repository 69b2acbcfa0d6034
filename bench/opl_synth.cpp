// Real-time factor of the OPL2 synthesizer with all nine channels sounding: tremolo, vibrato,
// feedback, FM and additive voices, notes restarted as a busy tune would; and with rhythm mode
// on, six melodic channels and the five drums.
#include <benchmark/benchmark.h>

#include <span>
#include <vector>

#include "machine/opl/opl_synth.h"

namespace {

constexpr uint8_t kModulatorSlot[9] = {0x00, 0x01, 0x02, 0x08, 0x09, 0x0A, 0x10, 0x11, 0x12};

// Keys the channels off, and after one sample (the chip looks at the key bits once per sample)
// on again at new pitches; renders the tick.
void StartChannels(OplSynth& s, unsigned round, unsigned channels, std::span<int16_t> tick) {
    for (unsigned ch = 0; ch < channels; ++ch) OplSynthWrite(s, 0xB0 + ch, 0x11);
    OplSynthGenerate(s, tick.first(1));
    for (unsigned ch = 0; ch < channels; ++ch) {
        const uint8_t fnum_low = static_cast<uint8_t>(0x57 + 13 * ch + round);
        OplSynthWrite(s, 0xA0 + ch, fnum_low);
        OplSynthWrite(s, 0xB0 + ch, static_cast<uint8_t>(0x31 + ((ch % 4) << 2)));
    }
    OplSynthGenerate(s, tick.subspan(1));
}

void SetUp(OplSynth& s) {
    OplSynthWrite(s, 0x01, 0x20);
    OplSynthWrite(s, 0xBD, 0xC0);
    for (unsigned ch = 0; ch < 9; ++ch) {
        for (uint8_t slot : {kModulatorSlot[ch], static_cast<uint8_t>(kModulatorSlot[ch] + 3)}) {
            OplSynthWrite(s, 0x20 + slot, static_cast<uint8_t>(0xE1 + (ch & 3)));
            OplSynthWrite(s, 0x40 + slot, static_cast<uint8_t>(0x40 + 2 * ch));
            OplSynthWrite(s, 0x60 + slot, 0xF3);
            OplSynthWrite(s, 0x80 + slot, 0x35);
            OplSynthWrite(s, 0xE0 + slot, static_cast<uint8_t>(ch & 3));
        }
        OplSynthWrite(s, 0xC0 + ch, static_cast<uint8_t>(((ch % 8) << 1) | (ch & 1)));
    }
}

// One tick of a 50 Hz player at a time, the first `channels` restarted every sixth tick;
// `rhythm` also keys the drums: bass drum, tom-tom and hi-hat on one tick, snare and cymbal on
// the next, each keyed off and on again every second tick.
void RunBusy(benchmark::State& state, unsigned channels, bool rhythm) {
    OplSynthPtr s = CreateOplSynth();
    SetUp(*s);
    std::vector<int16_t> tick(kOplSampleRateHz / 50);
    unsigned ticks = 0;
    for (auto _ : state) {
        if (rhythm) OplSynthWrite(*s, 0xBD, static_cast<uint8_t>(0xE0 | (ticks % 2 ? 0x0A : 0x15)));
        if (ticks % 6 == 0) {
            StartChannels(*s, ticks / 6 % 7, channels, tick);
        } else {
            OplSynthGenerate(*s, tick);
        }
        benchmark::DoNotOptimize(tick.data());
        ++ticks;
    }
    const double audio_seconds = static_cast<double>(ticks) / 50.0;
    state.counters["realtime_x"] = benchmark::Counter(audio_seconds, benchmark::Counter::kIsRate);
    state.SetItemsProcessed(static_cast<int64_t>(ticks) * static_cast<int64_t>(tick.size()));
}

void BM_NineChannelsBusy(benchmark::State& state) { RunBusy(state, 9, false); }
BENCHMARK(BM_NineChannelsBusy);

void BM_RhythmModeBusy(benchmark::State& state) { RunBusy(state, 6, true); }
BENCHMARK(BM_RhythmModeBusy);

}  // namespace

BENCHMARK_MAIN();
