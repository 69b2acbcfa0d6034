// `tnpack render`: an OPL2 register log (from --opl-log or `tnpack play --opl-log`) rendered
// through our synthesizer, to compare it with other emulators' renderings of the same log.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "machine/host_api.h"

// Registers the `render` subcommand.
void AddRenderCommand(CLI::App& app);

// Renders the writes (in time order) on a chip reset at machine time 0: sample n is at
// n / 49,716 s. The samples end at `seconds`, or without it one second after the last write, so
// the last notes are heard out. False with `error` set when that would be longer than
// `max_seconds`.
bool RenderOplLog(const std::vector<OplRegWrite>& writes, std::optional<double> seconds,
                  double max_seconds, std::vector<int16_t>& samples, std::string& error);
