#include "host/audio_out.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <vector>

#include "host/speaker_tone.h"
#include "machine/opl_synth.h"

// The device's callback renders what it needs when it needs it, so the window thread's timing
// cannot starve the device. The window thread's pump hands over the register writes and the
// machine's clock; the audio thread never touches the machine.

namespace {

constexpr uint16_t kDeviceFrames = 256;
// Rendering follows the machine's clock this much later, plus one device buffer: writes handed
// over by a pump up to this late still land on their own sample, and a write is heard about 35 ms
// after the program made it.
constexpr double kFollowMs = 25.0;
// Further behind than this (start-up, a stalled device) the synth skips ahead instead.
constexpr double kSkipAheadMs = 100.0;
// Against a device clock a little fast or slow: a rate correction of the deviation divided by
// this, at most kMaxCorrection (a few samples per second for a real device).
constexpr double kCorrectionMs = 200.0;
constexpr double kMaxCorrection = 0.05;
constexpr int kFullVolume = 256;
constexpr size_t kMinChunk = 64;

int64_t HostClockNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

struct AudioOut {
    SDL_AudioDeviceID device = 0;
    SDL_AudioSpec obtained{};
    bool muted = false;
    std::atomic<int> gain_q8{kFullVolume};

    std::mutex mutex;  // guards the hand-over below
    std::vector<OplRegWrite> incoming;
    std::vector<SpeakerChange> incoming_speaker;
    bool have_offset = false;
    int64_t clock_offset_ns = 0;  // host clock minus machine time, the smallest seen
    std::vector<OplRegWrite> drained;  // the window thread's
    std::vector<SpeakerChange> drained_speaker;

