// Start-up of the text edition: the display set-up from TN15B.CFG, the one-letter arguments or
// the three questions, fonts, bookmarks, the title picture, the video segment and the first screen.
#pragma once

#include <string>
#include <vector>

#include "tn15b/text_state.h"

namespace tn15b {

// Later arguments override earlier ones; only the first character of each counts.
void ApplyArguments(TextSettings& settings, const std::vector<std::string>& args);
// The title picture for a draw r of Random(100) + 1.
std::string_view TitlePicture(int r);
// Puts "Tavir Nolke" on the screen through the console and sees which text memory shows it.
void ChooseVideoSegment(Tn15bState& s);
void StartUp(Tn15bState& s, const std::vector<std::string>& args);

}  // namespace tn15b
