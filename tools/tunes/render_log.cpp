/*
 * Renders a text log of OPL2 register writes into a WAV file without a machine or a player. The
 * command reads the log into a list of timed writes, RenderOplLog settles where the recording ends
 * and runs the writes through a fresh synthesizer, and WriteWav, shared with the play command,
 * stores the samples.
 */
#include "tools/tunes/render_log.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <memory>

#include "host/output/shown_text.h"
#include "machine/opl/opl_log.h"
#include "machine/opl/opl_synth.h"
#include "tools/tunes/play.h"

namespace {

// Bounds --seconds, and also how late the last write may come when --seconds is not given.
constexpr double kMaxSeconds = 3600;
constexpr uint64_t kTailNs = 1'000'000'000;

struct RenderRequest {
    std::string log_path;
    std::string wav_path;
    // Empty means the option was not given, which differs from a length of 0.
    std::optional<double> seconds;
};

}  // namespace

bool RenderOplLog(const std::vector<OplRegWrite>& writes, std::optional<double> seconds,
                  double max_seconds, std::vector<int16_t>& samples, std::string& error) {
    uint64_t end_ns = static_cast<uint64_t>(seconds.value_or(0) * 1e9);
    if (!seconds) {
        // Relies on the time order: the last element is taken as the latest write. An empty log
        // counts as ending at 0 and so renders one second.
        const uint64_t last_ns = writes.empty() ? 0 : writes.back().time_ns;
        if (last_ns > static_cast<uint64_t>(max_seconds * 1e9)) {
            error = "the log runs past " + std::to_string(static_cast<int>(max_seconds)) +
                    " s; say how much of it to render with --seconds";
            return false;
        }
        end_ns = last_ns + kTailNs;
    }
    // Writes past the end belong to no sample of the recording.
    const auto past = std::find_if(writes.begin(), writes.end(),
                                   [end_ns](const OplRegWrite& w) { return w.time_ns > end_ns; });
    OplSynthPtr synth = CreateOplSynth();
    samples.clear();
    OplSynthRenderWrites(*synth, {writes.begin(), past}, end_ns, samples);
    return true;
}

void AddRenderCommand(CLI::App& app) {
    auto request = std::make_shared<RenderRequest>();
    CLI::App* render = app.add_subcommand(
        "render", "Render an OPL2 register log (--opl-log) through the OPL2 synthesizer into a WAV file");
    render->add_option("log", request->log_path, "the log: lines \"time_us reg value time_ns\"")
        ->required();
    render->add_option("--wav", request->wav_path, "the WAV file to write (16-bit mono, 49,716 Hz)")
        ->required();
    render->add_option("--seconds", request->seconds,
                       "how much machine time to render from the start "
                       "(default: to a second after the last write)")
        ->check(CLI::Range(0.0, kMaxSeconds));
    render->callback([request] {
        std::vector<OplRegWrite> writes;
        std::vector<int16_t> samples;
        std::string error;
        std::ifstream in(request->log_path, std::ios::binary);
        // Success returns from inside the chain; a failed step sets `error` and falls through to
        // the report. Only a parse error needs the log's name put in front here.
        if (!in) {
            error = "cannot open " + request->log_path;
        } else if (!ReadOplLog(in, writes, error)) {
            error = request->log_path + ": " + error;
        } else if (RenderOplLog(writes, request->seconds, kMaxSeconds, samples, error) &&
                   WriteWav(request->wav_path, samples, error)) {
            return;
        }
        std::cerr << "tnpack render: " << ShownText(error) << "\n";
        throw CLI::RuntimeError(1);
    });
}
