#include "host/wav_writer.h"

struct WavRecorder {
    std::string path;
};

void WavRecorderDeleter::operator()(WavRecorder* w) const { delete w; }

WavRecorderPtr OpenWavRecorder(const std::string& path, std::string&) {
    return WavRecorderPtr(new WavRecorder{path});
}
WavRecorderPtr OpenWavRecorder(const std::string& path) {
    std::string error;
    return OpenWavRecorder(path, error);
}

void WavRecorderPump(WavRecorder&, Machine&) {}

bool WavRecorderFinish(WavRecorder&, Machine&) { return true; }
bool WavRecorderFinish(WavRecorder&) { return true; }
