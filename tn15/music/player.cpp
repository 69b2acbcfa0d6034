/*
 * Plays a module from the timer interrupt. PlayerStart indexes the packed tracks and hooks the
 * timer; from then on each interrupt runs PlayerTick, which either reads a new row on all nine
 * channels or continues the effects of the current one. ReadRow decodes an event into the shared
 * event fields and the channel's state, then runs the effect's row action and NoteOn, which write
 * the chip. Jumps are noted in the engine and carried out after the last channel has read its row.
 */
#include "tn15/music/player.h"

#include <algorithm>

#include "tn15/music/adlib.h"

namespace tn15 {
namespace {

using EffectAction = void (*)(PlayerEngine& engine, uint8_t channel);

// Effect parameters hold two decimal digits: 47 splits into 4 and 7. A parameter goes up to 127,
// so the tens digit can reach 12.
uint8_t TensDigit(uint8_t parameter) { return parameter / 10; }
uint8_t UnitsDigit(uint8_t parameter) { return parameter % 10; }

// The timer takes its 16-bit divisor through one 8-bit port, low byte first.
void SetTimerDivisor(Machine& m, uint16_t divisor) {
    OutPort(m, kPitPort, static_cast<uint8_t>(divisor & 0xFF));
    OutPort(m, kPitPort, static_cast<uint8_t>(divisor >> 8));
}

// A packed-row byte as the row reader takes it. A channel without a track, or whose track runs
// into the end of the module, reads one long empty run that does not move its read position.
struct TrackByte {
    // With bit 7 set, an empty run whose low bits count its rows; otherwise the first byte of a
    // 3-byte event.
    uint8_t value;
    uint8_t length_bytes;
};

TrackByte ReadTrackByte(const AmdModule& module, uint16_t position) {
    // 127 empty rows outlast a 64-row pattern, and length 0 keeps the position where it is.
    constexpr TrackByte kNothing = {0xFF, 0};
    if (position == 0 || position >= module.size_bytes) return kNothing;
    const uint8_t value = module.bytes[position];
    if (value & 0x80) return {static_cast<uint8_t>(0x80 | RunRows(value)), 1};
    if (position + 3 > module.size_bytes) return kNothing;
    return {value, 3};
}

// Tracks lie one after another, each a number word and packed rows without a length, so the next
// one is found by walking 64 rows. A8h, an event and 97h make 40 + 1 + 23 rows in 5 bytes. A track
// whose number is 576 or more is not recorded but still has to be walked.
void BuildTrackTable(const AmdModule& module, PlayerState& state) {
    const uint32_t count_offset = TrackCountOffset(module);
    const uint16_t count = ModuleWord(module, count_offset);
    const uint32_t size = module.size_bytes;
    uint32_t position = count_offset + 2;
    for (uint32_t track = 0; track < count && position + 2 <= size; ++track) {
        const uint16_t number = ModuleWord(module, position);
        position += 2;
        if (number < kTrackNumberCount) state.track_table[number] = static_cast<uint16_t>(position);
        uint32_t rows = 0;
        while (rows < kRowsPerPattern && position < size) {
            const uint8_t value = module.bytes[position];
            if (value & 0x80) {
                rows += RunRows(value);
                position += 1;
            } else {
                rows += 1;
                position += 3;
            }
        }
        // A cut-off event at the end can carry the position up to two bytes past the module.
        position = std::min(position, size);
    }
}

// A missing pattern or a track number outside the table gives 0, which ReadTrackByte takes as no
// track.
uint16_t TrackStart(const AmdModule& module, const PlayerState& state, uint16_t pattern,
                    uint8_t channel) {
    const uint16_t track = PatternTrack(module, pattern, channel);
    return track < kTrackNumberCount ? state.track_table[track] : 0;
}

void LoadOrderPosition(const AmdModule& module, PlayerState& state) {
    const uint16_t pattern = OrderPattern(module, state.order_position);
    for (uint8_t c = 0; c < kChannelCount; ++c) {
        state.read_position[c] = TrackStart(module, state, pattern, c);
        // A zero counter makes ReadRow fetch from the new position on the next row.
        state.run_counter[c] = 0;
    }
}

// After a jump into the middle of a pattern: walks each track to the row without acting on it.
void AdvanceToRow(const AmdModule& module, PlayerState& state, uint8_t target_row) {
    for (uint8_t c = 0; c < kChannelCount; ++c) {
        uint16_t position = state.read_position[c];
        uint8_t remaining = 0;
        for (uint8_t row = 0; row < target_row; ++row) {
            if (remaining != 0) {
                --remaining;
                continue;
            }
            const TrackByte byte = ReadTrackByte(module, position);
            position = static_cast<uint16_t>(position + byte.length_bytes);
            remaining = (byte.value & 0x80) ? static_cast<uint8_t>((byte.value & 0x7F) - 1) : 0;
        }
        state.read_position[c] = position;
        // Stores the rest of a run the target row falls into. With 88h at the start and target row
        // 5, three rows remain, so the counter is 83h and the next byte is read at row 8. Bit 7
        // also keeps tick effects off the channel until the new row is read.
        state.run_counter[c] = static_cast<uint8_t>(0x80 | remaining);
    }
}

void SlideUp(PlayerEngine& e, uint8_t c, uint8_t amount) {
    ChannelState& ch = e.state->channels[c];
    if (ch.note == 0) return;
    const int base = PitchOf(ch.note, ch.octave);
    ch.pitch_offset = static_cast<int16_t>(ch.pitch_offset + amount);
    int pitch = base + ch.pitch_offset;
    // The offset is cut back together with the pitch, so a later slide down starts from the limit
    // at once. Note 11 in octave 7 is 2677; sliding up 50 stops at 2713 with offset 36.
    if (pitch >= kMaxPitch) {
        pitch = kMaxPitch;
        ch.pitch_offset = static_cast<int16_t>(kMaxPitch - base);
    }
    SetChannelPitch(*e.machine, c, static_cast<int16_t>(pitch));
}

void SlideDown(PlayerEngine& e, uint8_t c, uint8_t amount) {
    ChannelState& ch = e.state->channels[c];
    if (ch.note == 0) return;
    const int base = PitchOf(ch.note, ch.octave);
    ch.pitch_offset = static_cast<int16_t>(ch.pitch_offset - amount);
    int pitch = base + ch.pitch_offset;
    if (pitch < 0) {
        pitch = 0;
        ch.pitch_offset = static_cast<int16_t>(-base);
    }
    SetChannelPitch(*e.machine, c, static_cast<int16_t>(pitch));
}

void VolumeUp(PlayerEngine& e, uint8_t c, uint8_t amount) {
    ChannelState& ch = e.state->channels[c];
    // ApplyVolume indexes VolumeCurve with the volume, so it has to stay within 0-63.
    ch.volume = static_cast<uint8_t>(std::min(63, ch.volume + amount));
    ApplyVolume(e, c);
}

void VolumeDown(PlayerEngine& e, uint8_t c, uint8_t amount) {
    ChannelState& ch = e.state->channels[c];
    ch.volume = static_cast<uint8_t>(std::max(0, ch.volume - amount));
    ApplyVolume(e, c);
}

// Both depth bits share register BDh, which cannot be read back; the shadow preserves the other
// bit.
void SetDepthBit(PlayerEngine& e, uint8_t bit, bool on) {
    e.depth_shadow = static_cast<uint8_t>(on ? e.depth_shadow | bit : e.depth_shadow & ~bit);
    OplWrite(*e.machine, 0xBD, e.depth_shadow);
}

uint8_t ChannelParameter(const PlayerEngine& e, uint8_t c) {
    return e.state->channels[c].parameter;
}

// Cycles through the note, the note plus the tens digit and the note plus the units digit, one per
// tick. ArpeggioRow resets the phase, so the first tick after a row plays the plain note. With
// parameter 47 and note 10 the steps are 10, 14 and 17, the last two becoming notes 2 and 5 an
// octave up. Since digits add at most 12, one subtraction is enough.
void ArpeggioStep(PlayerEngine& e, uint8_t c) {
    ChannelState& ch = e.state->channels[c];
    const uint8_t p = ch.parameter;
    if (p == 0 || ch.note == 0) return;
    const uint8_t old = ch.arpeggio_phase;
    ch.arpeggio_phase = static_cast<uint8_t>((old + 1) % 3);
    uint8_t note = ch.note;
    if (old == 1) note = static_cast<uint8_t>(note + TensDigit(p));
    if (old == 2) note = static_cast<uint8_t>(note + UnitsDigit(p));
    uint8_t octave = ch.octave;
    if (note > 12) {
        note = static_cast<uint8_t>(note - 12);
        ++octave;
    }
    // Above the top octave the step is held at the highest note, 12 in octave 7.
    if (octave >= 8) {
        octave = 7;
        note = 12;
    }
    SetChannelPitch(*e.machine, c, static_cast<int16_t>(PitchOf(note, octave) + ch.pitch_offset));
}

void Nothing(PlayerEngine&, uint8_t) {}

void ExtendedDepthAmRow(PlayerEngine& e, uint8_t c) {
    SetDepthBit(e, 0x80, UnitsDigit(ChannelParameter(e, c)) != 0);
}
void ExtendedDepthVibratoRow(PlayerEngine& e, uint8_t c) {
    SetDepthBit(e, 0x40, UnitsDigit(ChannelParameter(e, c)) != 0);
}
void ExtendedVolumeUp(PlayerEngine& e, uint8_t c) {
    VolumeUp(e, c, UnitsDigit(ChannelParameter(e, c)));
}
void ExtendedVolumeDown(PlayerEngine& e, uint8_t c) {
    VolumeDown(e, c, UnitsDigit(ChannelParameter(e, c)));
}

// Extended effect 9 by its tens digit; tens digits 10-12 (parameters 100-127) do nothing.
constexpr EffectAction kExtendedRowActions[10] = {
    ExtendedDepthAmRow, ExtendedDepthVibratoRow, ExtendedVolumeUp, ExtendedVolumeDown,
    ExtendedVolumeUp,   ExtendedVolumeDown,      Nothing,          Nothing,
    Nothing,            Nothing};
// Tens digits 2 and 3 repeat their volume change on each tick; 4 and 5 change it once, on the row.
constexpr EffectAction kExtendedTickActions[10] = {
    Nothing, Nothing, ExtendedVolumeUp, ExtendedVolumeDown, Nothing,
    Nothing, Nothing, Nothing,          Nothing,            Nothing};

void ArpeggioRow(PlayerEngine& e, uint8_t c) { e.state->channels[c].arpeggio_phase = 0; }
void SlideUpAction(PlayerEngine& e, uint8_t c) { SlideUp(e, c, ChannelParameter(e, c)); }
void SlideDownAction(PlayerEngine& e, uint8_t c) { SlideDown(e, c, ChannelParameter(e, c)); }

void SetVolumeRow(PlayerEngine& e, uint8_t c) {
    e.state->channels[c].volume = std::min<uint8_t>(63, ChannelParameter(e, c));
    ApplyVolume(e, c);
}

// Only notes the jump, because the remaining channels still have to read this row. When several
// channels jump on one row, the last one wins.
void PositionJumpRow(PlayerEngine& e, uint8_t c) {
    e.jump = {true, 0, ChannelParameter(e, c)};
}

// The mask keeps the row within 0-63: parameter 70 breaks to row 6. An order position past the
// song's end is wrapped in PlayerTick.
void PatternBreakRow(PlayerEngine& e, uint8_t c) {
    e.jump = {true, static_cast<uint8_t>(ChannelParameter(e, c) & 63),
              static_cast<uint8_t>(e.state->order_position + 1)};
}

// Parameters 1-31 set ticks per row and larger ones set ticks per second; 0 gives the slowest rate
// used here, about 18.2 a second. From 32 up the divisor is at most about 37,300 and fits its 16
// bits.
void SpeedOrTempoRow(PlayerEngine& e, uint8_t c) {
    const uint8_t p = ChannelParameter(e, c);
    if (p == 0) {
        SetTimerDivisor(*e.machine, 0xFFFF);
    } else if (p <= 31) {
        e.state->speed = p;
        // PlayerTick has already loaded the old speed for this row; without this the change would
        // come one row late.
        e.state->tick_countdown = p;
    } else {
        SetTimerDivisor(*e.machine, static_cast<uint16_t>(kPitClockHz / p));
    }
}

// A note in the event sets a new target and takes the first step at once. Without a note the old
// target stays, and the ticks alone move towards it.
void PortamentoRow(PlayerEngine& e, uint8_t c) {
    PlayerState& s = *e.state;
    if (s.event_note == 0) return;
    s.channels[c].portamento_target = static_cast<uint16_t>(PitchOf(s.event_note, s.event_octave));
    PortamentoStep(e, c);
}

void ExtendedRow(PlayerEngine& e, uint8_t c) {
    const uint8_t x = TensDigit(ChannelParameter(e, c));
    if (x < 10) kExtendedRowActions[x](e, c);
}

void ExtendedTick(PlayerEngine& e, uint8_t c) {
    const uint8_t x = TensDigit(ChannelParameter(e, c));
    if (x < 10) kExtendedTickActions[x](e, c);
}

// Indexed by the 4-bit effect number, so 16 entries cover all values. Effect 3 does nothing here
// because NoteOn handles it when it sets the levels.
constexpr EffectAction kRowActions[16] = {
    ArpeggioRow,   SlideUpAction, SlideDownAction, Nothing, SetVolumeRow, PositionJumpRow,
    PatternBreakRow, SpeedOrTempoRow, PortamentoRow, ExtendedRow, Nothing, Nothing,
    Nothing,       Nothing,       Nothing,         Nothing};

constexpr EffectAction kTickActions[16] = {
    ArpeggioStep, SlideUpAction, SlideDownAction, Nothing, Nothing, Nothing, Nothing, Nothing,
    PortamentoStep, ExtendedTick, Nothing, Nothing, Nothing, Nothing, Nothing, Nothing};

// The low 7 bits of the run counter are the empty rows still to come, and bit 7 marks the current
// row as empty. A run byte 83h leaves 82h, then 81h and 80h on the next two rows, and the fourth
// row reads again. An event leaves 0, which lets PlayerTick run the channel's tick effect.
void ReadRow(PlayerEngine& e, uint8_t c) {
    PlayerState& s = *e.state;
    uint8_t& run = s.run_counter[c];
    if (run & 0x7F) {
        --run;
        return;
    }
    run = 0;
    const TrackByte byte = ReadTrackByte(e.module, s.read_position[c]);
    if (byte.value & 0x80) {
        s.read_position[c] = static_cast<uint16_t>(s.read_position[c] + byte.length_bytes);
        run = static_cast<uint8_t>(byte.value - 1);
        return;
    }
    const AmdEvent event = DecodeAmdEvent(e.module.bytes + s.read_position[c]);
    s.read_position[c] = static_cast<uint16_t>(s.read_position[c] + byte.length_bytes);
    // These fields are shared by all channels and overwritten by the next event, so they are valid
    // only until this call ends.
    s.event_note = event.note;
    s.event_octave = event.octave;
    s.event_instrument = event.instrument;
    s.event_effect = event.effect;
    s.event_parameter = event.parameter;

    ChannelState& ch = s.channels[c];
    if (event.instrument != 0) {
        ch.instrument = event.instrument;
        ch.volume = 63;
    }
    // Under effect 8 the note is a target to glide to, so the sounding note stays the base and is
    // not struck again.
    const bool starts_note = event.note != 0 && event.effect != 8;
    if (starts_note) {
        ch.note = event.note;
        ch.octave = event.octave;
        ch.pitch_offset = 0;
    } else {
        ApplyVolume(e, c);
    }
    ch.effect = event.effect;
    ch.parameter = event.parameter;
    // A zero parameter keeps the previous speed, so a portamento can continue without repeating
    // it.
    if (event.parameter != 0) ch.portamento_speed = event.parameter;
    // The row action comes before NoteOn so that a volume set on this row is already in place when
    // the note is struck.
    kRowActions[event.effect](e, c);
    if (starts_note) NoteOn(e, c);
}

}  // namespace

void PlayerStart(Machine& m, PlayerEngine& engine, AmdModule module, PlayerState& state) {
    engine.machine = &m;
    engine.module = module;
    engine.state = &state;
    OplReset(m, engine.opl_present);
    state = PlayerState{};
    BuildTrackTable(module, state);
    // The first row is read on the sixth interrupt.
    state.tick_countdown = 6;
    state.speed = 6;

    // The vector and rate change with interrupts off, after the state is complete, so no tick
    // meets a half-built player.
    DisableInterrupts(m);
    engine.saved_vector = GetIntVec(m, kTimerVector);
    SetIntVec(m, kTimerVector, {TimerHandler, &engine});
    SetTimerDivisor(m, kTimerDivisor50Hz);
    EnableInterrupts(m);
}

void PlayerStop(Machine& m, PlayerEngine& engine) {
    DisableInterrupts(m);
    SetTimerDivisor(m, 0xFFFF);
    SetIntVec(m, kTimerVector, engine.saved_vector);
    EnableInterrupts(m);
    // The chip is silenced after the handler is gone, so no tick can write notes after the reset.
    OplReset(m, engine.opl_present);
}

void TimerHandler(void* context) {
    PlayerEngine& engine = *static_cast<PlayerEngine*>(context);
    PlayerTick(engine);
    // The interrupt controller holds back further timer interrupts until this end-of-interrupt
    // command. Sending it after the tick keeps ticks from nesting.
    OutPort(*engine.machine, kPicPort, 0x20);
}

void PlayerTick(PlayerEngine& engine) {
    if (!engine.opl_present) return;
    const AmdModule& module = engine.module;
    PlayerState& s = *engine.state;

    // At speed 6, five of six ticks only continue effects and the sixth reads a row.
    // SpeedOrTempoRow stores no speed of 0, so the countdown reloads with at least 1.
    if (--s.tick_countdown != 0) {
        for (uint8_t c = 0; c < kChannelCount; ++c) {
            if (!(s.run_counter[c] & 0x80)) kTickActions[s.channels[c].effect](engine, c);
        }
        return;
    }

    s.tick_countdown = s.speed;
    if (s.row == 0) LoadOrderPosition(module, s);
    engine.jump.pending = false;
    for (uint8_t c = 0; c < kChannelCount; ++c) ReadRow(engine, c);

    if (engine.jump.pending) {
        s.order_position = engine.jump.order_position;
        s.row = engine.jump.row;
        // A jump to row 0 needs no loading here, since the next row tick loads the order position
        // itself.
        if (s.row != 0) {
            LoadOrderPosition(module, s);
            AdvanceToRow(module, s, s.row);
        }
    } else {
        if (++s.row < kRowsPerPattern) return;
        s.row = 0;
        ++s.order_position;
    }
    // Past the last order position, by normal play or by a jump, the song starts over.
    if (s.order_position >= SongLength(module)) {
        s.order_position = 0;
        s.row = 0;
    }
}

// Strikes a note with a complete instrument setup. An event without an instrument writes nothing
// here, although ReadRow has already stored its note.
void NoteOn(PlayerEngine& engine, uint8_t channel) {
    PlayerState& s = *engine.state;
    if (s.event_instrument == 0) return;
    Machine& m = *engine.machine;
    const uint8_t* ins = InstrumentRecord(engine.module, s.event_instrument);
    s.modulator_level[channel] = ins[kInsModulator40] & 0x3F;
    s.carrier_level[channel] = ins[kInsCarrier40] & 0x3F;
    if (s.event_effect == 3) {
        const uint8_t x = TensDigit(s.event_parameter);
        const uint8_t y = UnitsDigit(s.event_parameter);
        // Digits replace the instrument's levels, higher being louder: parameter 52 gives carrier
        // 35 ^ 63 = 28 and modulator 14 ^ 63 = 49. The tens digit can exceed 9, hence the mask.
        if (x != 0) s.carrier_level[channel] = ((7 * x) ^ 63) & 63;
        if (y != 0) s.modulator_level[channel] = static_cast<uint8_t>((7 * y) ^ 63);
    }
    const uint8_t mod = OperatorBase[channel];
    const uint8_t car = static_cast<uint8_t>(mod + 3);
    // Added to the 20h base these reach groups 20h, 40h, 60h, 80h and E0h, in the order of the
    // record's bytes.
    constexpr uint8_t kGroupOffsets[5] = {0x00, 0x20, 0x40, 0x60, 0xC0};
    for (uint8_t g = 0; g < 5; ++g) {
        OplWrite(m, static_cast<uint8_t>(mod + kGroupOffsets[g]), ins[kInsModulator20 + g]);
        OplWrite(m, static_cast<uint8_t>(car + kGroupOffsets[g]), ins[kInsCarrier20 + g]);
    }
    // The loop wrote the record's raw levels, so the channel volume has to be applied after it.
    ApplyVolume(engine, channel);
    OplWrite(m, static_cast<uint8_t>(0xC0 + channel), ins[kInsConnection]);
    const uint16_t f = FNumberTable[s.event_note];
    const uint8_t high = static_cast<uint8_t>(f >> 8);
    OplWrite(m, static_cast<uint8_t>(0xA0 + channel), static_cast<uint8_t>(f & 0xFF));
    // The envelope restarts when the key bit goes from 0 to 1, so it is cleared first.
    OplWrite(m, static_cast<uint8_t>(0xB0 + channel), high);
    OplWrite(m, static_cast<uint8_t>(0xB0 + channel),
             static_cast<uint8_t>(high | s.event_octave * 4 | 0x20));
}

// Chip levels are attenuation, 0 loudest and 63 quietest, so the volume's shortfall is added: 10
// on level 20 gives 30. The cap at 63 keeps the sum out of the two key-scaling bits above it.
void ApplyVolume(PlayerEngine& engine, uint8_t channel) {
    const PlayerState& s = *engine.state;
    const ChannelState& ch = s.channels[channel];
    if (ch.instrument == 0) return;
    const uint8_t* ins = InstrumentRecord(engine.module, ch.instrument);
    const int a = 63 - VolumeCurve[ch.volume];
    const uint8_t carrier =
        static_cast<uint8_t>(std::min(63, a + s.carrier_level[channel]) | (ins[kInsCarrier40] & 0xC0));
    OplWrite(*engine.machine, static_cast<uint8_t>(OperatorBase[channel] + 0x23), carrier);
    // With connection bit 0 set both operators are heard and both follow the volume. Otherwise the
    // modulator shapes the timbre and keeps its level.
    const uint8_t scaling = ins[kInsModulator40] & 0xC0;
    const uint8_t modulator =
        (ins[kInsConnection] & 1)
            ? static_cast<uint8_t>(std::min(63, a + s.modulator_level[channel]) | scaling)
            : static_cast<uint8_t>(scaling | s.modulator_level[channel]);
    OplWrite(*engine.machine, static_cast<uint8_t>(OperatorBase[channel] + 0x20), modulator);
}

// Moves by the speed without passing the target: from 1377 to 1419 at speed 20 the steps are 1397,
// 1417 and 1419. The result is kept as an offset from the struck note, so slides and arpeggios
// carry on from there.
void PortamentoStep(PlayerEngine& engine, uint8_t channel) {
    ChannelState& ch = engine.state->channels[channel];
    if (ch.note == 0) return;
    const int base = PitchOf(ch.note, ch.octave);
    const int target = static_cast<int16_t>(ch.portamento_target);
    const int speed = ch.portamento_speed;
    int current = base + ch.pitch_offset;
    if (current < target) {
        current += speed;
        if (current > target) current = target;
    } else if (current > target) {
        current -= speed;
        if (current < target) current = target;
    }
    ch.pitch_offset = static_cast<int16_t>(current - base);
    SetChannelPitch(*engine.machine, channel, static_cast<int16_t>(current));
}

}  // namespace tn15
