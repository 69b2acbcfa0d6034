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

#include "host/audio_follow.h"

// The device's callback renders what it needs when it needs it, so the window thread's timing
// cannot starve the device. The window thread's pump hands over the register writes and the
// machine's clock; the audio thread never touches the machine.

namespace {

constexpr uint16_t kDeviceFrames = 256;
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
    std::atomic<int> gain_q8{kAudioFullVolume};

    std::mutex mutex;  // guards the hand-over below
    std::vector<OplRegWrite> incoming;
    std::vector<SpeakerChange> incoming_speaker;
    MachineClockFollow clock;
    std::vector<OplRegWrite> drained;  // the window thread's
    std::vector<SpeakerChange> drained_speaker;

    // The audio thread's own.
    SDL_AudioStream* stream = nullptr;
    AudioFollow follow;
};

namespace {

// Puts one more piece of audio into the stream, following the machine's clock `now_ns`; a write
// is heard about 35 ms after the program made it (the follow distance and one device buffer).
void RenderPiece(AudioOut& a, uint64_t now_ns, size_t wanted) {
    AudioFollowRender(a.follow, now_ns, wanted, a.gain_q8.load(std::memory_order_relaxed));
    SDL_AudioStreamPut(a.stream, a.follow.samples.data(), static_cast<int>(a.follow.samples.size() * sizeof(int16_t)));
}

void FillDevice(void* userdata, Uint8* out, int len) {
    AudioOut& a = *static_cast<AudioOut*>(userdata);
    MachineClockFollow clock;
    {
        std::lock_guard lock(a.mutex);
        AudioFollowAdd(a.follow, a.incoming, a.incoming_speaker);
        a.incoming.clear();
        a.incoming_speaker.clear();
        clock = a.clock;
    }
    if (!clock.have_offset) {
        std::memset(out, a.obtained.silence, static_cast<size_t>(len));
        return;
    }
    const uint64_t now_ns = MachineNowNs(clock, HostClockNs());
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
    a->follow.follow_ms = std::max(kAudioFollowMs, 1000.0 * a->obtained.samples / a->obtained.freq + 20.0);
    AudioOutPump(*a, m);
    SDL_PauseAudioDevice(a->device, 0);
    return a;
}

void AudioOutPump(AudioOut& a, Machine& m) {
    a.drained.clear();
    DrainOplWrites(m, a.drained);
    a.drained_speaker.clear();
    DrainSpeakerChanges(m, a.drained_speaker);
    const int64_t host_ns = HostClockNs();
    std::lock_guard lock(a.mutex);
    a.incoming.insert(a.incoming.end(), a.drained.begin(), a.drained.end());
    a.incoming_speaker.insert(a.incoming_speaker.end(), a.drained_speaker.begin(), a.drained_speaker.end());
    NoteMachineTime(a.clock, host_ns, MachineTimeUs(m));
}

void AudioOutToggleMute(AudioOut& a) {
    a.muted = !a.muted;
    a.gain_q8.store(a.muted ? 0 : kAudioFullVolume);
}
