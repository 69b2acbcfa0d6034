/*
 * Builds the data the tests feed to the program and reads back what a run leaves. The member
 * builders produce fonts, pictures and articles as byte strings, WritePack joins them into a pack,
 * and TestDir places that pack in a directory of its own for each test. RunWithScript then expands
 * the test's script, runs a program in-process on a new machine with that directory, and returns a
 * RunResult. Its methods parse the dumps and screenshots on demand, so the TestDir must still
 * exist when they are called.
 */
#include "tests/tn15b/fixture.h"

#include <png.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "host/headless/headless.h"
#include "host/headless/script.h"
#include "machine/codepage.h"
#include "pack/pack.h"
#include "tn15b/tn15b.h"

namespace tn15b_test {

namespace {

// Writes the low byte first whatever the byte order of the host: 1234h becomes 34h 12h.
void PutLe16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

void PutLe32(std::string& out, uint32_t v) {
    for (int k = 0; k < 4; ++k) out += static_cast<char>((v >> (8 * k)) & 0xFF);
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Rows of a dump: 25 text lines, then 25 lines of hex attributes.
TextScreen ParseDump(const std::string& dump) {
    // A dump that is cut short or empty still gives a whole screen: missing rows stay empty
    // strings and missing attributes stay 0.
    TextScreen screen;
    std::istringstream in(dump);
    std::string line;
    for (int r = 0; r < 25 && std::getline(in, line); ++r) screen.rows[r] = line;
    for (int r = 0; r < 25 && std::getline(in, line); ++r) {
        std::istringstream hex(line);
        for (int c = 0; c < 80; ++c) {
            // A failed extraction leaves 0 here, so a short line of attributes fills up with
            // zeros.
            unsigned value = 0;
            hex >> std::hex >> value;
            screen.attributes[r][c] = static_cast<uint8_t>(value);
        }
    }
    return screen;
}

// Splits a row into one string for each character, since a box-drawing or accented character takes
// several bytes and byte positions would not match screen columns.
std::vector<std::string> Utf8Characters(const std::string& row) {
    std::vector<std::string> cells;
    size_t pos = 0;
    while (pos < row.size()) {
        const size_t start = pos;
        // When NextUtf8 reports failure, the position is moved on by hand. Without this a
        // malformed byte could keep the loop from ending.
        if (!NextUtf8(row, pos)) ++pos;
        cells.push_back(row.substr(start, pos - start));
    }
    return cells;
}

}  // namespace

// The directory comes before the data, so offsets are worked out from the sizes alone in a first
// pass, and a second pass appends the bytes in the same order. Both loops must keep that order, or
// the entries point at the wrong data.
void WritePack(const std::filesystem::path& file, const std::vector<FixtureMember>& members) {
    std::string out(kPackSignature);
    // The member count is stored XORed with CountMask, not as a plain number.
    PutLe16(out, static_cast<uint16_t>(members.size() ^ CountMask));
    // The first member starts right after the last directory entry. With two members of 10 and 20
    // bytes, the second one's offset is 10 more than the first one's.
    uint32_t offset = kPackHeaderBytes + kPackEntryBytes * static_cast<uint32_t>(members.size());
    for (const FixtureMember& member : members) {
        const std::string stored = ScrambleText(member.name);
        out += static_cast<char>(stored.size());
        out += stored;
        // Zero padding gives each entry the same size. The name must fit in kMaxMemberName bytes,
        // because the subtraction is unsigned and would wrap.
        out += std::string(kMaxMemberName - stored.size(), '\0');
        PutLe32(out, offset);
        PutLe32(out, static_cast<uint32_t>(member.bytes.size()));
        offset += static_cast<uint32_t>(member.bytes.size());
    }
    for (const FixtureMember& member : members) out += member.bytes;
    WriteFile(file, out);
}

std::string ArticleMember(const std::vector<std::string>& lines, const std::string& line_end) {
    std::string out;
    // The line end is added after scrambling, so it stays readable in the stored bytes.
    for (const std::string& line : lines) out += ScrambleText(line) + line_end;
    return out;
}

std::vector<std::string> NumberedLines(int count, const std::string& prefix) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i) lines.push_back(prefix + std::to_string(i));
    return lines;
}

