#include "host/window/audio_out.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

#include "host/audio_follow.h"

// The device's callback renders what it needs when it needs it, so the window thread's timing
// cannot starve the device: it takes the register writes, the speaker's changes and the machine's
// clock itself (those calls are thread-safe), and the window thread sleeps. While the sound is
// muted the device is closed, and the window thread keeps the chip's registers up to date now and
// then; a fresh synth set to them takes over when the sound comes back.

namespace {

// About 41 ms a buffer: some twenty-five wake-ups a second; a write is heard about 110 ms after
// the program made it (the follow distance and one device buffer), which music does not mind.
constexpr uint16_t kDeviceFrames = 2048;
// Beyond one device buffer, the follow distance covers a write that reaches the machine's queue
// late: a timer tick an idle program takes together with the next one.
constexpr double kLateWriteMs = 30.0;
constexpr size_t kMinChunk = 64;

int64_t HostClockNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

struct AudioOut {
    Machine* machine = nullptr;
    SDL_AudioDeviceID device = 0;
    SDL_AudioSpec obtained{};
    bool muted = false;  // the window thread's

    // The callback's, or the window thread's while there is no device.
    std::vector<OplRegWrite> drained;
    std::vector<SpeakerChange> drained_speaker;
    MachineClockFollow clock;
    std::array<uint8_t, 256> registers{};  // the chip's registers as written so far
    uint16_t speaker_hz = 0;               // the speaker's tone as last set
    SDL_AudioStream* stream = nullptr;
    AudioFollow follow;
};

namespace {

// Takes what the program has done since the last call: register writes, speaker changes and the
// machine's clock.
void TakeFromMachine(AudioOut& a) {
    a.drained.clear();
    DrainOplWrites(*a.machine, a.drained);
    a.drained_speaker.clear();
    DrainSpeakerChanges(*a.machine, a.drained_speaker);
    NoteMachineTime(a.clock, HostClockNs(), MachineTimeUs(*a.machine));
    for (const OplRegWrite& w : a.drained) a.registers[w.reg] = w.value;
    if (!a.drained_speaker.empty()) a.speaker_hz = a.drained_speaker.back().hz;
}

void FillDevice(void* userdata, Uint8* out, int len) {
    AudioOut& a = *static_cast<AudioOut*>(userdata);
    TakeFromMachine(a);
    AudioFollowAdd(a.follow, a.drained, a.drained_speaker);
    const uint64_t now_ns = MachineNowNs(a.clock, HostClockNs());
    const int frame_bytes = SDL_AUDIO_BITSIZE(a.obtained.format) / 8 * a.obtained.channels;
    while (SDL_AudioStreamAvailable(a.stream) < len) {
        const int missing_frames = (len - SDL_AudioStreamAvailable(a.stream)) / frame_bytes + 1;
        const size_t wanted =
            static_cast<size_t>(missing_frames) * kOplSampleRateHz / static_cast<size_t>(a.obtained.freq) + 1;
        AudioFollowRender(a.follow, now_ns, std::max(wanted, kMinChunk), kAudioFullVolume);
        SDL_AudioStreamPut(a.stream, a.follow.samples.data(),
                           static_cast<int>(a.follow.samples.size() * sizeof(int16_t)));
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

// Opens the default device; the synth starts afresh at the registers as they stand, so what the
// program played while there was no device is not heard after the fact.
bool OpenDevice(AudioOut& a, std::string& error) {
    SDL_AudioSpec want{};
    // The synthesizer's own rate: a sound server that takes it resamples in its own mixing, and
    // nothing is resampled twice.
    want.freq = static_cast<int>(kOplSampleRateHz);
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kDeviceFrames;
    want.callback = FillDevice;
    want.userdata = &a;
    a.device = SDL_OpenAudioDevice(nullptr, 0, &want, &a.obtained, SDL_AUDIO_ALLOW_ANY_CHANGE);
    if (a.device == 0) {
        error = SDL_GetError();
        return false;
    }
    if (a.stream) SDL_FreeAudioStream(a.stream);
    a.stream = SDL_NewAudioStream(AUDIO_S16SYS, 1, static_cast<int>(kOplSampleRateHz), a.obtained.format,
                                  a.obtained.channels, a.obtained.freq);
    if (!a.stream) {
        error = SDL_GetError();
        SDL_CloseAudioDevice(a.device);
        a.device = 0;
        return false;
    }
    // A device that insists on a long buffer needs a longer follow distance.
    a.follow.follow_ms = std::max(kAudioFollowMs, 1000.0 * a.obtained.samples / a.obtained.freq + kLateWriteMs);
    TakeFromMachine(a);
    AudioFollowRestart(a.follow, a.registers, MachineNowNs(a.clock, HostClockNs()), a.speaker_hz);
    SDL_PauseAudioDevice(a.device, 0);
    return true;
}

void CloseDevice(AudioOut& a) {
    if (a.device) SDL_CloseAudioDevice(a.device);
    a.device = 0;
}

}  // namespace

void AudioOutDeleter::operator()(AudioOut* a) const {
    CloseDevice(*a);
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
    a->machine = &m;
    if (!OpenDevice(*a, error)) return nullptr;
    return a;
}

// Muted, the device is closed: no audio thread wakes up, nothing is rendered.
bool AudioOutToggleMute(AudioOut& a) {
    if (!a.muted) {
        CloseDevice(a);
        a.muted = true;
        return true;
    }
    std::string error;
    a.muted = !OpenDevice(a, error);
    return a.muted;
}

void AudioOutWhileMuted(AudioOut& a) {
    if (a.muted) TakeFromMachine(a);
}
