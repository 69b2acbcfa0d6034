// Fixture packs and runs of the text edition: a small TN15.DAT written with the pack unit's
// scrambling, TN15B run in-process on a fresh headless machine with a script, and the text dumps
// and screenshots it leaves read back.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "machine/host_api.h"

namespace tn15b_test {

struct FixtureMember {
    std::string name;
    std::string bytes;
};

// TN15.DAT with the members in the order given.
void WritePack(const std::filesystem::path& file, const std::vector<FixtureMember>& members);
// Stored article: every line scrambled, ended by `line_end`.
std::string ArticleMember(const std::vector<std::string>& lines, const std::string& line_end = "\r\n");
// "Sor 1" ... numbered lines, plain text.
std::vector<std::string> NumberedLines(int count, const std::string& prefix = "Sor ");
// An 8-bit PCX with run-length encoding and the 768-byte palette after 0Ch.
using PixelFunction = std::function<uint8_t(int x, int y)>;
std::string PcxMember(int width, int height, const PixelFunction& pixel,
                      const std::array<uint8_t, 768>& palette);
std::array<uint8_t, 768> RampPalette();
// 4,096 bytes; every glyph of font n carries n in its first row so fonts can be told apart.
std::string FontMember(int n);

// Everything the text edition may name in the tests: six fonts, title pictures, the picture
// series (SCROLL3.PCX 256 x 100, the others 320 x 200, each striped its own way), the article
// pictures, GREY.PCX (all colour 1, which is (30, 60, 91)), and articles for items 1, 2, 11, 18,
// 24, 27, 61 and 62.
std::vector<FixtureMember> StandardMembers();
inline constexpr int kCreditsLines = 123;  // item 2, CREDITS.DAT, no picture
inline constexpr int kIntroLines = 30;     // item 1, BEVEZETO.DAT, picture 2.PCX
inline constexpr int kStoryLines = 10;     // item 11, CSILL02.DAT, a story

struct TextScreen {
    std::array<std::string, 25> rows;                     // UTF-8, as the dump holds them
    std::array<std::array<uint8_t, 80>, 25> attributes{};
    // Row and column from 1; the character as UTF-8.
    std::string Cell(int row, int column) const;
    std::string Text(int row, int first_column, int last_column) const;
    uint8_t Attribute(int row, int column) const { return attributes[row - 1][column - 1]; }
};

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;  // 0xRRGGBB
    uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

struct RunResult {
    RunOutcome outcome;
    std::string script_error;
    std::filesystem::path dir;
    std::vector<ServiceCall> calls;  // when RunOptions::log_calls
    bool Called(const std::string& service) const;
    bool CalledWith(const std::string& service, uint32_t a) const;
    TextScreen Dump(const std::string& name) const;
    Picture Shot(const std::string& name) const;
    bool HasFile(const std::string& name) const;
    std::string File(const std::string& name) const;
};

// A fresh directory under the test's temporary folder, holding the standard pack unless the
// caller writes another one; removed again unless the test failed.
class TestDir {
public:
    explicit TestDir(const std::string& name, bool standard_pack = true);
    ~TestDir();
    TestDir(const TestDir&) = delete;
    TestDir& operator=(const TestDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    void Write(const std::string& name, const std::string& bytes) const;
    std::string Read(const std::string& name) const;
    bool Exists(const std::string& name) const;

private:
    std::filesystem::path path_;
};

struct RunOptions {
    std::vector<std::string> args;
    bool mouse = true;
    bool mono = false;
    uint32_t time_limit_ms = 60'000;
    uint32_t heap_kb = 420;
    bool log_calls = false;
};

// Runs TN15B in-process with the script (commands one a line), which ends with the orderly
// leave. Dumps and screenshots go into the test directory.
RunResult RunTn15b(const TestDir& dir, const std::string& script, const RunOptions& options = {});
// The same for another program on the machine (parts of TN15B put together by a test).
RunResult RunWithScript(const TestDir& dir, ProgramMain program, const std::string& script,
                        const RunOptions& options = {});

// The UTF-8 of CWI bytes, for comparisons with dumps.
std::string Utf8(const std::string& cwi);
std::string Repeat(const std::string& s, int times);

}  // namespace tn15b_test
