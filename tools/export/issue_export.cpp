/*
 * Reads a pack into an ExportIssue, with texts in UTF-8, pictures as PNG, tunes as Ogg Vorbis and
 * a web font. ReadIssueForExport opens the pack, loads the picture descriptions, then lets Reader
 * follow the menus from the main one, reading articles and pictures as their rows come up. Title
 * pictures, tunes, font and editors follow. Records refer to each other by index into the issue's
 * vectors, which grow during the walk. Only a pack that cannot be opened fails the call; most
 * members that cannot be used are listed in issue.skipped.
 */
#include "tools/export/issue_export.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <set>
#include <thread>

#include "machine/opl/opl_synth.h"
#include "tn15/music/amd_module.h"
#include "pack/pcx.h"
#include "pack/content_table.h"
#include "tn15/config.h"
#include "tools/export/ogg_vorbis.h"
#include "tools/export/web_font.h"
#include "tools/pack/member_checks.h"
#include "tools/pack/named_members.h"
#include "tools/pack/pack_file.h"
#include "tools/pack/picture_descriptions.h"
#include "tools/pictures/png_io.h"
#include "tools/text/cwi.h"
#include "tools/tunes/play.h"

namespace {

constexpr double kFadeSeconds = 3;
constexpr uint32_t kMaxModuleBytes = 0xFFFF;  // the reader takes the low 16 bits of a size

// Changes A to Z only, independent of the locale; the bytes of accented UTF-8 letters stay as they
// are.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return out;
}

