/*
 * Checks pack members against what the two editions can read, and puts a member into words.
 * CheckMember picks a checker by kind, and each checker appends its findings to one shared list,
 * so a single call can report several problems; a checker stops early only when the input cannot
 * be decoded or is too long or too short to look into. Placement and text-edition rules come from
 * looking the name up in the tables behind named_members.h. DescribeMember adds the same problems
 * to its one-line text, while ArticleLengthWarnings needs the whole member list, because the room
 * for an article depends on the tunes and pictures packed with it.
 */
#include "tools/pack/member_checks.h"

#include <algorithm>

#include "pack/content_table.h"
#include "pack/pack.h"
#include "pack/pcx.h"
#include "tn15/music/amd_module.h"
#include "tn15/music/player.h"
#include "tools/fonts/font_import.h"
#include "tools/pack/named_members.h"
#include "tools/text/cwi.h"

namespace {

constexpr uint32_t kMaxArticlePictureWidth = 320;
// 13 strips of 16 rows, 208 in all.
constexpr uint32_t kMaxArticlePictureHeight = 13 * 16;
constexpr uint32_t kTextEditionWidth = 320;
constexpr uint32_t kTextEditionHeight = 200;
constexpr uint32_t kMaxPictureWidth = 640;
constexpr uint32_t kMaxPictureHeight = 480;
// One more than the highest index allowed, so the test against it is >=.
constexpr uint8_t kArticlePictureColours = 71;
// Offset where the pattern table starts. A module at least this long also holds bytes 932 and 933,
// which CheckTune reads.
constexpr std::size_t kAmdPatternTable = 1072;
constexpr std::size_t kAmdOrderLength = 138;

std::string Size(uint32_t width, uint32_t height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

// Decodes as the viewers do and tells whether the image data ends right before the palette.
bool DataEndsAtPalette(std::span<const uint8_t> file, uint32_t line_bytes, uint32_t height) {
    // Header, the one byte before the palette, and the palette must fit; otherwise the unsigned
    // subtraction below would wrap around. A file of exactly this size gives empty data.
    if (file.size() < kPcxHeaderBytes + 1 + kPcxPaletteBytes) return false;
    const auto data =
        file.subspan(kPcxHeaderBytes, file.size() - kPcxPaletteBytes - 1 - kPcxHeaderBytes);
    std::vector<uint8_t> row(line_bytes);
    // Declared outside the loop, so the decoder's run state and position carry over from one row
    // to the next.
    PcxRunState state;
    std::size_t pos = 0;
    for (uint32_t y = 0; y < height; ++y) {
        std::size_t column = 0;
        if (!DecodePcxRow(state, data, pos, row, column)) return false;
    }
    // Bytes left over count as a failure just as missing ones do.
    return pos == data.size();
}

// After a failed decode there are no pixels to judge, so that error stands alone; after a good one
// every remaining test runs and adds its own line.
void CheckArticlePicture(std::string_view name, std::span<const uint8_t> bytes,
                         std::vector<std::string>& problems) {
    PcxImage image;
    std::string error;
    if (!DecodePcxImage(bytes, image, error)) {
        problems.push_back(error);
        return;
    }
    const PcxHeader header = ReadPcxHeader(bytes);
    if (image.width % 2 != 0) problems.push_back("width " + std::to_string(image.width) + " is odd");
    // The end of the data is tested only when the line length equals the width, because
    // DataEndsAtPalette decodes rows of that width. With a mismatch it would only repeat the same
    // problem in other words.
    if (header.bytes_per_line != image.width)
        problems.push_back(std::to_string(header.bytes_per_line) + " bytes per line for a width of " +
                           std::to_string(image.width));
    else if (!DataEndsAtPalette(bytes, image.width, image.height))
        problems.push_back("the image data does not end right before the palette");
    if (image.width > kMaxArticlePictureWidth || image.height > kMaxArticlePictureHeight)
        problems.push_back("is " + Size(image.width, image.height) + ", more than " +
                           Size(kMaxArticlePictureWidth, kMaxArticlePictureHeight));
    // A separate test, since 201 to 208 rows pass the article limit above but not the text
    // edition's 200.
    if (ShownByTextEdition(name) && image.height > kTextEditionHeight)
        problems.push_back("the text edition shows it in 320x200 but it has " +
                           std::to_string(image.height) + " rows");
    // One look at the highest index judges the whole picture: 70 passes, 71 is the first refused.
    const uint8_t highest = *std::max_element(image.pixels.begin(), image.pixels.end());
    if (highest >= kArticlePictureColours)
        problems.push_back("uses colour " + std::to_string(highest) + ", only 0-70 may be used");
    // Placements count from 1; 0 means the name belongs to none, and then the strip and edge rules
    // do not apply.
    if (const int n = PlacementOfPicture(name); n != 0) {
        const PicturePlacement& p = kIssuePlacements[n];
        // Rounds up, so a partly filled strip counts as a whole one: 161 and 176 rows both make 11
        // strips, 177 rows make 12.
        const uint32_t strips = (image.height + 15) / 16;
        if (strips != p.strips)
            problems.push_back(std::to_string(image.height) + " rows make " +
                               std::to_string(strips) + " strips, placement " + std::to_string(n) +
                               " has " + std::to_string(p.strips));
        // At x 392 a width of 248 ends exactly at 640 and passes; anything wider is reported.
        if (p.x + image.width > kMaxPictureWidth)
            problems.push_back("at x " + std::to_string(p.x) + " a width of " +
                               std::to_string(image.width) + " runs past the right edge (at most " +
                               std::to_string(kMaxPictureWidth - p.x) + ")");
    }
}

// Unlike CheckArticlePicture, this measures by the width the viewers use, so an odd width is no
// problem in itself as long as the bytes per line equal the even width.
void CheckPicture(std::string_view name, std::span<const uint8_t> bytes,
                  std::vector<std::string>& problems) {
    PcxImage image;
    std::string error;
    if (!DecodePcxImage(bytes, image, error)) {
        problems.push_back(error);
        return;
    }
    const PcxHeader header = ReadPcxHeader(bytes);
    const uint32_t width = PcxViewerWidth(header);
    // The size text further down takes x_max + 1 as the file's width, which holds only when Xmin
    // is 0.
    if (header.x_min != 0 || header.y_min != 0) problems.push_back("Xmin and Ymin must be 0");
    if (header.bytes_per_line != width)
        problems.push_back(std::to_string(header.bytes_per_line) + " bytes per line, the viewers read " +
                           std::to_string(width) + " (the even width)");
    else if (!DataEndsAtPalette(bytes, width, image.height))
        problems.push_back("the image data does not end right before the palette");
    // The file's own width, and the even one the viewers show where that differs.
    const uint32_t file_width = uint32_t{header.x_max} + 1;
    // Built once because both size messages below use it.
    const std::string size = Size(file_width, image.height) +
                             (file_width != width ? " (shown " + std::to_string(width) + " wide)" : "");
    if (width > kMaxPictureWidth || image.height > kMaxPictureHeight)
        problems.push_back("is " + size + ", more than " + Size(kMaxPictureWidth, kMaxPictureHeight));
    if (ShownByTextEdition(name) && (width > kTextEditionWidth || image.height > kTextEditionHeight))
        problems.push_back("the text edition shows it in 320x200 but it is " + size);
}

// The article must be long enough for every placement of every item that opens it, so one short
// article can give several problems.
void CheckArticle(std::string_view name, std::span<const uint8_t> bytes,
                  std::vector<std::string>& problems) {
    const std::size_t lines = ArticleLines(bytes).size();
    // Any byte at all gives ArticleLines a line, so the empty member is the only one without
    // lines.
    if (bytes.empty()) problems.push_back("an article needs at least one line");
    for (int n : PlacementsOfArticle(name)) {
        const PicturePlacement& p = kIssuePlacements[n];
        const std::size_t last = static_cast<std::size_t>(p.first_line + p.strips - 1);
        if (lines < last)
            problems.push_back(std::to_string(lines) + " lines, placement " + std::to_string(n) +
                               " reaches line " + std::to_string(last));
    }
}

// The size tests come first and return, since the reads below need the header to be there.
void CheckTune(std::span<const uint8_t> bytes, std::vector<std::string>& problems) {
    if (bytes.size() >= 65536) {
        problems.push_back("a module must be smaller than 64 KB");
        return;
    }
    if (bytes.size() < kAmdPatternTable) {
        problems.push_back("too short for an AMD module");
        return;
    }
    // 138 itself is allowed.
    if (bytes[932] > kAmdOrderLength) problems.push_back("song length above 138");
    // Byte 933 plus one gives the number of 18-byte table entries, and two more bytes must follow
    // them. With 0 in that byte the table ends at 1072 + 18 = 1090, so 1092 bytes are the least
    // that pass.
    const std::size_t tracks_at = kAmdPatternTable + 18 * (std::size_t{bytes[933]} + 1);
    if (bytes.size() < tracks_at + 2) problems.push_back("the pattern table runs past the end");
}

// The machine's heap as both editions' reader use it: blocks in 8-byte units out of 420 KB.
constexpr uint32_t kDefaultHeapBytes = 420 * 1024;
// Rounds up to the next multiple of 8: 3972 bytes take 3976, and 0 stays 0.
constexpr uint32_t HeapBlock(uint32_t size_bytes) { return (size_bytes + 7) / 8 * 8; }
// The 430080 bytes of heap divide into 4480 such nodes, which leaves the text edition 4479 lines
// after its blank one.
constexpr uint32_t kLineBytes = 96;  // a line's node: its 81-byte text and the link to the next
// What the graphics edition keeps on the heap besides the article, its picture and the tune
// while the reader runs (the interface's saved strips and buttons), measured opening an
// article from a submenu, where it is the most.
constexpr uint32_t kGraphicsInterfaceBytes = 33024;
// The text edition keeps one blank line besides the article.
constexpr uint32_t kTextLineLimit = kDefaultHeapBytes / kLineBytes - 1;
constexpr uint32_t kArticleStripRows = 16;
// Added to the pixels of each strip before rounding to heap units.
constexpr uint32_t kStripHeaderBytes = 4;
// 1092 bytes, the least CheckTune accepts; ArticleLengthWarnings ignores shorter tunes.
constexpr uint32_t kSmallestModuleBytes = kAmdPatternTable + 18 + 2;

// The heap a picture takes beside its article: one block per 16-row strip.
uint32_t PictureHeapBytes(std::span<const uint8_t> bytes) {
    // A picture that cannot be measured counts as 0 bytes here; reporting it is left to
    // CheckMember.
    if (bytes.size() < kPcxHeaderBytes) return 0;
    const PcxHeader header = ReadPcxHeader(bytes);
    const uint32_t width = PcxPictureWidth(header);
    const uint32_t height = PcxPictureHeight(header);
    // These limits also keep the sum small: the largest picture, 320x208, takes 13 blocks of 5128
    // bytes, 66664 in all.
    if (width < 1 || width > kMaxArticlePictureWidth || height < 1 || height > kMaxArticlePictureHeight)
        return 0;
    uint32_t total = 0;
    // The last strip holds only the rows that remain. A picture of 248x161 takes ten blocks of
    // 3976 bytes and one of 256 for its single last row, 40016 together.
    for (uint32_t top = 0; top < height; top += kArticleStripRows)
        total += HeapBlock(kStripHeaderBytes + width * std::min(kArticleStripRows, height - top));
    return total;
}

// Converted from CWI so that the title can stand in a UTF-8 message. The item must be a valid
// index of the content table.
std::string Title(int item) { return CwiToUtf8(AsView(kIssueContent[item].title)); }

}  // namespace

// Lines are cut at carriage returns in the stored bytes and each is unscrambled afterwards, so the
// cutting never looks at unscrambled text. All line feeds right after a carriage return are
// skipped; a line feed anywhere else stays in the line.
std::vector<std::string> ArticleLines(std::span<const uint8_t> member) {
    std::vector<std::string> lines;
    std::string stored;
    // Tells text without a closing carriage return from no text at all: "a", CR, "b" gives two
    // lines, "a", CR gives one.
    bool open = false;
    for (std::size_t i = 0; i < member.size(); ++i) {
        if (member[i] == 0x0D) {
            lines.emplace_back(AsView(DescrambleText(stored)));
            stored.clear();
            open = false;
            while (i + 1 < member.size() && member[i + 1] == 0x0A) ++i;
        } else {
            // Keeps the first 255 bytes of a line and drops the rest up to the carriage return; a
            // longer line is neither split nor counted twice.
            if (stored.size() < 255) stored.push_back(static_cast<char>(member[i]));
            open = true;
        }
    }
    if (open) lines.emplace_back(AsView(DescrambleText(stored)));
    return lines;
}

// States before conversion the limits that CheckPicture and CheckArticlePicture test afterwards,
// from the same constants; a rule changed there must change here too. The limit text grows along
// with the numbers, so it names the rule that applies.
PictureTarget PictureTargetOf(std::string_view name, MemberKind kind) {
    PictureTarget target;
    const std::string member = EscapeMemberName(name);
    if (kind != MemberKind::ArticlePicture) {
        target.max_width = kMaxPictureWidth;
        target.max_height = kMaxPictureHeight;
        target.limit = "a full-screen picture is at most " + Size(kMaxPictureWidth, kMaxPictureHeight);
        // The text edition's smaller screen replaces both limits and their explanation.
        if (ShownByTextEdition(name)) {
            target.max_width = kTextEditionWidth;
            target.max_height = kTextEditionHeight;
            target.limit = "the text edition shows " + member + " in " +
                           Size(kTextEditionWidth, kTextEditionHeight);
        }
        return target;
    }
    target.article = true;
    target.max_width = kMaxArticlePictureWidth;
    target.max_height = kMaxArticlePictureHeight;
    target.limit = "a picture beside an article's text is at most " +
                   Size(kMaxArticlePictureWidth, kMaxArticlePictureHeight);
    if (ShownByTextEdition(name)) {
        // Only the height shrinks, because the 320 columns of an article picture already equal the
        // text edition's width.
        target.max_height = kTextEditionHeight;
        target.limit = "the text edition shows " + member + " in " +
                       Size(kTextEditionWidth, kTextEditionHeight) + ", so it is at most " +
                       Size(kMaxArticlePictureWidth, kTextEditionHeight);
    }
    if (const int n = PlacementOfPicture(name); n != 0) {
        const PicturePlacement& p = kIssuePlacements[n];
        target.strips = p.strips;
        target.strips_of = "placement " + std::to_string(n);
        // The columns left to the right of x: 392 leaves 248, which is below 320 and becomes the
        // limit. At x 320 or less nothing changes. The x must not exceed 640, or the unsigned
        // difference wraps around.
        const uint32_t room = kMaxPictureWidth - static_cast<uint32_t>(p.x);
        if (room < target.max_width) {
            target.max_width = room;
            target.limit += ", and at x " + std::to_string(p.x) + " (placement " + std::to_string(n) +
                            ") at most " + std::to_string(room) + " wide";
        }
    }
    return target;
}

// The order of the tests matters: a placement picture may also end in .PCX, so the placement table
// is asked before the ending. Names are compared exactly, including case. AdapterFont is never the
// answer, since no name stands for it.
MemberKind KindByName(std::string_view name) {
    if (FontNumberOf(name) >= 0) return MemberKind::Font;
    if (name == kThingsMember) return MemberKind::Things;
    if (TuneNumberOf(name) != 0 || name.ends_with(".AMD")) return MemberKind::Tune;
    if (PlacementOfPicture(name) != 0) return MemberKind::ArticlePicture;
    if (name.ends_with(".PCX")) return MemberKind::Picture;
    if (!ArticleItemsOf(name).empty()) return MemberKind::Article;
    return MemberKind::Raw;
}

// The caller's kind decides which rules apply, even where KindByName would say otherwise; the name
// serves only to find placements, items and text-edition use. Raw members have no rules and give
// an empty list.
std::vector<std::string> CheckMember(std::string_view name, MemberKind kind,
                                     std::span<const uint8_t> bytes) {
    std::vector<std::string> problems;
    switch (kind) {
        case MemberKind::Article: CheckArticle(name, bytes, problems); break;
        case MemberKind::Picture: CheckPicture(name, bytes, problems); break;
        case MemberKind::ArticlePicture: CheckArticlePicture(name, bytes, problems); break;
        case MemberKind::Font:
        case MemberKind::AdapterFont:
            if (bytes.size() != kFontBytes)
                problems.push_back(std::to_string(bytes.size()) + " bytes, a font has " +
                                   std::to_string(kFontBytes));
            break;
        case MemberKind::Things:
            if (bytes.size() != kThingsBytes)
                problems.push_back(std::to_string(bytes.size()) + " bytes, TNTHINGS.DAT has " +
                                   std::to_string(kThingsBytes));
            break;
        case MemberKind::Tune: CheckTune(bytes, problems); break;
        case MemberKind::Raw: break;
    }
    return problems;
}

std::string DescribeMember(std::string_view name, std::span<const uint8_t> bytes) {
    const MemberKind kind = KindByName(name);
    std::string text;
    switch (kind) {
        case MemberKind::Article: {
            // KindByName answers Article only when this list has an item, so front() has something
            // to return. When several items share the member, the first is shown.
            const std::vector<int> items = ArticleItemsOf(name);
            text = "article of item " + std::to_string(items.front()) + " (" + Title(items.front()) +
                   "), " + std::to_string(ArticleLines(bytes).size()) + " lines";
            break;
        }
        case MemberKind::Picture:
        case MemberKind::ArticlePicture: {
            PcxImage image;
            std::string error;
            // Returns at once, because CheckMember would add the same decoding error a second
            // time.
            if (!DecodePcxImage(bytes, image, error)) return "unreadable picture: " + error;
            const int n = PlacementOfPicture(name);
            text = n != 0 ? "article picture of placement " + std::to_string(n) + " (item " +
                                std::to_string(kIssuePlacements[n].item) + "), "
                          : IsTitlePicture(name) ? "title picture, " : "picture, ";
            text += Size(image.width, image.height);
            break;
        }
        case MemberKind::Font: text = "font " + std::to_string(FontNumberOf(name)); break;
        case MemberKind::AdapterFont: text = "adapter font"; break;
        case MemberKind::Things: text = "interface bitmaps"; break;
        case MemberKind::Tune: {
            const int tune = TuneNumberOf(name);
            // The number is 0 for a name that ends in .AMD but is not in the tune table, and such
            // a name has no title to show.
            text = tune != 0 ? "tune " + std::to_string(tune) + " (" +
                                   std::string(tn15::TuneFiles[tune].title) + ")"
                             : "AMD module";
            break;
        }
        case MemberKind::Raw: text = "data"; break;
    }
    const std::vector<std::string> problems = CheckMember(name, kind, bytes);
    // Problems follow the description after semicolons, so the result stays one line.
    for (const std::string& p : problems) text += "; " + p;
    return text;
}

std::vector<std::string> ArticleLengthWarnings(const std::vector<MemberView>& members) {
    // The jukebox can play any tune while an article is open: the largest counts.
    uint32_t tune_bytes = 0;
    // The largest tune is taken, not the sum. The size range matches CheckTune's limits, and with
    // no tune in it the share stays 0. Each tune is counted together with the player's state, both
    // rounded to heap units.
    for (const MemberView& m : members)
        if (TuneNumberOf(m.name) != 0 && m.bytes.size() >= kSmallestModuleBytes && m.bytes.size() < 65536)
            tune_bytes = std::max(tune_bytes, HeapBlock(static_cast<uint32_t>(m.bytes.size())) +
                                                  HeapBlock(sizeof(tn15::PlayerState)));
    // Gives a pointer into the list, so the loop below can tell by address whether a member is the
    // one read under its name.
    const auto find = [&](std::string_view name) -> const MemberView* {
        const MemberView* found = nullptr;
        for (const MemberView& m : members)
            if (m.name == name) found = &m;  // the later of two with one name is the one read
        return found;
    };
    std::vector<std::string> warnings;
    for (const MemberView& m : members) {
        // An earlier member with the same name is passed over, as only the last one is read; the
        // article is judged once.
        if (KindByName(m.name) != MemberKind::Article || find(m.name) != &m) continue;
        uint32_t picture_bytes = 0;
        // The largest of the article's pictures counts, not their sum. A placement whose picture
        // is not in the list adds nothing.
        for (int n : PlacementsOfArticle(m.name))
            if (const MemberView* picture = find(PlacementPictureName(n)))
                picture_bytes = std::max(picture_bytes, PictureHeapBytes(picture->bytes));
        const uint32_t used = kGraphicsInterfaceBytes + tune_bytes + picture_bytes;
        // The comparison keeps the unsigned subtraction from wrapping and gives 0 lines when
        // nothing is left. Without tune or picture the limit is (430080 - 33024) / 96 = 4136
        // lines; a 248x176 picture, 43736 bytes, lowers it to 3680.
        const uint32_t graphics_limit = used < kDefaultHeapBytes ? (kDefaultHeapBytes - used) / kLineBytes : 0;
        const std::size_t lines = ArticleLines(m.bytes).size();
        // One test serves both editions: the graphics limit is at most 4136, below the text
        // edition's 4479, so an article that passes here fits both.
        if (lines <= graphics_limit) continue;
        warnings.push_back(EscapeMemberName(m.name) + ": " + std::to_string(lines) +
                           " lines; tn15 (graphics edition) holds at most " +
                           std::to_string(graphics_limit) +
                           " on the default machine, tn15b (text edition) at most " +
                           std::to_string(kTextLineLimit));
    }
    return warnings;
}
