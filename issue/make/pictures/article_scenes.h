// The article pictures, painted on the pixel canvas: each shows a moment or an object of the
// article beside which it stands. Grouped in files by article.
#pragma once

#include "issue/make/pictures/picture_scenes.h"
#include "issue/make/pictures/pixel_canvas.h"

namespace art {

// The editorial: the editor's desk on the night the issue is finished.
void PaintEditorsDesk(PixelPicture& p, const SceneRecipe& r);

// The interview with the vampire.
void PaintVampireInterview(PixelPicture& p, const SceneRecipe& r);

// The young lady's role-playing game: bonnet, letter and tea.
void PaintBonnetAndLetter(PixelPicture& p, const SceneRecipe& r);

// Kult: the Illusion torn open, a nefarite, the mental balance, the night tram, the puzzle
// box.
void PaintIllusion(PixelPicture& p, const SceneRecipe& r);
void PaintNepharite(PixelPicture& p, const SceneRecipe& r);
void PaintBalance(PixelPicture& p, const SceneRecipe& r);
void PaintNightTram(PixelPicture& p, const SceneRecipe& r);
void PaintPuzzleBox(PixelPicture& p, const SceneRecipe& r);

// The reviews: the stalker throwing his nut in the Zone; the Luggage under the flat world; the map on the wall above the magazine's
// issues; three cards of the Planes expansion.
void PaintStalker(PixelPicture& p, const SceneRecipe& r);
void PaintLuggage(PixelPicture& p, const SceneRecipe& r);
void PaintPinnedMap(PixelPicture& p, const SceneRecipe& r);
void PaintPlaneCards(PixelPicture& p, const SceneRecipe& r);

// Timelords: the corner table of the club, the fridge that travels in time, the salon of 1789.
void PaintClubTable(PixelPicture& p, const SceneRecipe& r);
void PaintTimeFridge(PixelPicture& p, const SceneRecipe& r);
void PaintSalon(PixelPicture& p, const SceneRecipe& r);

}  // namespace art
