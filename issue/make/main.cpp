// make_issue: the pack commands of tnpack with the sample issue's painters wired in, so that
// `make_issue build issue -o TN15.DAT` paints the pictures and the interface from their recipes.
#include <CLI/CLI.hpp>

#include <iostream>

#include "issue/make/sample_hooks.h"
#include "tools/pack/pack_commands.h"

int main(int argc, char** argv) {
    CLI::App app{"make_issue: builds the sample issue of Tavir Nolke XV. from issue/", "make_issue"};
    app.require_subcommand(1);
    // The commands keep a reference to the hooks: they live as long as main.
    const MemberHooks hooks = SampleIssueHooks();
    int exit_code = 0;
    AddPackCommands(app, hooks, exit_code);
    try {
        app.parse(argc, argv);
    } catch (const CLI::RuntimeError& e) {
        return e.get_exit_code();
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    return exit_code;
}
