/*
 * Turns timed OPL register writes and speaker changes into 16-bit mono samples and stores them as
 * WAV data. Opening writes a header; each pump then drains the machine, queues the writes and
 * renders up to a point slightly behind the clock. RenderTo does the rendering and output for both
 * the pump and the finish, and one sticky failure flag decides whether the finish keeps or
 * discards the output. Speaker changes must be taken before the round that renders their time.
 */
#include "host/wav_writer.h"

#include <algorithm>
#include <array>
#include <vector>

#include "host/output/output_file.h"

#include "host/speaker_tone.h"
#include "machine/opl/opl_synth.h"

namespace {

constexpr uint64_t kHoldBackNs = 50'000'000;
constexpr uint32_t kHeaderBytes = 44;
// Keeps the data length plus the header within the 32-bit size fields.
constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - kHeaderBytes;

// Low byte first, as WAV requires: 49716 (0xC234) is stored as 34 C2.
void Put16(std::array<char, kHeaderBytes>& h, size_t at, uint32_t v) {
    h[at] = static_cast<char>(v & 0xFF);
    h[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::array<char, kHeaderBytes>& h, size_t at, uint32_t v) {
    Put16(h, at, v & 0xFFFF);
    Put16(h, at + 2, v >> 16);
}

// The span only views the array, so the array must outlive its use; a temporary lasts to the end
// of the full expression.
std::span<const uint8_t> Bytes(const std::array<char, kHeaderBytes>& h) {
    return {reinterpret_cast<const uint8_t*>(h.data()), h.size()};
}

// A recording that goes to a pipe or a device cannot be gone back to: its header gives the
// largest length, as streamed WAV files do, and players read it to its end.
constexpr uint32_t kStreamedDataBytes = 0xFFFFFFFFu - 36;

std::array<char, kHeaderBytes> Header(uint32_t data_bytes) {
    std::array<char, kHeaderBytes> h{};
    const auto tag = [&h](size_t at, const char* four) { std::copy(four, four + 4, h.begin() + static_cast<long>(at)); };
    tag(0, "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 2000 data bytes give 2036.
    Put32(h, 4, 36 + data_bytes);
    tag(8, "WAVE");
    tag(12, "fmt ");
    Put32(h, 16, 16);
    Put16(h, 20, 1);  // PCM
    Put16(h, 22, 1);  // mono
    Put32(h, 24, kOplSampleRateHz);
    Put32(h, 28, kOplSampleRateHz * 2);
    Put16(h, 32, 2);
    Put16(h, 34, 16);
    tag(36, "data");
    Put32(h, 40, data_bytes);
    return h;
}

}  // namespace

struct WavRecorder {
    OutputFile file;
    OplSynthPtr synth = CreateOplSynth();
    std::vector<OplRegWrite> drained;
    std::vector<OplRegWrite> pending;  // drained, not yet due for rendering
    std::vector<OplRegWrite> due;
    SpeakerTone speaker;
    std::vector<SpeakerChange> drained_speaker;
    std::vector<int16_t> samples;
    std::vector<char> bytes;
    uint64_t data_bytes = 0;
    // Latest time seen in a write, a speaker change or a given clock value; the finish renders up
    // to it.
    uint64_t latest_ns = 0;
    bool failed = false;
    bool finished = false;
    bool result = false;
};

namespace {

void RenderTo(WavRecorder& w, uint64_t until_ns) {
    // Writes are kept in the order the program made them; the first one past the target and all
    // after it wait for a later round.
    const auto split = std::find_if(w.pending.begin(), w.pending.end(),
                                    [until_ns](const OplRegWrite& r) { return r.time_ns > until_ns; });
    // With times 10, 30, 20 and target 25, only 10 is due; 20 waits behind 30.
    w.due.assign(w.pending.begin(), split);
    w.pending.erase(w.pending.begin(), split);
    w.samples.clear();
    // Read before rendering, so the speaker is mixed in from the time this batch starts.
    const uint64_t start_ns = OplSynthTimeNs(*w.synth);
    OplSynthRenderWrites(*w.synth, w.due, until_ns, w.samples);
    SpeakerToneMix(w.speaker, start_ns, w.samples);
    if (w.failed || w.samples.empty()) return;
    const uint64_t room = (kMaxDataBytes - w.data_bytes) / 2;
    const size_t count = static_cast<size_t>(std::min<uint64_t>(room, w.samples.size()));
    w.bytes.resize(count * 2);
    for (size_t i = 0; i < count; ++i) {
        const auto v = static_cast<uint16_t>(w.samples[i]);
        w.bytes[2 * i] = static_cast<char>(v & 0xFF);
        w.bytes[2 * i + 1] = static_cast<char>(v >> 8);
    }
    const bool written = WriteOutput(w.file, std::span(reinterpret_cast<const uint8_t*>(w.bytes.data()), w.bytes.size()));
    w.data_bytes += w.bytes.size();
    // Reaching the size limit counts as failure too, so a truncated recording is not reported as
    // good.
    if (!written || count < w.samples.size()) w.failed = true;
}

}  // namespace

// Defined here because the header only declares WavRecorder, and delete needs the complete type.
void WavRecorderDeleter::operator()(WavRecorder* w) const { delete w; }

WavRecorderPtr OpenWavRecorder(const std::string& path, std::string& error) {
    WavRecorderPtr w(new WavRecorder);
    if (!OpenOutput(path, w->file, error)) return nullptr;
    if (!WriteOutput(w->file, Bytes(Header(OutputIsNewFile(w->file) ? 0 : kStreamedDataBytes)))) {
        error = path + ": cannot be written";
        return nullptr;
    }
    return w;
}

WavRecorderPtr OpenWavRecorder(const std::string& path) {
    std::string error;
    return OpenWavRecorder(path, error);
}

void WavRecorderAdd(WavRecorder& w, std::span<const OplRegWrite> writes, uint64_t now_ns) {
    if (w.finished) return;
    // `writes` must not view `pending` itself, as growing the vector could invalidate it.
    w.pending.insert(w.pending.end(), writes.begin(), writes.end());
    for (const OplRegWrite& r : writes) w.latest_ns = std::max(w.latest_ns, r.time_ns);
    w.latest_ns = std::max(w.latest_ns, now_ns);
    // The test keeps the unsigned subtraction from wrapping: at 30 ms nothing is rendered, at 70
    // ms rendering reaches 20 ms.
    if (now_ns > kHoldBackNs) RenderTo(w, now_ns - kHoldBackNs);
}

void WavRecorderTakeSpeaker(WavRecorder& w, Machine& m) {
    if (w.finished) return;
    w.drained_speaker.clear();
    DrainSpeakerChanges(m, w.drained_speaker);
    SpeakerToneAdd(w.speaker, w.drained_speaker);
    for (const SpeakerChange& c : w.drained_speaker) w.latest_ns = std::max(w.latest_ns, c.time_ns);
}

void WavRecorderPump(WavRecorder& w, Machine& m) {
    // Speaker changes go first, because WavRecorderAdd may render at once.
    WavRecorderTakeSpeaker(w, m);
    w.drained.clear();
    DrainOplWrites(m, w.drained);
    WavRecorderAdd(w, w.drained, MachineTimeUs(m) * 1000);
}

bool WavRecorderFinish(WavRecorder& w, Machine& m) {
    // Once finished, the machine's queues are left undrained.
    if (!w.finished) WavRecorderPump(w, m);
    return WavRecorderFinish(w);
}

bool WavRecorderFinish(WavRecorder& w) {
    if (w.finished) return w.result;
    w.finished = true;
    // No hold-back here, so the writes still pending are rendered as well.
    RenderTo(w, w.latest_ns);
    // The cast cannot truncate, since RenderTo stops at kMaxDataBytes; streamed output keeps its
    // opening header.
    if (OutputIsNewFile(w.file)) WriteOutputAt(w.file, 0, Bytes(Header(static_cast<uint32_t>(w.data_bytes))));
    if (w.failed) DiscardOutput(w.file);
    std::string error;
    w.result = !w.failed && FinishOutput(w.file, error);
    return w.result;
}