// Writes a 128-byte header, then the rows, each compressed by itself, then the palette. The pixel
// function is asked several times for the same point while runs are measured, so it must return
// the same value each time.
std::string PcxMember(int width, int height, const PixelFunction& pixel,
                      const std::array<uint8_t, 768>& palette) {
    std::string out(128, '\0');
    out[0] = 10;
    out[1] = 5;
    out[2] = 1;
    out[3] = 8;
    // Rows are stored with an even number of bytes: a width of 301 takes 302, and the extra byte
    // is written as 0.
    const int bytes_per_line = width + (width & 1);
    // The header holds the last column and row, not the size: a width of 320 is stored as 319,
    // bytes 3Fh 01h.
    out[8] = static_cast<char>((width - 1) & 0xFF);
    out[9] = static_cast<char>((width - 1) >> 8);
    out[10] = static_cast<char>((height - 1) & 0xFF);
    out[11] = static_cast<char>((height - 1) >> 8);
    out[65] = 1;
    out[66] = static_cast<char>(bytes_per_line & 0xFF);
    out[67] = static_cast<char>(bytes_per_line >> 8);
    for (int y = 0; y < height; ++y) {
        int x = 0;
        while (x < bytes_per_line) {
            const uint8_t value = x < width ? pixel(x, y) : 0;
            // A run ends at the row's end or at 63, the largest count that fits, since 192 + 63 =
            // 255. A row of 320 equal pixels becomes five runs of 63 and one of 5.
            int run = 1;
            while (x + run < bytes_per_line && run < 63 && (x + run < width ? pixel(x + run, y) : 0) == value) ++run;
            // A single value above 192 also gets a count byte, because alone it would be read as a
            // count: 200 is written as 193, 200.
            if (run > 1 || value > 192) out += static_cast<char>(192 + run);
            out += static_cast<char>(value);
            x += run;
        }
    }
    out += '\x0C';
    out.append(reinterpret_cast<const char*>(palette.data()), palette.size());
    return out;
}

// Red equals the index, so no two entries are the same. Entry 40 is (40, 215, 24), as 40 * 7 = 280
// wraps to 24.
std::array<uint8_t, 768> RampPalette() {
    std::array<uint8_t, 768> palette{};
    for (int i = 0; i < 256; ++i) {
        palette[3 * i] = static_cast<uint8_t>(i);
        palette[3 * i + 1] = static_cast<uint8_t>(255 - i);
        palette[3 * i + 2] = static_cast<uint8_t>((i * 7) & 0xFF);
    }
    return palette;
}

// Each glyph has 16 rows, with the bar 7Eh in rows 2 to 13. The space keeps those rows empty, so
// blank screen areas stay almost blank.
std::string FontMember(int n) {
    std::string font(4096, '\0');
    for (int c = 0; c < 256; ++c) {
        font[c * 16] = static_cast<char>(n);
        for (int row = 2; row < 14; ++row) font[c * 16 + row] = static_cast<char>(c == ' ' ? 0 : 0x7E);
    }
    return font;
}

