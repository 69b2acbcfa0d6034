// The AMD module as the player reads it, in place: fixed tables at fixed offsets, then the tracks.
// Every accessor stays inside the module block; what a module does not contain reads as absent.
#pragma once

#include <cstdint>

namespace tn15 {

constexpr uint16_t kInstrumentsOffset = 48;
constexpr uint16_t kInstrumentSizeBytes = 34;
constexpr uint8_t kInstrumentCount = 26;
constexpr uint16_t kSongLengthOffset = 932;
constexpr uint16_t kHighestPatternOffset = 933;
constexpr uint16_t kOrderListOffset = 934;
constexpr uint8_t kOrderListLength = 138;
constexpr uint16_t kPatternTableOffset = 1072;
constexpr uint16_t kPatternSizeBytes = 18;
constexpr uint16_t kTrackNumberCount = 576;
constexpr uint8_t kRowsPerPattern = 64;
constexpr uint8_t kChannelCount = 9;

constexpr uint16_t kNoPattern = 0xFFFF;
constexpr uint16_t kNoTrack = 0xFFFF;

// Instrument record bytes holding the OPL2 register values.
constexpr uint8_t kInsModulator20 = 23;
constexpr uint8_t kInsModulator40 = 24;
constexpr uint8_t kInsModulator60 = 25;
constexpr uint8_t kInsModulator80 = 26;
constexpr uint8_t kInsModulatorE0 = 27;
constexpr uint8_t kInsCarrier20 = 28;
constexpr uint8_t kInsCarrier40 = 29;
constexpr uint8_t kInsCarrier60 = 30;
constexpr uint8_t kInsCarrier80 = 31;
constexpr uint8_t kInsCarrierE0 = 32;
constexpr uint8_t kInsConnection = 33;

struct AmdModule {
    const uint8_t* bytes = nullptr;
    uint16_t size_bytes = 0;
};

struct AmdEvent {
    uint8_t note = 0;  // 0 none, 1-12
    uint8_t octave = 0;
    uint8_t instrument = 0;  // 0 none, 1-26
    uint8_t effect = 0;
    uint8_t parameter = 0;
};

// Decodes a 3-byte event. Notes 13-15 and instruments 27-31 name nothing that exists and read
// as none, so no table is ever indexed with them.
inline AmdEvent DecodeAmdEvent(const uint8_t* event) {
    AmdEvent e;
    e.parameter = event[0] & 0x7F;
    e.effect = event[1] & 0x0F;
    e.instrument = static_cast<uint8_t>(event[1] >> 4 | (event[2] & 1) << 4);
    if (e.instrument > kInstrumentCount) e.instrument = 0;
    e.octave = (event[2] >> 1) & 7;
    e.note = event[2] >> 4;
    if (e.note > 12) e.note = 0;
    return e;
}

// Rows covered by an empty-run byte; 80h, a run of no rows, counts as one so a track always moves on.
inline uint8_t RunRows(uint8_t run_byte) {
    const uint8_t rows = run_byte & 0x7F;
    return rows == 0 ? 1 : rows;
}

inline uint16_t ModuleWord(const AmdModule& module, uint32_t offset) {
    if (offset + 2 > module.size_bytes) return 0;
    return static_cast<uint16_t>(module.bytes[offset] | module.bytes[offset + 1] << 8);
}

inline uint8_t ModuleByte(const AmdModule& module, uint32_t offset) {
    return offset < module.size_bytes ? module.bytes[offset] : 0;
}

inline uint8_t HighestPattern(const AmdModule& module) {
    return ModuleByte(module, kHighestPatternOffset);
}

// Offset of the track count word, right after the pattern table.
inline uint32_t TrackCountOffset(const AmdModule& module) {
    return kPatternTableOffset + uint32_t{kPatternSizeBytes} * (HighestPattern(module) + 1u);
}

// A module too short for its fixed tables and its track count cannot be played.
inline bool AmdModuleFits(const AmdModule& module) {
    return module.bytes != nullptr && TrackCountOffset(module) + 2 <= module.size_bytes;
}

// Order positions beyond the order list do not exist: a longer song length plays the 138 there are.
inline uint8_t SongLength(const AmdModule& module) {
    const uint8_t length = ModuleByte(module, kSongLengthOffset);
    return length > kOrderListLength ? kOrderListLength : length;
}

inline uint16_t OrderPattern(const AmdModule& module, uint8_t position) {
    if (position >= kOrderListLength) return kNoPattern;
    return ModuleByte(module, kOrderListOffset + position);
}

// The track a pattern names for a channel; a pattern beyond the table names none.
inline uint16_t PatternTrack(const AmdModule& module, uint16_t pattern, uint8_t channel) {
    if (pattern > HighestPattern(module)) return kNoTrack;
    return ModuleWord(module, kPatternTableOffset + uint32_t{kPatternSizeBytes} * pattern +
                                  2u * channel);
}

// Instrument record 1-26; the caller has checked the module fits its tables.
inline const uint8_t* InstrumentRecord(const AmdModule& module, uint8_t instrument) {
    return module.bytes + kInstrumentsOffset + kInstrumentSizeBytes * (instrument - 1);
}

}  // namespace tn15
