#include "host/audio_out.h"

struct AudioOut {
    bool muted = false;
    float volume = 1.0f;
};

void AudioOutDeleter::operator()(AudioOut* a) const { delete a; }

AudioOutPtr OpenAudioOut(Machine&) { return nullptr; }

void AudioOutPump(AudioOut&, Machine&) {}

void AudioOutToggleMute(AudioOut& a) { a.muted = !a.muted; }
bool AudioOutMuted(const AudioOut& a) { return a.muted; }
void AudioOutSetVolume(AudioOut& a, float volume) { a.volume = volume; }
float AudioOutVolume(const AudioOut& a) { return a.volume; }
