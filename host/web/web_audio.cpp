// The browser edition's sound: the page (site/tn.js) plays at the synthesizer's own rate and asks
// for samples when its queue runs low; they are rendered here, following the machine's clock as
// the window's sound does.
#include <emscripten.h>

#include <chrono>
#include <vector>

#include "host/audio_follow.h"
#include "host/web/web_host.h"

namespace {

// The page hands over the program's writes at the moment it renders, not from another thread,
// so the rendering needs to stay behind only by how late a timer tick may come (the browser's
// timers): a shorter follow distance than a window's.
constexpr double kWebFollowMs = 15.0;
// Further behind than this (a long sleep in silence), the synthesizer skips ahead instead.
constexpr size_t kCatchUpMaxSamples = kOplSampleRateHz / 10;

struct WebAudio {
    AudioFollow follow{.follow_ms = kWebFollowMs};
    MachineClockFollow clock;
    std::vector<OplRegWrite> drained;
    std::vector<SpeakerChange> drained_speaker;
    std::vector<float> out;
    int gain_q8 = kAudioFullVolume;
    bool silent = true;  // the last render
};

WebAudio g_audio;

int64_t HostClockNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Takes what the program played since the last call; false once the program has ended.
bool Pump() {
    Machine* m = WebMachine();
    if (!m) return false;
    g_audio.drained.clear();
    DrainOplWrites(*m, g_audio.drained);
    g_audio.drained_speaker.clear();
    DrainSpeakerChanges(*m, g_audio.drained_speaker);
    AudioFollowAdd(g_audio.follow, g_audio.drained, g_audio.drained_speaker);
    NoteMachineTime(g_audio.clock, HostClockNs(), MachineTimeUs(*m));
    return true;
}

// How many samples the synthesizer is behind the machine's time `now_ns` less the follow
// distance.
size_t SamplesBehind(uint64_t now_ns) {
    const uint64_t synth_ns = OplSynthTimeNs(*g_audio.follow.synth);
    const auto follow_ns = static_cast<uint64_t>(g_audio.follow.follow_ms * 1e6);
    if (now_ns <= synth_ns + follow_ns) return 0;
    return static_cast<size_t>((now_ns - synth_ns - follow_ns) * kOplSampleRateHz / 1000000000ull);
}

// The last render as the page plays it, and whether it was silence.
int ToOutput() {
    const std::vector<int16_t>& samples = g_audio.follow.samples;
    g_audio.out.resize(samples.size());
    g_audio.silent = true;
    for (size_t i = 0; i < samples.size(); ++i) {
        g_audio.out[i] = samples[i] / 32768.0f;
        g_audio.silent = g_audio.silent && samples[i] == 0;
    }
    return static_cast<int>(samples.size());
}

}  // namespace

extern "C" {

// Renders about `wanted` samples at 49,716 Hz as floats at tn_web_audio_samples(); returns how
// many. After the program has ended: silence.
EMSCRIPTEN_KEEPALIVE int tn_web_audio_render(int wanted) {
    const bool running = Pump();
    if (running) {
        AudioFollowRender(g_audio.follow, MachineNowNs(g_audio.clock, HostClockNs()),
                          static_cast<size_t>(wanted > 0 ? wanted : 0), g_audio.gain_q8);
    } else {
        g_audio.follow.samples.assign(static_cast<size_t>(wanted > 0 ? wanted : 0), 0);
    }
    return ToOutput();
}

// 1 when the last render was silence (which the page need not send).
EMSCRIPTEN_KEEPALIVE int tn_web_audio_silent() { return g_audio.silent ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE const float* tn_web_audio_samples() { return g_audio.out.data(); }

// While the output is silent nothing is queued: the synthesizer renders just up to the follow
// distance, so that a sound starting now is sent in time and each register write still lands on
// its own sample. Returns how many samples (at tn_web_audio_samples()).
EMSCRIPTEN_KEEPALIVE int tn_web_audio_catch_up() {
    g_audio.follow.samples.clear();
    if (Pump()) {
        const uint64_t now_ns = MachineNowNs(g_audio.clock, HostClockNs());
        const size_t behind = SamplesBehind(now_ns);
        const auto follow_ns = static_cast<uint64_t>(g_audio.follow.follow_ms * 1e6);
        if (behind > kCatchUpMaxSamples) {
            AudioFollowRender(g_audio.follow, now_ns, 0, 0);  // far behind: skips ahead, unheard
        } else if (behind > 0) {
            // As seen from the synthesizer's own time, so that the samples come as they are,
            // none left out to catch up.
            AudioFollowRender(g_audio.follow, OplSynthTimeNs(*g_audio.follow.synth) + follow_ns, behind,
                              g_audio.gain_q8);
        }
    }
    return ToOutput();
}

// Before the page may play sound (the first key or click): the synthesizer keeps up with the
// program, its output unheard, so that the first sound heard is the one playing then.
EMSCRIPTEN_KEEPALIVE void tn_web_audio_keep_up() {
    if (!Pump()) return;
    const uint64_t now_ns = MachineNowNs(g_audio.clock, HostClockNs());
    if (const size_t behind = SamplesBehind(now_ns)) AudioFollowRender(g_audio.follow, now_ns, behind, 0);
}

EMSCRIPTEN_KEEPALIVE void tn_web_audio_mute(int muted) { g_audio.gain_q8 = muted ? 0 : kAudioFullVolume; }

}  // extern "C"
