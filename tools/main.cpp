#include <CLI/CLI.hpp>

#include "tools/fonts/font_sheet.h"
#include "tools/pack/member_hooks.h"
#include "tools/pack/pack_commands.h"
#include "tools/tunes/play.h"
#include "tools/tunes/render_log.h"

int main(int argc, char** argv) {
    CLI::App app{"tnpack: builds, lists, unpacks and checks Tavir Nolke XV. packs (TN15.DAT)"};
    app.require_subcommand(1);
    const MemberHooks hooks = BuiltInMemberHooks();
    int exit_code = 0;
    AddPackCommands(app, hooks, exit_code);
    AddPlayCommand(app);
    AddRenderCommand(app);
    AddFontSheetCommand(app, exit_code);
    CLI11_PARSE(app, argc, argv);
    return exit_code;
}
