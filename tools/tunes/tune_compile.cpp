/*
 * Builds AMD modules from tunes and reads them back. CompileTune fills the fixed tables at the
 * front, then appends each different track once, and the pattern table refers to tracks by number.
 * DecodeTune goes the other way: it finds where each track starts, then unpacks the tracks into
 * the cells of the patterns that name them. CompileTuneFile and TuneToText join these to the
 * tracker text, and TuneToText compiles its own text again to learn whether the module would come
 * back byte for byte.
 */
#include "tools/tunes/tune_compile.h"

#include <algorithm>
#include <map>

#include "tn15/music/amd_layout.h"
#include "tools/pack/pack_file.h"

namespace {

using tn15::AmdModule;

// The largest size the module view's 16-bit size field can hold.
constexpr uint32_t kMaxModuleBytes = 65535;

void PutWord(std::vector<uint8_t>& out, std::size_t at, uint16_t value) {
    out[at] = static_cast<uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}

// Writes no end mark and checks no length: callers cut the text to its field, and the zeros after
// a short text come from the buffer's first fill.
void PutText(std::vector<uint8_t>& out, std::size_t at, std::string_view text) {
    std::copy(text.begin(), text.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
}

// Bytes up to the first zero of a fixed field.
std::string FieldText(std::span<const uint8_t> bytes, std::size_t at, std::size_t size) {
    std::string text;
    // A text that fills its field has no zero after it, so the field size ends it too.
    for (std::size_t i = at; i < at + size && i < bytes.size() && bytes[i] != 0; ++i)
        text.push_back(static_cast<char>(bytes[i]));
    return text;
}

// Packs one channel of a pattern. Empty rows are counted into a single byte with bit 7 set, so
// three of them become 83h; an event takes three bytes.
std::vector<uint8_t> PackTrack(const TunePattern& pattern, int channel) {
    std::vector<uint8_t> packed;
    int run = 0;
    const auto flush = [&] {
        if (run != 0) packed.push_back(static_cast<uint8_t>(0x80 | run));
        run = 0;
    };
    for (const TuneRow& row : pattern) {
        const TuneCell& cell = row[channel];
        if (!cell.event) {
            ++run;
            continue;
        }
        flush();
        // Bit 7 must stay clear here, as it is what tells an event from a run of empty rows.
        packed.push_back(cell.parameter & 0x7F);
        // The instrument is split over two bytes. Effect 1, instrument 18 (12h), octave 4 and note
        // 5 give 21h here and 59h next: the instrument's fifth bit, the octave above it and the
        // note on top.
        packed.push_back(static_cast<uint8_t>((cell.effect & 0x0F) | (cell.instrument & 0x0F) << 4));
        packed.push_back(static_cast<uint8_t>((cell.instrument >> 4 & 1) | (cell.octave & 7) << 1 |
                                              (cell.note & 0x0F) << 4));
    }
    // Empty rows at the end are written too, since readers find the next track by counting rows.
    flush();
    return packed;
}

// Where each track number's rows begin, walked as the player walks them (a later track of the
// same number wins); 0 for none.
std::vector<uint32_t> TrackStarts(const AmdModule& module) {
    std::vector<uint32_t> starts(tn15::kTrackNumberCount, 0);
    const uint32_t count_at = tn15::TrackCountOffset(module);
    const uint16_t count = tn15::ModuleWord(module, count_at);
    const uint32_t size = module.size_bytes;
    uint32_t at = count_at + 2;
    for (uint32_t track = 0; track < count && at + 2 <= size; ++track) {
        const uint16_t number = tn15::ModuleWord(module, at);
        at += 2;
        // A number outside the table is not recorded, but its rows are still walked, because the
        // next track begins where they end.
        if (number < tn15::kTrackNumberCount) starts[number] = at;
        for (uint32_t rows = 0; rows < tn15::kRowsPerPattern && at < size;) {
            const uint8_t value = module.bytes[at];
            // A run byte covers several rows, an event one row in three bytes. UnpackTrack steps
            // the same way, and the two must agree.
            rows += (value & 0x80) ? tn15::RunRows(value) : 1;
            at += (value & 0x80) ? 1 : 3;
        }
    }
    return starts;
}

void UnpackTrack(const AmdModule& module, uint32_t at, TunePattern& pattern, int channel) {
    // 0 marks a track number the module does not hold; the channel stays empty.
    if (at == 0) return;
    for (int row = 0; row < kTuneRows && at < module.size_bytes;) {
        const uint8_t value = module.bytes[at];
        if (value & 0x80) {
            row += tn15::RunRows(value);
            at += 1;
            continue;
        }
        // An event cut off by the end of the module is dropped.
        if (at + 3 > module.size_bytes) return;
        const tn15::AmdEvent event = tn15::DecodeAmdEvent(module.bytes + at);
        TuneCell& cell = pattern[row][channel];
        cell.event = true;
        cell.note = event.note;
        // An octave without a note is not kept, so a module that has one compiles back to
        // different bytes.
        cell.octave = event.note != 0 ? event.octave : 0;
        cell.instrument = event.instrument;
        cell.effect = event.effect;
        cell.parameter = event.parameter;
        ++row;
        at += 3;
    }
}

// When one is the beginning of the other, this gives the shorter length: 100 equal bytes against
// 102 give 100.
std::size_t FirstDifference(std::span<const uint8_t> a, std::span<const uint8_t> b) {
    const std::size_t common = std::min(a.size(), b.size());
    std::size_t i = 0;
    while (i < common && a[i] == b[i]) ++i;
    return i;
}

}  // namespace

// `amd` is built in place, so after a failure it may hold an unfinished module.
bool CompileTune(const Tune& tune, std::string_view file_name, std::vector<uint8_t>& amd,
                 std::string& error) {
    const std::string where = std::string(file_name) + ": ";
    // Checked before anything is laid out: the order list has a fixed place, and the highest
    // pattern number must fit one byte (256 patterns store 255).
    if (tune.patterns.empty() || tune.patterns.size() > kTuneMaxPatterns || tune.order.empty() ||
        tune.order.size() > kTuneMaxOrder) {
        error = where + "a tune needs 1-256 patterns and 1-138 order positions";
        return false;
    }
    const std::size_t table_at = tn15::kPatternTableOffset;
    const std::size_t count_at = table_at + tn15::kPatternSizeBytes * tune.patterns.size();
    // Zeroes everything up to and including the track count; the tracks are appended behind it.
    amd.assign(count_at + 2, 0);
    PutText(amd, 0, tune.title.substr(0, kTuneTitleBytes));
    PutText(amd, kTuneTitleBytes, tune.composer.substr(0, kTuneComposerBytes));
    for (int i = 0; i < kTuneInstruments; ++i) {
        const std::size_t at = tn15::kInstrumentsOffset + tn15::kInstrumentSizeBytes * i;
        const TuneInstrument& instrument = tune.instruments[i];
        PutText(amd, at, instrument.name.substr(0, kTuneInstrumentNameBytes));
        std::copy(instrument.registers.begin(), instrument.registers.end(),
                  amd.begin() + static_cast<std::ptrdiff_t>(at + tn15::kInsModulator20));
    }
    amd[tn15::kSongLengthOffset] = static_cast<uint8_t>(tune.order.size());
    amd[tn15::kHighestPatternOffset] = static_cast<uint8_t>(tune.patterns.size() - 1);
    std::copy(tune.order.begin(), tune.order.end(), amd.begin() + tn15::kOrderListOffset);

    std::map<std::vector<uint8_t>, uint16_t> numbers;
    // Points at the map's own keys, which stay where they are while more are inserted.
    std::vector<const std::vector<uint8_t>*> tracks;
    for (std::size_t p = 0; p < tune.patterns.size(); ++p)
        for (int c = 0; c < kTuneChannels; ++c) {
            // Tracks are numbered in order of first use. Channels that pack to the same bytes
            // share a number, so silent ones all use a single track.
            auto [it, added] = numbers.try_emplace(PackTrack(tune.patterns[p], c),
                                                   static_cast<uint16_t>(tracks.size()));
            if (added) tracks.push_back(&it->first);
            PutWord(amd, table_at + tn15::kPatternSizeBytes * p + 2 * c, it->second);
        }
    // Tested after the loop so that the message can give the full count.
    if (tracks.size() > tn15::kTrackNumberCount) {
        error = where + std::to_string(tracks.size()) +
                " different tracks (pattern channels), a module holds at most 576";
        return false;
    }
    PutWord(amd, count_at, static_cast<uint16_t>(tracks.size()));
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        amd.push_back(static_cast<uint8_t>(t & 0xFF));
        amd.push_back(static_cast<uint8_t>(t >> 8));
        amd.insert(amd.end(), tracks[t]->begin(), tracks[t]->end());
    }
    if (amd.size() > kMaxModuleBytes) {
        error = where + "the module would be " + std::to_string(amd.size()) +
                " bytes, it must stay below 64 KB";
        return false;
    }
    return true;
}

