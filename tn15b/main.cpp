/*
 * Hands Tn15bMain to the launcher as a text edition program with a per-user directory and two
 * settings files.
 */
#include "host/launcher.h"
#include "tn15b/tn15b.h"

namespace {
constexpr std::string_view kSettingsFiles[] = {"TN15B.CFG", "TN15.KJL"};
}  // namespace

int main(int argc, char** argv) {
    return LaunchProgram(argc, argv, {.name = "tn15b", .title = "Tavir Nolke XV. - tn15b, text edition", .main = tn15b::Tn15bMain, .text_edition = true,  .per_user_dir = true, .settings_files = kSettingsFiles});
}
