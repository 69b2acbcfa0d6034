// The cost of the player's heaviest tick: a row tick that starts a note on all nine channels.
#include <benchmark/benchmark.h>

#include <vector>

#include "machine/host_api.h"
#include "tn15/music/player.h"

namespace {

// Lays out a module image: a 1072-byte head, one pattern naming tracks 0 to 8, the track count,
// then nine tracks of 2 + 64 × 3 bytes. That makes 1072 + 18 + 2 + 1746 = 2838 bytes, which fits
// the uint16_t size given to PlayerStart.
std::vector<uint8_t> NineChannelModule() {
    std::vector<uint8_t> bytes(1072, 0);
    for (int i = 0; i < 26; ++i) {
        const uint8_t registers[11] = {0x21, 0x10, 0xF2, 0x24, 0x00, 0x21, 0x00,
                                       0xF2, 0x24, 0x00, 0x07};
        // The last record (i = 25) is filled from byte 921 and ends just before 932, where the
        // song length goes.
        std::copy(std::begin(registers), std::end(registers), bytes.begin() + 48 + 34 * i + 23);
    }
    bytes[932] = 1;  // song length; highest pattern 0; order position 0 plays pattern 0
    for (uint16_t c = 0; c < 9; ++c) {
        bytes.push_back(static_cast<uint8_t>(c));
        bytes.push_back(0);
    }
    bytes.push_back(9);
    bytes.push_back(0);
    for (uint8_t c = 0; c < 9; ++c) {
        bytes.push_back(c);
        bytes.push_back(0);
        for (uint8_t row = 0; row < 64; ++row) {
            const uint8_t note = static_cast<uint8_t>((row + c) % 12 + 1);
            const uint8_t instrument = static_cast<uint8_t>(c + 1);
            bytes.push_back(0);                                                // parameter
            bytes.push_back(static_cast<uint8_t>((instrument & 0x0F) << 4));   // effect 0
            // The instrument number is split: its low four bits fill the top of the second byte,
            // bit 4 the lowest bit here. Track 0, row 0 has note 1 and instrument 1, giving 0x00,
            // 0x10, 0x18.
            bytes.push_back(static_cast<uint8_t>(note << 4 | 4 << 1 | (instrument >> 4)));
        }
    }
    return bytes;
}

void BM_PlayerTickNineNotes(benchmark::State& bench) {
    MachineConfig config;
    config.mouse = false;
    config.vesa = false;
    MachinePtr machine = CreateMachine(config);
    Machine& m = *machine;
    const std::vector<uint8_t> module = NineChannelModule();
    tn15::PlayerEngine engine;
    tn15::PlayerState state;
    tn15::PlayerStart(m, engine, {module.data(), static_cast<uint16_t>(module.size())}, state);
    // From here ticks come from the loop alone, not from the timer interrupt.
    DisableInterrupts(m);
    std::vector<OplRegWrite> writes;
    DrainOplWrites(m, writes);  // the reset's
    writes.clear();
    size_t register_writes = 0;
    for (auto _ : bench) {
        state.tick_countdown = 1;  // every tick a row tick
        tn15::PlayerTick(engine);
        bench.PauseTiming();
        // Emptied before each drain, so that size() counts this tick's writes alone; the
        // bookkeeping stays outside the measured time.
        writes.clear();
        DrainOplWrites(m, writes);
        register_writes += writes.size();
        bench.ResumeTiming();
    }
    bench.counters["register_writes_per_tick"] =
        benchmark::Counter(static_cast<double>(register_writes) / bench.iterations());
    tn15::PlayerStop(m, engine);
}
BENCHMARK(BM_PlayerTickNineNotes);

}  // namespace

BENCHMARK_MAIN();
