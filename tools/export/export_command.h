// `tnpack export PACK --html DIR` / `--epub FILE`: the issue for readers without the programs.
#pragma once

#include <CLI/CLI.hpp>

// Registers the subcommand; it sets `exit_code` (0 written, 1 failed) when it runs.
void AddExportCommand(CLI::App& app, int& exit_code);
