/*
 * Turns a recipe file into an indexed picture in two stages. ReadSceneRecipe parses the lines into
 * a map, checks them against the scene's table entry and fills a SceneRecipe; PaintScene looks the
 * scene up again, runs its painter and checks the colour count. Both report failure by returning
 * false with a message in error, and PaintPicture chains them.
 */
#include "issue/make/pictures/picture_gen.h"

#include <charconv>
#include <map>
#include <sstream>

#include "issue/make/art/art_calligraphy.h"
#include "tools/pack/pack_file.h"
#include "tools/pictures/quantize.h"

namespace {

// Title scenes are searched first, so a name in both tables would resolve to the title one. The
// result points into the static tables, not the temporary spans, so it stays valid after the loop.
const SceneEntry* FindScene(std::string_view name) {
    for (const auto scenes : {TitleScenes(), ArticleScenes()})
        for (const SceneEntry& s : scenes)
            if (name == s.name) return &s;
    return nullptr;
}

// The whole text must be a number: "640x" stops before the end and fails, as do an empty string, a
// leading space and a value too large for int. A minus sign is accepted.
bool ParseInt(std::string_view text, int& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

bool ReadSceneRecipe(const std::filesystem::path& recipe, SceneRecipe& out, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(recipe, bytes, error)) return false;
    std::map<std::string, std::string> values;
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    const std::string where = recipe.string() + ": ";
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        const std::size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos || line[start] == '#') continue;
        const std::size_t space = line.find(' ', start);
        // For "seed 7", start is 0, space 4 and value 5. A key with nothing after it has no space,
        // so substr takes the rest of the line as the key and the value becomes empty. A repeated
        // key keeps its last value.
        const std::size_t value = space == std::string::npos ? space : line.find_first_not_of(' ', space);
        values[line.substr(start, space - start)] = value == std::string::npos ? "" : line.substr(value);
    }
    out = {};
    // Indexing the map inserts an empty entry when the key is absent, so a missing scene or size
    // fails the checks below like an empty one.
    out.scene = values["scene"];
    const SceneEntry* scene = FindScene(out.scene);
    if (!scene) {
        error = where + "no scene named \"" + out.scene + "\"";
        return false;
    }
    std::istringstream size(values["size"]);
    std::string width, height;
    size >> width >> height;
    if (!ParseInt(width, out.width) || !ParseInt(height, out.height) || out.width < 2 ||
        out.height < 2 || out.width > kMaxPaintedWidth || out.height > kMaxPaintedHeight) {
        error = where + "size must be WIDTH HEIGHT, at most " + std::to_string(kMaxPaintedWidth) +
                " x " + std::to_string(kMaxPaintedHeight);
        return false;
    }
    int seed = 1;
    // Testing contains first keeps the default of 1 for an absent seed, while a seed key without a
    // value is an error.
    if (values.contains("seed") && !ParseInt(values["seed"], seed)) {
        error = where + "seed must be a number";
        return false;
    }
    // A negative seed wraps modulo 2^32, so -1 becomes 4294967295.
    out.seed = static_cast<uint32_t>(seed);
    // Each key is erased once it has been handled, so whatever remains at the end is unknown. For
    // a scene that isn't lettered, that includes title and subtitle.
    for (const char* key : {"scene", "size", "seed"}) values.erase(key);
    if (scene->lettered) {
        // This must come before values["title"], which would create the key. The subtitle is
        // optional and simply reads as empty.
        if (!values.contains("title")) {
            error = where + "the scene " + out.scene + " needs title";
            return false;
        }
        out.title = values["title"];
        out.subtitle = values["subtitle"];
        for (const std::string& text : {out.title, out.subtitle})
            if (const std::string missing = art::PenMissingLetter(text); !missing.empty()) {
                error = where + "the magazine's hand has no letter \"" + missing + "\"";
                return false;
            }
        for (const char* key : {"title", "subtitle"}) values.erase(key);
    }
    if (!values.empty()) {
        error = where + "unknown key " + values.begin()->first;
        return false;
    }
    return true;
}

bool PaintScene(const SceneRecipe& recipe, int colours, IndexedImage& image, std::string& error) {
    const SceneEntry* scene = FindScene(recipe.scene);
    if (!scene) {
        error = "no scene named \"" + recipe.scene + "\"";
        return false;
    }
    // Full-screen pictures keep colour 0 black and unused, as the quantizer does.
    const int first_colour = colours == kFullScreenColours ? 1 : 0;
    // A true-colour painter takes precedence; paint_pixels is called only when paint_rgb is null.
    if (scene->paint_rgb) {
        art::RgbPicture picture(recipe.width, recipe.height);
        scene->paint_rgb(picture, recipe);
        if (!art::ReduceToPalette(picture, first_colour, colours, image)) {
            error = "the scene " + recipe.scene + " uses more than the " + std::to_string(colours) +
                    " colours the picture may have";
            return false;
        }
        return true;
    }
    art::PixelPicture picture(recipe.width, recipe.height, first_colour);
    scene->paint_pixels(picture, recipe);
    // The count starts at first_colour, so a reserved colour 0 uses up one of the allowed colours.
    // The overflow flag is needed as well because the count stops at 256 and can't show how many
    // more were asked for.
    if (picture.overflow || picture.colours > colours) {
        error = "the scene " + recipe.scene + " uses more than the " + std::to_string(colours) +
                " colours the picture may have";
        return false;
    }
    image = art::ToIndexed(picture);
    return true;
}

bool PaintPicture(const std::filesystem::path& recipe, int colours, IndexedImage& image,
                  std::string& error) {
    SceneRecipe r;
    // The && stops at a failed read, leaving image untouched and the reader's message in error.
    return ReadSceneRecipe(recipe, r, error) && PaintScene(r, colours, image, error);
}
