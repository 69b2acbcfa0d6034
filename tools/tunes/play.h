// `tnpack play`: renders an AMD module through the reader's own player on a headless machine
// and the OPL2 synthesizer, so a tune can be heard without the reader.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "machine/host_api.h"

struct PlayRequest {
    std::string input;  // an .AMD file, or a pack when `tune` is set
    std::string tune;   // member name inside the pack
    std::string wav_path;
    double seconds = 30;
};

// Registers the `play` subcommand.
void AddPlayCommand(CLI::App& app);

// The module bytes a request names: the file itself, or the pack member (only the low 16 bits of
// its size count, as in the reader). False with `error` set when it cannot be had.
bool LoadPlayModule(const PlayRequest& request, std::vector<uint8_t>& module, std::string& error);

// Plays the module from its start on a fresh machine for `seconds` of machine time and returns
// the mono 16-bit samples at the chip's rate, sample 0 at the machine's start (the player starts
// after the chip's reset). With `log`, also the register writes the samples were made from.
// False with `error` set when the module cannot be played.
bool RenderModule(const std::vector<uint8_t>& module, double seconds, std::vector<int16_t>& samples,
                  std::string& error, std::vector<OplRegWrite>* log = nullptr);

bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, std::string& error);
bool WriteOplLogFile(const std::string& path, std::span<const OplRegWrite> writes, std::string& error);