// Our file names come from the compiled-in tables, but a name is never trusted into a path.
std::string FileStem(std::string_view member) {
    // "SCROLL2.PCX" becomes "scroll2". Dots and slashes turn into '_', so the result is a single
    // path component, and it is not empty.
    std::string stem;
    for (char c : Lower(member.substr(0, member.rfind('.'))))
        stem += (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ? c : '_';
    return stem.empty() ? "_" : stem;
}

// The picture as a PNG file of its own palette, encoded as every PNG of tnpack is.
bool EncodePng(const PcxImage& picture, std::vector<uint8_t>& png, std::string& error) {
    return EncodeIndexedPng({picture.width, picture.height, picture.pixels, picture.palette}, png, error);
}

// Scales the last three seconds down in a straight line, or the whole tune when it is shorter.
// With a fade of 4 samples the factors are 1, 0.75, 0.5 and 0.25. No samples means no turns of the
// loop, so there is no division by zero.
void FadeOut(std::vector<int16_t>& samples) {
    const auto fade = std::min<std::size_t>(samples.size(), kFadeSeconds * kOplSampleRateHz);
    const std::size_t start = samples.size() - fade;
    for (std::size_t i = 0; i < fade; ++i)
        samples[start + i] = static_cast<int16_t>(samples[start + i] * static_cast<double>(fade - i) / fade);
}

// Gathers everything into the caller's issue, which it holds by reference. `pack` must be open and
// `descriptions` filled before the first picture is read, because a picture's alt text is fixed at
// that moment.
struct Reader {
    PackOnDisk pack;
    ExportIssue& issue;
    std::map<std::string, std::string> descriptions;
    std::map<std::string, int> picture_of;  // member -> index into issue.pictures, -1 if skipped
    std::set<std::string> reported;
    bool encode_png = true;

    void Skip(const std::string& member, const std::string& why) {
        // One entry per member, with the first reason given, however many rows ask for it.
        if (reported.insert(member).second) issue.skipped.push_back(member + ": " + why);
    }

    bool Member(const std::string& name, std::vector<uint8_t>& bytes) {
        const uint16_t entry = FindPackMember(pack.directory, name);
        if (entry == 0) {
            Skip(name, "not in the pack");
            return false;
        }
        std::string error;
        if (!ReadPackMember(pack, entry, bytes, error)) {
            Skip(name, error);
            return false;
        }
        return true;
    }

    // The picture's index, read once; -1 when it is missing or not a picture we can read.
    int Picture(const std::string& name, const std::string& fallback_alt) {
        if (const auto known = picture_of.find(name); known != picture_of.end()) return known->second;
        // Stored as -1 before anything can fail, so each early return leaves the failure
        // remembered and the member is not read again. The reference stays good because a std::map
        // does not move its elements.
        int& index = picture_of[name] = -1;
        std::vector<uint8_t> bytes;
        if (!Member(name, bytes)) return -1;
        PcxImage image;
        std::string error;
        ExportPicture picture;
        // Without encode_png the picture is still decoded, as its size is needed, and `png` stays
        // empty.
        if (!DecodePcxImage(bytes, image, error) || (encode_png && !EncodePng(image, picture.png, error))) {
            Skip(name, error);
            return -1;
        }
        picture.member = name;
        picture.file = "pictures/" + FileStem(name) + ".png";
        const auto described = descriptions.find(name);
        // The first caller's fallback stays with the picture: later calls get the stored index and
        // their text is not used.
        picture.alt = described != descriptions.end() && !described->second.empty() ? described->second
                                                                                     : fallback_alt;
        picture.width = image.width;
        picture.height = image.height;
        index = static_cast<int>(issue.pictures.size());
        issue.pictures.push_back(std::move(picture));
        return index;
    }

    // Returns the index in issue.articles, or -1 when the member cannot be read. A picture that
    // fails does not fail the article; it is just left out.
    int Article(int item, const std::string& member) {
        const MenuItem& record = kIssueContent[item];
        std::vector<uint8_t> bytes;
        if (!Member(member, bytes)) return -1;
        ExportArticle article;
        article.item = item;
        article.member = member;
        article.title = CwiToUtf8(AsView(record.title));
        article.author = CwiToUtf8(AsView(record.author));
        article.subtitle = CwiToUtf8(AsView(record.subtitle));
        // Filled in before the pictures are read, because their fallback alt text uses it. Writer
        // does not print a subtitle equal to the title.
        if (article.subtitle.empty()) article.subtitle = article.title;
        article.page = "item-" + std::to_string(item);
        std::vector<PictureBox> boxes;
        for (int n = 1; n <= kPlacementCount; ++n) {
            const PicturePlacement& p = kIssuePlacements[n];
            if (p.item != item) continue;
            const int picture = Picture(std::string(PlacementPictureName(n)), "Illusztráció: " + article.subtitle);
            if (picture < 0) continue;
            issue.pictures[picture].beside_left = p.x < 320;
            // Pushed together with article.pictures, and only for pictures that were read, so box
            // i and entry i are the same picture.
            boxes.push_back({p.first_line, p.strips, p.x, static_cast<int>(issue.pictures[picture].width)});
            article.pictures.push_back(picture);
        }
        article.blocks = ArticleBlocks(ArticleLines(bytes), boxes);
        // The blocks number pictures by box; this turns that into an index into issue.pictures.
        // With article.pictures holding 7 and 9, a block's 1 becomes 9.
        for (ArticleBlock& block : article.blocks)
            if (block.kind == ArticleBlock::Kind::Picture) block.picture = article.pictures[block.picture];
        issue.articles.push_back(std::move(article));
        return static_cast<int>(issue.articles.size()) - 1;
    }

    // Adds the menu and its rows in item order, going into a submenu as soon as its row is met.
    // The menu is marked visited first, so a row leading back to it is dropped. It is kept by
    // index because nested calls grow issue.menus and would invalidate a reference.
    void Menu(int number, const std::string& title, std::set<int>& visited) {
        visited.insert(number);
        const auto menu_index = issue.menus.size();
        issue.menus.push_back({number, title, {}});
        for (int item = 1; item <= kContentItems; ++item) {
            const MenuItem& record = kIssueContent[item];
            if (record.menu != number) continue;
            ExportRow row;
            row.item = item;
            row.title = CwiToUtf8(AsView(record.title));
            const std::string target(AsView(record.target));
            switch (record.kind) {
                case ItemKind::Article:
                case ItemKind::Story:
                case ItemKind::NumberedArticle: {
                    const std::string member = record.kind == ItemKind::NumberedArticle ? target + "1" : target;
                    row.article = Article(item, member);
                    row.kind = row.article < 0 ? ExportRow::Kind::Missing : ExportRow::Kind::Article;
                    if (row.article >= 0) row.page = issue.articles[row.article].page;
                    break;
                }
                case ItemKind::Picture:
                case ItemKind::PictureSeries: {
                    std::vector<std::string> names = {target};
                    if (record.kind == ItemKind::PictureSeries) names.insert(names.end(), {"SCROLL2.PCX", "SCROLL3.PCX"});
                    for (const std::string& name : names)
                        if (const int p = Picture(name, row.title); p >= 0) row.pictures.push_back(p);
                    // One readable picture is enough to keep the row; a series with one bad member
                    // shows the other two.
                    row.kind = row.pictures.empty() ? ExportRow::Kind::Missing : ExportRow::Kind::Pictures;
                    row.page = "item-" + std::to_string(item);
                    break;
                }
                case ItemKind::Submenu:
                case ItemKind::Menu10: {
                    int sub = 10;
                    if (record.kind == ItemKind::Submenu) {
                        sub = 0;
                        // "12" gives 1, then 12. A character that is not a digit gives 1000, and
                        // from there the value stays at 1000, so a long target cannot overflow. An
                        // empty target leaves 0. The range check below turns 1000 away only while
                        // kContentItems is smaller than that.
                        for (char c : target) sub = c >= '0' && c <= '9' && sub < 1000 ? sub * 10 + (c - '0') : 1000;
                    }
                    // A row back to a menu already shown (the "Vissza" rows) is the page's own way back.
                    if (sub < 1 || sub > kContentItems || visited.contains(sub)) continue;
                    row.kind = ExportRow::Kind::Submenu;
                    // The nested call appends its menu before anything else, so the present size
                    // is the index it will get. The row is copied, not moved, since its title is
                    // passed on next, and `continue` skips the push after the switch.
                    row.menu = static_cast<int>(issue.menus.size());
                    issue.menus[menu_index].rows.push_back(row);
                    Menu(sub, row.title, visited);
                    continue;
                }
                default: continue;  // leaving, and the text edition's settings rows
            }
            issue.menus[menu_index].rows.push_back(std::move(row));
        }
    }

    void Tunes(const ExportOptions& options) {
        struct Job {
            int number;
            std::vector<uint8_t> module;
            std::string error;
            ExportTune tune;
        };
        // Members are read here on one thread, because Member and Skip change the shared issue.
        // The vector must not grow once the workers start, as they hold references into it.
        std::vector<Job> jobs;
        for (int number = 1; number <= tn15::kTuneCount; ++number) {
            const std::string member(tn15::TuneFiles[number].member);
            std::vector<uint8_t> module;
            if (!Member(member, module)) continue;
            if (module.size() > kMaxModuleBytes) module.resize(kMaxModuleBytes);
            ExportTune tune;
            tune.number = number;
            tune.member = member;
            tune.title = std::string(tn15::TuneFiles[number].title);
            tune.composer = CwiToUtf8(tn15::TuneComposers[number]);
            tune.file = "tunes/" + FileStem(member) + ".ogg";
            jobs.push_back({number, std::move(module), {}, std::move(tune)});
        }
        // Each tune on a machine of its own; rendering and encoding are what take the time.
        std::atomic<std::size_t> next{0};
        const auto work = [&] {
            // next++ hands each index to one worker, and a worker writes only to its own job, so
            // no lock is needed.
            for (std::size_t k; (k = next++) < jobs.size();) {
                Job& job = jobs[k];
                std::vector<int16_t> samples;
                if (!RenderModule(job.module, options.tune_seconds, samples, job.error)) continue;
                FadeOut(samples);
                EncodeOggVorbis(samples, kOplSampleRateHz, job.tune.title, job.tune.ogg, job.error);
            }
        };
        const std::size_t threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
        std::vector<std::thread> pool;
        // Counts from 1 because the calling thread works too: 3 jobs on 8 cores start 2 threads.
        // An unknown core count, reported as 0, is raised to 1, and then the caller does it all.
        for (std::size_t t = 1; t < std::min(threads, jobs.size()); ++t) pool.emplace_back(work);
        work();
        for (std::thread& thread : pool) thread.join();
        for (Job& job : jobs) {
            // An empty ogg marks the failure, whichever step caused it. Collecting after the joins
            // keeps the tunes in number order, whatever order they finished in.
            if (job.tune.ogg.empty()) Skip(job.tune.member, job.error.empty() ? "cannot be played" : job.error);
            else issue.tunes.push_back(std::move(job.tune));
        }
    }

    void Font() {
        const int preferred = tn15::kDefaultFontNumber;
        // The default font is tried first, then the others by number, and the first that converts
        // is used. Fonts that cannot be read are passed over without a report; one that fails to
        // convert is listed as skipped.
        std::vector<int> order = {preferred};
        for (int n = 0; n < kFontCount; ++n)
            if (n != preferred) order.push_back(n);
        for (int n : order) {
            const std::string name = FontMemberName(n);
            const uint16_t entry = FindPackMember(pack.directory, name);
            std::vector<uint8_t> bytes;
            std::string error;
            if (entry == 0 || !ReadPackMember(pack, entry, bytes, error)) continue;
            issue.font_family = "Tavir Nolke " + FileStem(name);
            if (MakeWebFont(bytes, issue.font_family, issue.font, error)) return;
            Skip(name, error);
        }
        // Reached when no font converted; the name of the last one tried must not remain.
        issue.font_family.clear();
    }

    // "Role ........ Name, Name" lines of the credits whose role names editing.
    void Editors() {
        const std::string member(AsView(kIssueContent[2].target));
        const uint16_t entry = FindPackMember(pack.directory, member);
        std::vector<uint8_t> bytes;
        std::string error;
        if (entry == 0 || !ReadPackMember(pack, entry, bytes, error)) return;
        for (const std::string& cwi : ArticleLines(bytes)) {
            const std::string line = CwiToUtf8(cwi);
            // A line "Szerkesztette ..... A, B" gives the role before the dots and the names "A,
            // B" after them.
            const std::size_t dots = line.find("...");
            if (dots == std::string::npos) continue;
            if (Lower(line.substr(0, dots)).find("szerkeszt") == std::string::npos) continue;
            // When nothing follows the dots, the start becomes the line's length, which gives an
            // empty string; substr with npos would throw.
            std::string names = line.substr(line.find_first_not_of(". ", dots) == std::string::npos
                                                ? line.size() : line.find_first_not_of(". ", dots));
            for (std::size_t start = 0; start < names.size();) {
                std::size_t end = names.find(',', start);
                if (end == std::string::npos) end = names.size();
                std::string name = names.substr(start, end - start);
                while (!name.empty() && name.front() == ' ') name.erase(0, 1);
                while (!name.empty() && name.back() == ' ') name.pop_back();
                // Empty pieces, as between two commas, and names already listed under another role
                // are dropped.
                if (!name.empty() && std::find(issue.editors.begin(), issue.editors.end(), name) == issue.editors.end())
                    issue.editors.push_back(name);
                start = end + 1;
            }
        }
    }
};

}  // namespace