bool DecodeTune(std::span<const uint8_t> amd, Tune& tune, std::string& error) {
    tune = {};
    // The size is capped before the cast, as 65,636 would otherwise wrap to 100 and look like a
    // short module; the test below still refuses it by its real size.
    const AmdModule module{amd.data(), static_cast<uint16_t>(std::min<std::size_t>(amd.size(), kMaxModuleBytes))};
    if (amd.size() > kMaxModuleBytes || !tn15::AmdModuleFits(module)) {
        error = "not an AMD module: it is shorter than its own tables or 64 KB or more";
        return false;
    }
    tune.title = FieldText(amd, 0, kTuneTitleBytes);
    tune.composer = FieldText(amd, kTuneTitleBytes, kTuneComposerBytes);
    for (int i = 0; i < kTuneInstruments; ++i) {
        const std::size_t at = tn15::kInstrumentsOffset + tn15::kInstrumentSizeBytes * i;
        tune.instruments[i].name = FieldText(amd, at, kTuneInstrumentNameBytes);
        std::copy_n(amd.begin() + static_cast<std::ptrdiff_t>(at + tn15::kInsModulator20),
                    tune.instruments[i].registers.size(), tune.instruments[i].registers.begin());
    }
    // A stored length of 0 is read as 1. CompileTune needs an order position, and so does the
    // maximum taken below.
    const uint8_t length = std::max<uint8_t>(1, tn15::SongLength(module));
    for (uint8_t k = 0; k < length; ++k)
        tune.order.push_back(static_cast<uint8_t>(tn15::OrderPattern(module, k)));
    // The order list may name patterns beyond the highest one stored. With highest 5 and an order
    // entry 9 the tune gets 10 patterns, of which 6-9 stay empty, since the loop below reads only
    // the stored ones.
    const std::size_t patterns = std::max<std::size_t>(
        tn15::HighestPattern(module) + 1u, *std::max_element(tune.order.begin(), tune.order.end()) + 1u);
    tune.patterns.resize(patterns);
    const std::vector<uint32_t> starts = TrackStarts(module);
    for (std::size_t p = 0; p <= tn15::HighestPattern(module); ++p)
        for (uint8_t c = 0; c < kTuneChannels; ++c) {
            const uint16_t track = tn15::PatternTrack(module, static_cast<uint16_t>(p), c);
            if (track < tn15::kTrackNumberCount) UnpackTrack(module, starts[track], tune.patterns[p], c);
        }
    return true;
}

