/*
 * Plays an AMD module into a WAV file and, if asked, a register log. The command's callback loads
 * the module, renders it and writes the files, stopping at the first step that fails. RenderModule
 * runs the player on a machine of its own and moves the clock on in short steps; after each it
 * drains the register writes and feeds them to one synthesizer, whose state carries over from step
 * to step. The log takes the same writes as the synthesizer, so it describes just what is heard.
 */
#include "tools/tunes/play.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <span>
#include <sstream>

#include "host/output/output_file.h"
#include "host/output/shown_text.h"
#include "machine/host_api.h"
#include "machine/opl/opl_log.h"
#include "machine/opl/opl_synth.h"
#include "pack/pack.h"
#include "tn15/music/amd_layout.h"
#include "tn15/music/player.h"
#include "tools/pack/pack_file.h"

namespace {

// At 49,716 samples of 2 bytes a second, an hour is 357,955,200 bytes, well within the WAV's
// 32-bit sizes.
constexpr double kMaxSeconds = 3600;
constexpr uint32_t kRenderStepMs = 100;

// Lowest byte first, as WAV wants it: 49,716 (C234h) in 4 bytes becomes 34 C2 00 00.
void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

bool LoadPlayModule(const PlayRequest& request, std::vector<uint8_t>& module, std::string& error) {
    if (request.tune.empty()) return ReadFileBytes(request.input, module, error, 0xFFFF);
    // A pack: its directory first, then the one member, never the whole file.
    PackOnDisk pack;
    if (!OpenPackOnDisk(request.input, pack, error)) return false;
    // Entry 0 stands for a name that was not found.
    const uint16_t entry = FindPackMember(pack.directory, request.tune);
    if (entry == 0) {
        error = request.input + " holds no member " + request.tune;
        return false;
    }
    // The size is cut to 16 bits further down: a member of 65,636 bytes leaves 100, one of exactly
    // 65,536 leaves none.
    if (!ReadPackMember(pack, entry, module, error)) {
        error = request.input + ": " + error;
        return false;
    }
    // The player takes a module's size as a 16-bit word, as the reader does.
    module.resize(module.size() & 0xFFFF);
    return true;
}

bool RenderModule(const std::vector<uint8_t>& module, double seconds, std::vector<int16_t>& samples,
                  std::string& error, std::vector<OplRegWrite>* log) {
    // The view only points at the vector's bytes, so the module must not be resized while the
    // player runs.
    const tn15::AmdModule view{module.data(), static_cast<uint16_t>(module.size())};
    if (!tn15::AmdModuleFits(view)) {
        error = "not an AMD module: it is shorter than its own tables";
        return false;
    }
    MachineConfig config;
    config.mouse = false;
    config.vesa = false;
    // The loop below counts on Delay moving this clock; it ends by machine time alone.
    config.virtual_clock = true;
    MachinePtr machine = CreateMachine(config);
    Machine& m = *machine;
    OplSynthPtr synth = CreateOplSynth();
    std::vector<OplRegWrite> writes;
    // Writes after `until_ns` belong past the end of the recording and are left out.
    const auto render_to = [&](uint64_t until_ns) {
        writes.clear();
        DrainOplWrites(m, writes);
        std::erase_if(writes, [until_ns](const OplRegWrite& w) { return w.time_ns > until_ns; });
        OplSynthRenderWrites(*synth, writes, until_ns, samples);
        if (log) log->insert(log->end(), writes.begin(), writes.end());
    };

    // The machine is ours alone: the player runs on it directly, as the reader would run it. The
    // WAV starts with the machine, so sample n is at n / 49,716 s of machine time, as in the log.
    tn15::PlayerEngine engine;
    tn15::PlayerState state;
    tn15::PlayerStart(m, engine, view, state);
    samples.clear();
    const auto end_ns = static_cast<uint64_t>(seconds * 1e9);
    // A length of 0 plays nothing and gives no samples.
    while (MachineTimeUs(m) * 1000 < end_ns) {
        Delay(m, kRenderStepMs);
        // The last step may overshoot: for 0.25 s, a clock at 200 ms goes on to 300 ms, and the
        // minimum holds the rendering at 250 ms.
        render_to(std::min<uint64_t>(MachineTimeUs(m) * 1000, end_ns));
    }
    // What the player writes while stopping is not drained, so it reaches neither the samples nor
    // the log.
    tn15::PlayerStop(m, engine);
    return true;
}

bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, std::string& error) {
    const uint32_t data_bytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> header;
    header.insert(header.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: with two samples the data is 4 bytes, this
    // field 40 and the file 48.
    PutLe(header, 36 + data_bytes, 4);
    header.insert(header.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLe(header, 16, 4);
    PutLe(header, 1, 2);  // PCM
    PutLe(header, 1, 2);  // mono
    PutLe(header, kOplSampleRateHz, 4);
    // Bytes per second, then bytes per sample frame (2) and bits per sample (16); all three follow
    // from 16-bit mono and must change together.
    PutLe(header, kOplSampleRateHz * 2, 4);
    PutLe(header, 2, 2);
    PutLe(header, 16, 2);
    header.insert(header.end(), {'d', 'a', 't', 'a'});
    PutLe(header, data_bytes, 4);
    // The cast keeps the two's complement bits, so -1 is written as FF FF.
    for (int16_t sample : samples) PutLe(header, static_cast<uint16_t>(sample), 2);

    return WriteOutputFile(path, header, error);
}

bool WriteOplLogFile(const std::string& path, std::span<const OplRegWrite> writes, std::string& error) {
    std::ostringstream lines;
    WriteOplLog(lines, writes);
    return WriteOutputFile(path, lines.str(), error);
}

void AddPlayCommand(CLI::App& app) {
    // The options and the callback use these after this function has returned, so the callback
    // shares ownership.
    auto request = std::make_shared<PlayRequest>();
    auto log_path = std::make_shared<std::string>();
    CLI::App* play = app.add_subcommand(
        "play", "Render an AMD tune through the player and the OPL2 synthesizer into a WAV file");
    play->add_option("input", request->input, "FILE.AMD, or a pack with --tune")->required();
    play->add_option("--tune", request->tune, "the member of the pack to play, e.g. KAKUKK2.AMD");
    play->add_option("--wav", request->wav_path, "the WAV file to write (16-bit mono, 49,716 Hz)")
        ->required();
    play->add_option("--seconds", request->seconds, "how long to play")
        ->check(CLI::Range(0.0, kMaxSeconds));
    play->add_option("--opl-log", *log_path,
                     "also write the OPL2 register writes as text lines \"time_us reg value time_ns\"");
    play->callback([request, log_path] {
        std::vector<uint8_t> module;
        std::vector<int16_t> samples;
        std::vector<OplRegWrite> log;
        const bool logged = !log_path->empty();
        std::string error;
        // The log comes last: if it cannot be written, the WAV is already there.
        if (!LoadPlayModule(*request, module, error) ||
            !RenderModule(module, request->seconds, samples, error, logged ? &log : nullptr) ||
            !WriteWav(request->wav_path, samples, error) ||
            (logged && !WriteOplLogFile(*log_path, log, error))) {
            std::cerr << "tnpack play: " << ShownText(error) << "\n";
            throw CLI::RuntimeError(1);
        }
    });
}
