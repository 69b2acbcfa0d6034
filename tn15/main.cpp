/*
 * Starts the program by handing the launcher its entry point, window title and the name of its
 * settings file.
 */
#include "host/launcher.h"
#include "tn15/tn15.h"

namespace {
constexpr std::string_view kSettingsFiles[] = {"TN15.CFG"};
}  // namespace

int main(int argc, char** argv) {
    return LaunchProgram(argc, argv, {.name = "tn15", .title = "Tavir Nolke XV. - tn15, graphics edition", .main = tn15::Tn15Main, .text_edition = false, .per_user_dir = true, .settings_files = kSettingsFiles});
}