std::vector<FixtureMember> StandardMembers() {
    std::vector<FixtureMember> members;
    for (int n = 0; n <= 5; ++n) members.push_back({"TNCHARS" + std::to_string(n) + ".DAT", FontMember(n)});
    const std::array<uint8_t, 768> palette = RampPalette();
    // Returns diagonal stripes `band` pixels wide. The inner lambda holds its own copy of the
    // width, so later changes to the counter below do not alter a pattern already made.
    auto stripes = [](int band) { return [band](int x, int y) { return static_cast<uint8_t>((x / band + y / band) % 256); }; };
    int band = 4;
    for (const char* name : {"AAA7.PCX", "C1.PCX", "PROBA3.PCX", "SCROLL2.PCX", "1.PCX"}) {
        // The width grows before each use, giving 6, 8, 10, 12 and 14, so two pictures of the
        // series can be told apart in a screenshot.
        members.push_back({name, PcxMember(320, 200, stripes(band += 2), palette)});
    }
    members.push_back({"SCROLL3.PCX", PcxMember(256, 100, stripes(3), palette)});
    std::array<uint8_t, 768> grey_test{};
    // Bytes 3 to 5 are entry 1, the only index GREY.PCX uses. The other entries stay black.
    grey_test[3] = 30;
    grey_test[4] = 60;
    grey_test[5] = 91;
    members.push_back({"GREY.PCX", PcxMember(320, 200, [](int, int) { return uint8_t{1}; }, grey_test)});
    // Indices run from 1 to 200, so colour 0 does not occur inside this picture.
    members.push_back({"2.PCX", PcxMember(300, 176, [](int x, int) { return static_cast<uint8_t>(1 + x % 200); }, palette)});
    members.push_back({"BEVEZETO.DAT", ArticleMember(NumberedLines(kIntroLines, "Bevezet\x93 sor "))});
    members.push_back({"CREDITS.DAT", ArticleMember(NumberedLines(kCreditsLines))});
    members.push_back({"CSILL02.DAT", ArticleMember(NumberedLines(kStoryLines, "Novella "))});
    for (const char* name : {"ANTCARD1.DAT", "ARKANUM.DAT", "RUNA.DAT", "INTERNYU.DAT", "IJMSW.DAT"}) {
        members.push_back({name, ArticleMember(NumberedLines(40, std::string(name) + " "))});
    }
    return members;
}

// Columns count characters, not bytes. A column past the end of the row gives an empty string,
// while the row itself must be from 1 to 25.
std::string TextScreen::Cell(int row, int column) const {
    const std::vector<std::string> cells = Utf8Characters(rows[row - 1]);
    return column - 1 < static_cast<int>(cells.size()) ? cells[column - 1] : std::string();
}

std::string TextScreen::Text(int row, int first_column, int last_column) const {
    std::string text;
    for (int c = first_column; c <= last_column; ++c) text += Cell(row, c);
    return text;
}

TextScreen RunResult::Dump(const std::string& name) const {
    const std::filesystem::path path = dir / name;
    // The check does not stop the test. A missing dump is reported together with the script error,
    // and parsing then yields an empty screen.
    EXPECT_TRUE(std::filesystem::exists(path)) << "no text dump " << name << " (" << script_error << ")";
    return ParseDump(ReadFile(path));
}

// Reads the PNG with libpng's simplified interface. If the file cannot be opened, the test is
// marked as failed and the picture has size 0. Picture::At does not check its range, so assert the
// width before reading pixels.
Picture RunResult::Shot(const std::string& name) const {
    Picture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    const std::string path = (dir / name).string();
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        ADD_FAILURE() << "cannot read screenshot " << name;
        return picture;
    }
    // The format must be set before PNG_IMAGE_SIZE is used, as it decides the three bytes per
    // pixel that the buffer is sized for.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr);
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgb.resize(static_cast<size_t>(picture.width) * picture.height);
    for (size_t i = 0; i < picture.rgb.size(); ++i) {
        // Packs the three bytes into one number: (30, 60, 91) becomes 1E3C5Bh.
        picture.rgb[i] = uint32_t{bytes[3 * i]} << 16 | uint32_t{bytes[3 * i + 1]} << 8 | bytes[3 * i + 2];
    }
    return picture;
}

// Depends on RunOptions::log_calls. Without it the list is empty and the answer is false whatever
// the program did.
bool RunResult::Called(const std::string& service) const {
    for (const ServiceCall& call : calls) {
        if (call.service == service) return true;
    }
    return false;
}

bool RunResult::CalledWith(const std::string& service, uint32_t a) const {
    for (const ServiceCall& call : calls) {
        if (call.service == service && call.a == a) return true;
    }
    return false;
}

