// tnpack's --help in lines that fit an 80-column terminal: CLI11's layout, with the descriptions
// of the commands and options wrapped at word boundaries.
#pragma once

#include <CLI/CLI.hpp>

// Before the subcommands are added: they take the formatter of the app they are added to.
void UseEightyColumnHelp(CLI::App& app);
