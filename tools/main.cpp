#include <CLI/CLI.hpp>

#include <iostream>

#include "host/output/shown_text.h"
#include "tools/export/export_command.h"
#include "tools/fonts/font_sheet.h"
#include "tools/help_format.h"
#include "tools/pack/member_hooks.h"
#include "tools/pack/new_issue.h"
#include "tools/pack/pack_commands.h"
#include "tools/tunes/play.h"
#include "tools/tunes/render_log.h"

namespace {

constexpr int kExitUsage = 2;  // as the readers end on a wrong command line

}  // namespace

int main(int argc, char** argv) {
    // Named here, so the usage lines say "tnpack" whatever path it was started by.
    CLI::App app{"tnpack: builds, lists, unpacks and checks Tavir Nolke XV. packs (TN15.DAT)", "tnpack"};
    UseEightyColumnHelp(app);
    app.require_subcommand(1);
    app.set_version_flag("--version", "tnpack " TN_VERSION " (Tavir Nolke XV.)", "show the version and leave");
    const MemberHooks hooks = BuiltInMemberHooks();
    int exit_code = 0;
    AddPackCommands(app, hooks, exit_code);
    AddNewCommand(app, hooks, exit_code);
    AddPlayCommand(app);
    AddRenderCommand(app);
    AddFontSheetCommand(app, exit_code);
    AddExportCommand(app, exit_code);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::RuntimeError& e) {
        return e.get_exit_code();  // a command that failed has said why itself
    } catch (const CLI::ParseError& e) {
        std::cerr << "tnpack: " << ShownText(e.what()) << "\n"
                  << "Run 'tnpack --help' for the commands.\n";
        return kExitUsage;
    }
    return exit_code;
}