bool ReadIssueForExport(const std::filesystem::path& pack_path, const ExportOptions& options,
                        ExportIssue& issue, std::string& error) {
    issue = {};
    Reader reader{{}, issue, {}, {}, {}};
    reader.encode_png = options.pictures_png;
    if (!OpenPackOnDisk(pack_path, reader.pack, error)) return false;
    const uint16_t described = FindPackMember(reader.pack.directory, std::string(kDescriptionsMember));
    std::vector<uint8_t> bytes;
    // Descriptions are optional: if they cannot be read, pictures use their fallback text, and the
    // error is cleared so that a successful return carries no message.
    if (described != 0 && ReadPackMember(reader.pack, described, bytes, error))
        reader.descriptions = DecodeDescriptions(bytes);
    error.clear();
    std::set<int> visited;
    // Must be the first menu read, since the page writer takes menus.front() as the top of the
    // contents.
    reader.Menu(kMainMenu, "", visited);
    for (const NamedMember& named : MembersTheProgramsName()) {
        if (!IsTitlePicture(named.name) || FindPackMember(reader.pack.directory, named.name) == 0) continue;
        const bool title = named.named_by.starts_with("title");
        const int p = reader.Picture(named.name, (title ? "Címkép: " : "Kép: ") + named.name);
        // Picture returns the same index for a name it has seen, so a member named more than once
        // is listed once.
        if (p >= 0 && std::find(issue.title_pictures.begin(), issue.title_pictures.end(), p) == issue.title_pictures.end())
            issue.title_pictures.push_back(p);
    }
    if (options.tunes) reader.Tunes(options);
    if (options.web_font) reader.Font();
    reader.Editors();
    return true;
}