bool CompileTuneFile(const std::filesystem::path& source, std::vector<uint8_t>& amd,
                     std::string& error) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(source, bytes, error)) return false;
    const std::string name = source.string();
    Tune tune;
    // The parser's faults and the compiler's both carry the path, through `name`.
    return ParseTuneText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                         name, tune, error) &&
           CompileTune(tune, name, amd, error);
}

bool TuneToText(std::span<const uint8_t> amd, std::string& text, std::string& error) {
    Tune tune;
    if (!DecodeTune(amd, tune, error)) return false;
    text = FormatTuneText(tune);
    Tune again;
    std::vector<uint8_t> rebuilt;
    // Kept apart from `error`: a text that does not compile back is still returned as a success,
    // with the reason noted at its top.
    std::string problem;
    if (!ParseTuneText(text, "this text", again, problem) ||
        !CompileTune(again, "this text", rebuilt, problem)) {
        text = "# This module holds values the tracker text does not take; compiling this text\n"
               "# fails (" + problem + ").\n" + text;
    } else if (rebuilt.size() != amd.size() || !std::equal(rebuilt.begin(), rebuilt.end(), amd.begin())) {
        // The two sizes have already been compared where it matters, so this is reached for a
        // module of another length as well as for one with other bytes.
        text = "# This module was not packed the way the tune compiler packs: compiled, this\n"
               "# text gives a module that plays the same but differs from byte " +
               std::to_string(FirstDifference(rebuilt, amd)) + " on.\n" + text;
    }
    return true;
}