bool RunResult::HasFile(const std::string& name) const { return std::filesystem::exists(dir / name); }

std::string RunResult::File(const std::string& name) const { return ReadFile(dir / name); }

// Must be constructed while a test is running, because the path is built from the current test's
// name. The process id keeps parallel test processes apart, and the caller's name separates
// several directories within one test.
TestDir::TestDir(const std::string& name, bool standard_pack) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string test_name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : test_name) {
        // Names of parameterised tests contain slashes, which would otherwise split the name into
        // nested directories.
        if (c == '/') c = '_';
    }
    path_ = std::filesystem::temp_directory_path() / ("tn15b_tests_" + std::to_string(getpid())) / (test_name + "_" + name);
    // Clears whatever an earlier run left under the same path, so the test does not read old
    // dumps.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    if (standard_pack) WritePack(path_ / "TN15.DAT", StandardMembers());
}

TestDir::~TestDir() {
    // What a failed test left behind stays for a look.
    if (::testing::Test::HasFailure()) return;
    // The overloads taking an error code do not throw on a file system error, which would end the
    // process if it escaped a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    // Removing a directory that is not empty fails, so the shared parent goes only with the last
    // test directory in it.
    std::filesystem::remove(path_.parent_path(), ec);
}

void TestDir::Write(const std::string& name, const std::string& bytes) const { WriteFile(path_ / name, bytes); }

std::string TestDir::Read(const std::string& name) const { return ReadFile(path_ / name); }

bool TestDir::Exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

RunResult RunTn15b(const TestDir& dir, const std::string& script, const RunOptions& options) {
    return RunWithScript(dir, tn15b::Tn15bMain, script, options);
}

RunResult RunWithScript(const TestDir& dir, ProgramMain program, const std::string& script, const RunOptions& options) {
    MachineConfig config;
    config.mouse = options.mouse;
    config.mono = options.mono;
    config.vesa = false;
    config.adlib = false;
    config.dir = dir.path().string();
    // A fixed seed makes random choices repeat from run to run.
    config.seed_set = true;
    config.seed = 1;
    config.time_limit_ms = options.time_limit_ms;
    config.heap_kb = options.heap_kb;
    config.log_calls = options.log_calls;
    MachinePtr machine = CreateMachine(config);

    // The monitor shows what the last retrace latched: captures wait a little more than a frame.
    // A click holds its button across a BIOS timer tick, so that a program asleep in an idle
    // poll cannot miss it.
    std::string full;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("textdump") || line.starts_with("screenshot")) full += "wait 20\n";
        if (line.starts_with("click ")) {
            const std::string button = line.substr(6);
            // "click left" becomes a press, a wait of 80 ms and a release. A BIOS timer tick lasts
            // about 55 ms, so at least one falls within the press.
            full += "press " + button + "\nwait 80\nrelease " + button + "\n";
            continue;
        }
        full += line + "\n";
    }
    // Ends each script with quit, so a program still waiting for input is asked to leave instead
    // of running into the time limit.
    full += "wait 100\nquit\n";
    HeadlessOptions headless;
    ScriptError error;
    // The reported line number counts lines of the expanded script, so it can be higher than the
    // line in the test's own text.
    EXPECT_TRUE(ParseScript(full, headless.script, error)) << "line " << error.line << ": " << error.message;
    headless.capture_dir = dir.path().string();
    const HostResult result = RunHeadless(*machine, program, options.args, headless);
    // The call log is collected here, while the machine still exists. It goes away when this
    // function returns.
    return {result.outcome, result.error, dir.path(), options.log_calls ? CallLog(*machine) : std::vector<ServiceCall>{}};
}

std::string Utf8(const std::string& cwi) { return GlyphsToUtf8(CodePage::Cwi, cwi); }

std::string Repeat(const std::string& s, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += s;
    return out;
}

}  // namespace tn15b_test