    // The audio thread's own.
    SDL_AudioStream* stream = nullptr;
    double follow_ms = kFollowMs;
    OplSynthPtr synth = CreateOplSynth();
    std::vector<OplRegWrite> pending;
    std::vector<OplRegWrite> due;
    SpeakerTone speaker;
    std::vector<int16_t> samples;
    std::vector<int16_t> scratch;
    double stretch_carry = 0;
};

namespace {

// Repeats (delta > 0) or leaves out (delta < 0) single samples spread evenly over the batch.
void Stretch(std::vector<int16_t>& samples, long delta, std::vector<int16_t>& scratch) {
    const size_t changes = static_cast<size_t>(delta < 0 ? -delta : delta);
    if (changes == 0 || samples.size() <= changes) return;
    const size_t stride = samples.size() / (changes + 1);
    scratch.clear();
    for (size_t i = 0; i < samples.size(); ++i) {
        const bool marked = (i + 1) % stride == 0 && (i + 1) / stride <= changes;
        if (!marked || delta > 0) scratch.push_back(samples[i]);
        if (marked && delta > 0) scratch.push_back(samples[i]);
    }
    samples.swap(scratch);
}

void ApplyGain(std::vector<int16_t>& samples, int gain) {
    if (gain == kFullVolume) return;
    for (int16_t& v : samples) v = static_cast<int16_t>(v * gain / kFullVolume);
}

// Renders synth samples up to `until_ns` with the writes due by then (kept in the program's order).
void RenderWithWrites(AudioOut& a, uint64_t until_ns) {
    const auto split = std::find_if(a.pending.begin(), a.pending.end(),
                                    [until_ns](const OplRegWrite& w) { return w.time_ns > until_ns; });
    a.due.assign(a.pending.begin(), split);
    a.pending.erase(a.pending.begin(), split);
    a.samples.clear();
    const uint64_t start_ns = OplSynthTimeNs(*a.synth);
    OplSynthRenderWrites(*a.synth, a.due, until_ns, a.samples);
    SpeakerToneMix(a.speaker, start_ns, a.samples);
}

// Puts one more piece of audio into the stream, following the machine's clock `now_ns`.
void RenderPiece(AudioOut& a, uint64_t now_ns, size_t wanted) {
    const double follow_ns = a.follow_ms * 1e6;
    const double target_ns = static_cast<double>(now_ns) - follow_ns;
    double behind_ms = (target_ns - static_cast<double>(OplSynthTimeNs(*a.synth))) / 1e6;
    if (behind_ms > kSkipAheadMs) {
        RenderWithWrites(a, static_cast<uint64_t>(target_ns));
        behind_ms = 0;
    }
    const uint64_t start_ns = OplSynthTimeNs(*a.synth);
    RenderWithWrites(a, start_ns + (wanted * 1000000000ull + kOplSampleRateHz - 1) / kOplSampleRateHz);
    const double correction = std::clamp(-behind_ms / kCorrectionMs, -kMaxCorrection, kMaxCorrection);
    a.stretch_carry += correction * static_cast<double>(a.samples.size());
    const auto delta = static_cast<long>(a.stretch_carry);
    a.stretch_carry -= static_cast<double>(delta);
    Stretch(a.samples, delta, a.scratch);
    ApplyGain(a.samples, a.gain_q8.load(std::memory_order_relaxed));
    SDL_AudioStreamPut(a.stream, a.samples.data(), static_cast<int>(a.samples.size() * sizeof(int16_t)));
}

void FillDevice(void* userdata, Uint8* out, int len) {
    AudioOut& a = *static_cast<AudioOut*>(userdata);
    bool have_offset = false;
    int64_t offset = 0;
    {
        std::lock_guard lock(a.mutex);
        a.pending.insert(a.pending.end(), a.incoming.begin(), a.incoming.end());
        a.incoming.clear();
        SpeakerToneAdd(a.speaker, a.incoming_speaker);
        a.incoming_speaker.clear();
        have_offset = a.have_offset;
        offset = a.clock_offset_ns;
    }
    if (!have_offset) {
        std::memset(out, a.obtained.silence, static_cast<size_t>(len));
        return;
    }
    const uint64_t now_ns = static_cast<uint64_t>(std::max<int64_t>(0, HostClockNs() - offset));
    const int frame_bytes = SDL_AUDIO_BITSIZE(a.obtained.format) / 8 * a.obtained.channels;
    while (SDL_AudioStreamAvailable(a.stream) < len) {
        const int missing_frames = (len - SDL_AudioStreamAvailable(a.stream)) / frame_bytes + 1;
        const size_t wanted =
            static_cast<size_t>(missing_frames) * kOplSampleRateHz / static_cast<size_t>(a.obtained.freq) + 1;
        RenderPiece(a, now_ns, std::max(wanted, kMinChunk));
    }
    SDL_AudioStreamGet(a.stream, out, len);
}

// The sound libraries print several lines each while they look for a device that is not there;
// the host says it once itself. Only the window thread runs while this is in force.
struct QuietStandardError {
    int saved = dup(STDERR_FILENO);
    QuietStandardError() {
        const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved >= 0 && null_fd >= 0) dup2(null_fd, STDERR_FILENO);
        if (null_fd >= 0) close(null_fd);
    }
    ~QuietStandardError() {
        if (saved < 0) return;
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;
};

}  // namespace

void AudioOutDeleter::operator()(AudioOut* a) const {
    if (a->device) SDL_CloseAudioDevice(a->device);
    if (a->stream) SDL_FreeAudioStream(a->stream);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    delete a;
}

AudioOutPtr OpenAudioOut(Machine& m, std::string& error) {
    QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    AudioOutPtr a(new AudioOut);
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kDeviceFrames;
    want.callback = FillDevice;
    want.userdata = a.get();
    a->device = SDL_OpenAudioDevice(nullptr, 0, &want, &a->obtained, SDL_AUDIO_ALLOW_ANY_CHANGE);
    if (a->device != 0) {
        a->stream = SDL_NewAudioStream(AUDIO_S16SYS, 1, static_cast<int>(kOplSampleRateHz), a->obtained.format,
                                       a->obtained.channels, a->obtained.freq);
    }
    if (!a->stream) {
        error = SDL_GetError();
        return nullptr;
    }
    // A device that insists on a long buffer needs a longer follow distance.
    a->follow_ms = std::max(kFollowMs, 1000.0 * a->obtained.samples / a->obtained.freq + 20.0);
    AudioOutPump(*a, m);
    SDL_PauseAudioDevice(a->device, 0);
    return a;
}

void AudioOutPump(AudioOut& a, Machine& m) {
    a.drained.clear();
    DrainOplWrites(m, a.drained);
    a.drained_speaker.clear();
    DrainSpeakerChanges(m, a.drained_speaker);
    // The machine's real-time clock moves only when the program calls in, so a program waiting
    // for its next timer tick shows a stale time; it never runs ahead of the host clock, so the
    // smallest difference seen is the true offset.
    const int64_t offset = HostClockNs() - static_cast<int64_t>(MachineTimeUs(m) * 1000);
    std::lock_guard lock(a.mutex);
    a.incoming.insert(a.incoming.end(), a.drained.begin(), a.drained.end());
    a.incoming_speaker.insert(a.incoming_speaker.end(), a.drained_speaker.begin(), a.drained_speaker.end());
    if (!a.have_offset || offset < a.clock_offset_ns) a.clock_offset_ns = offset;
    a.have_offset = true;
}

void AudioOutToggleMute(AudioOut& a) {
    a.muted = !a.muted;
    a.gain_q8.store(a.muted ? 0 : kFullVolume);
}
