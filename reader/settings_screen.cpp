#include "reader/settings_screen.h"

namespace tn15 {

// Placeholder until the settings screen arrives: the menu simply redraws.
void SettingsScreen(Machine&, Tn15State&) {}

}  // namespace tn15
