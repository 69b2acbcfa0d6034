// The pack subcommands of tnpack: build, list, extract, check.
#pragma once

#include <CLI/CLI.hpp>

#include "tools/pack/member_hooks.h"

// Registers the subcommands; each sets `exit_code` (0 done, 1 failed) when it runs.
void AddPackCommands(CLI::App& app, const MemberHooks& hooks, int& exit_code);
