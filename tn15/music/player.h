// The AMD playback engine: owns interrupt 8 while a tune plays and advances the song one tick per
// interrupt (50 a second unless the tune's tempo effect changes the rate).
#pragma once

#include <array>
#include <cstdint>

#include "machine/machine.h"
#include "tn15/music/amd_layout.h"

namespace tn15 {

struct ChannelState {
    uint8_t note = 0;  // 0 until a note has started on the channel
    uint8_t octave = 0;
    uint8_t instrument = 0;
    uint8_t effect = 0;
    uint8_t parameter = 0;
    uint8_t volume = 0;
    uint8_t arpeggio_phase = 0;
    int16_t pitch_offset = 0;
    uint16_t portamento_target = 0;
    uint8_t portamento_speed = 0;
};

struct PlayerState {
    // Where each track's packed rows begin; 0 for a track the module does not hold.
    std::array<uint16_t, kTrackNumberCount> track_table{};
    std::array<uint16_t, kChannelCount> read_position{};
    // Bit 7: inside an empty run (no tick actions); bits 6-0: rows of the run still to skip.
    std::array<uint8_t, kChannelCount> run_counter{};
    uint8_t order_position = 0;
    uint8_t row = 0;
    uint8_t tick_countdown = 0;
    uint8_t speed = 0;
    uint8_t event_note = 0;
    uint8_t event_octave = 0;
    uint8_t event_instrument = 0;
    uint8_t event_effect = 0;
    uint8_t event_parameter = 0;
    std::array<ChannelState, kChannelCount> channels{};
    std::array<uint8_t, kChannelCount> carrier_level{};
    std::array<uint8_t, kChannelCount> modulator_level{};
};

struct JumpRequest {
    bool pending = false;
    uint8_t row = 0;
    uint8_t order_position = 0;
};

// What the interrupt handler reaches through its context pointer. Lives as long as the program;
// `depth_shadow` and `opl_present` carry over from one tune to the next.
struct PlayerEngine {
    Machine* machine = nullptr;
    AmdModule module;
    PlayerState* state = nullptr;
    InterruptVector saved_vector;
    JumpRequest jump;
    uint8_t depth_shadow = 0;  // last value written to BDh
    bool opl_present = false;
};

// Loudness 0-63 of a channel volume 0-63.
constexpr std::array<uint8_t, 64> VolumeCurve = {
    0,  3,  5,  8,  10, 13, 15, 17, 18, 20, 22, 23, 25, 26, 28, 29, 30, 32, 33, 34, 35, 36,
    37, 38, 39, 40, 41, 42, 43, 43, 44, 45, 46, 47, 47, 48, 49, 49, 50, 51, 51, 52, 53, 53,
    54, 54, 55, 56, 56, 57, 57, 58, 58, 59, 59, 60, 60, 61, 61, 62, 62, 63, 63, 63};

constexpr uint16_t kPitPort = 0x40;
constexpr uint16_t kPicPort = 0x20;
constexpr uint8_t kTimerVector = 8;
constexpr uint16_t kTimerDivisor50Hz = 23863;
constexpr uint32_t kPitClockHz = 1193180;

// The module must fit its tables (AmdModuleFits); module and state stay untouched by the main
// program until PlayerStop.
void PlayerStart(Machine& m, PlayerEngine& engine, AmdModule module, PlayerState& state);
void PlayerStop(Machine& m, PlayerEngine& engine);

// Interrupt 8 while a tune plays; `context` is the PlayerEngine.
void TimerHandler(void* context);
void PlayerTick(PlayerEngine& engine);

void NoteOn(PlayerEngine& engine, uint8_t channel);
void ApplyVolume(PlayerEngine& engine, uint8_t channel);
void PortamentoStep(PlayerEngine& engine, uint8_t channel);

}  // namespace tn15
