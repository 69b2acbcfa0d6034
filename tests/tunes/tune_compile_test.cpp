/*
 * Checks the tune compiler in both directions, from tracker text to AMD module bytes and back,
 * with its limits and error messages. A small constant text is parsed into a Tune and compiled
 * into bytes, which are compared at fixed offsets or listed as text again. Other cases alter the
 * compiled bytes, build a module by hand or fill a Tune directly, to reach input the small text
 * does not hold. The tests share nothing but that text, so their order does not matter.
 */
#include "tools/tunes/tune_compile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tn15/music/amd_layout.h"
#include "tools/pack/member_hooks.h"

namespace {

// The expected bytes in the tests are worked out from this text, so a changed cell, name or
// setting changes them too. Its gaps are cases in themselves: instrument 02 is skipped, Second
// leaves out several operator values, and some rows name fewer than nine channels, the rest being
// empty.
constexpr std::string_view kSmallTune = R"(# Two patterns, one instrument.
title "Small tune"
composer "Tester"

instrument 01 "Bell"
  modulator mult=7 ksl=1 level=24 attack=15 decay=4 sustain=15 release=4 wave=2 trem vib
  carrier   mult=1 ksl=0 level=2 attack=15 decay=3 sustain=15 release=3 wave=0 hold ksr
  channel   feedback=5 additive

instrument 03 "Second"
  modulator mult=1 level=10
  carrier   mult=1
  channel   fm

order 0 1 0
pattern 0
  00 | C-4 01 S004 | ... .. .... | B-7 03 A047
  05 | ... .. V032 |             |
  63 | ... .. ....  | D#2 .. P012
pattern 1
  00 | C-4 01 S004 | ... .. .... | B-7 03 A047
  05 | ... .. V032
  10 | ... .. .... | ... .. .... | ... .. .... | ... .. .... | ... .. .... | ... .. .... | ... .. .... | ... .. .... | ... .. X001
)";

// A gtest ASSERT needs a function returning void, so a failed parse is recorded with EXPECT and
// the test goes on with whatever the Tune then holds.
Tune Parse(std::string_view text) {
    Tune tune;
    std::string error;
    EXPECT_TRUE(ParseTuneText(text, "small.txt", tune, error)) << error;
    return tune;
}

std::vector<uint8_t> Compile(const Tune& tune) {
    std::vector<uint8_t> amd;
    std::string error;
    EXPECT_TRUE(CompileTune(tune, "small.txt", amd, error)) << error;
    return amd;
}

std::vector<uint8_t> CompileText(std::string_view text) { return Compile(Parse(text)); }

uint16_t Word(const std::vector<uint8_t>& amd, std::size_t at) {
    return static_cast<uint16_t>(amd[at] | amd[at + 1] << 8);
}

std::vector<uint8_t> Bytes(const std::vector<uint8_t>& amd, std::size_t at, std::size_t count) {
    return {amd.begin() + static_cast<std::ptrdiff_t>(at),
            amd.begin() + static_cast<std::ptrdiff_t>(at + count)};
}

TEST(TuneCompile, WritesTheModuleLayout) {
    const std::vector<uint8_t> amd = CompileText(kSmallTune);
    EXPECT_EQ(std::string(amd.begin(), amd.begin() + 10), "Small tune");
    EXPECT_EQ(amd[10], 0);
    EXPECT_EQ(std::string(amd.begin() + 24, amd.begin() + 30), "Tester");
    // An instrument takes 34 bytes, 23 of name and 11 of registers. Bell's first register is 80h
    // trem + 40h vib + 7 = C7h, the second ksl 1 x 40h + 24 = 58h, the last feedback 5 x 2 + 1 for
    // additive = 0Bh.
    EXPECT_EQ(std::string(amd.begin() + 48, amd.begin() + 52), "Bell");
    // Bell: 20h trem vib mult 7, 40h ksl 1 level 24, 60h, 80h, E0h wave 2; carrier hold ksr.
    EXPECT_EQ(Bytes(amd, 48 + 23, 11),
              (std::vector<uint8_t>{0xC7, 0x58, 0xF4, 0xF4, 0x02, 0x31, 0x02, 0xF3, 0xF3, 0x00, 0x0B}));
    EXPECT_EQ(Bytes(amd, 48 + 34, 34), std::vector<uint8_t>(34, 0));  // instrument 2 unused
    EXPECT_EQ(std::string(amd.begin() + 48 + 68, amd.begin() + 48 + 74), "Second");
    EXPECT_EQ(Bytes(amd, 48 + 68 + 23, 11),
              (std::vector<uint8_t>{0x01, 0x0A, 0, 0, 0, 0x01, 0, 0, 0, 0, 0x00}));
    EXPECT_EQ(amd[tn15::kSongLengthOffset], 3);
    EXPECT_EQ(amd[tn15::kHighestPatternOffset], 1);
    EXPECT_EQ(Bytes(amd, tn15::kOrderListOffset, 4), (std::vector<uint8_t>{0, 1, 0, 0}));
}

TEST(TuneCompile, PacksEmptyRowsAsRunsAndSharesTracks) {
    const std::vector<uint8_t> amd = CompileText(kSmallTune);
    const std::size_t table = tn15::kPatternTableOffset;
    std::vector<uint16_t> pattern0, pattern1;
    for (int c = 0; c < 9; ++c) {
        pattern0.push_back(Word(amd, table + 2 * c));
        pattern1.push_back(Word(amd, table + 18 + 2 * c));
    }
    // Numbered as the patterns first name them; the empty track and channel 3's track shared.
    EXPECT_EQ(pattern0, (std::vector<uint16_t>{0, 1, 2, 3, 3, 3, 3, 3, 3}));
    // Channels 1 and 3 hold the same cells as in pattern 0 and reuse tracks 0 and 2; only channel
    // 9 with its X001 needs a new number, 4.
    EXPECT_EQ(pattern1, (std::vector<uint16_t>{0, 3, 2, 3, 3, 3, 3, 3, 4}));
    const std::size_t tracks = table + 2 * 18;
    // A track is its number in two bytes, then cells and runs adding up to 64 rows. A cell is the
    // parameter, then instrument and effect, then note and octave: C-4 01 S004 gives 4, 17h and
    // 10h + 4 x 2 = 18h. A byte with the top bit set is a run of empty rows, 84h for four, so
    // track 0 has 1 + 4 + 1 + 58 = 64 rows.
    EXPECT_EQ(Bytes(amd, tracks, amd.size() - tracks),
              (std::vector<uint8_t>{
                  5, 0,                                                // track count
                  0, 0, 4, 0x17, 0x18, 0x84, 32, 0x04, 0x00, 0xBA,     // C-4 01 S004, 4 empty, V032, 58 empty
                  1, 0, 0xBF, 12, 0x08, 0x44,                          // 63 empty, D#2 .. P012
                  2, 0, 47, 0x30, 0xCE, 0xBF,                          // B-7 03 A047 (note 12, octave 7)
                  3, 0, 0xC0,                                          // 64 empty rows
                  4, 0, 0x8A, 1, 0x09, 0x00, 0xB5}));                  // 10 empty, X001, 53 empty
}

TEST(TuneCompile, TextModuleTextModuleIsByteIdentical) {
    const std::vector<uint8_t> first = CompileText(kSmallTune);
    std::string text;
    std::string error;
    ASSERT_TRUE(TuneToText(first, text, error)) << error;
    EXPECT_EQ(text.find("not packed"), std::string::npos) << text.substr(0, 300);
    const std::vector<uint8_t> second = CompileText(text);
    EXPECT_EQ(first, second);
    std::string again;
    ASSERT_TRUE(TuneToText(second, again, error)) << error;
    EXPECT_EQ(text, again);
    EXPECT_NE(text.find("instrument 01 \"Bell\"\n  modulator mult=7 ksl=1 level=24 attack=15 decay=4 "
                        "sustain=15 release=4 wave=2 trem vib\n"),
              std::string::npos);
    EXPECT_NE(text.find("  63 | ... .. .... | D#2 .. P012 | ... .. .... |"), std::string::npos);
}

TEST(TuneCompile, NamesAndTitlesKeepEveryByte) {
    Tune tune = Parse(kSmallTune);
    // The length 6 counts Q, the quote, the backslash, 01h, FFh and z; the z is no hex digit and
    // so ends the escape before it.
    tune.title = std::string("Q\"\\\x01\xFFz", 6);
    tune.instruments[1].name = "\x7F";
    std::string text;
    std::string error;
    ASSERT_TRUE(TuneToText(Compile(tune), text, error)) << error;
    EXPECT_NE(text.find(R"(title "Q\"\\\x01\xFFz")"), std::string::npos);
    EXPECT_EQ(Parse(text).title, tune.title);
    EXPECT_EQ(Compile(Parse(text)), Compile(tune));
}

TEST(TuneCompile, AModuleOfAnotherPackerIsShownAndSaysSo) {
    // A stray byte in the order list after the song's last position.
    std::vector<uint8_t> amd = CompileText(kSmallTune);
    amd[tn15::kOrderListOffset + 5] = 7;
    std::string text;
    std::string error;
    ASSERT_TRUE(TuneToText(amd, text, error)) << error;
    EXPECT_EQ(text.rfind("# This module was not packed the way the tune compiler packs", 0), 0u) << text;
    // The stray 7 has no place in the text, so compiling the listing gives the plain module again,
    // not the altered one.
    EXPECT_EQ(Compile(Parse(text)), CompileText(kSmallTune));

    Tune decoded;
    ASSERT_TRUE(DecodeTune(amd, decoded, error));
    EXPECT_EQ(decoded.patterns[0][0][0], (TuneCell{true, 1, 4, 1, 7, 4}));
    EXPECT_FALSE(decoded.patterns[0][1][0].event);

    // A volume of 100, which the text refuses, and a carrier waveform with bits an OPL2 lacks.
    std::vector<uint8_t> odd = CompileText(kSmallTune);
    constexpr uint8_t kV032[] = {32, 0x04, 0x00};
    const auto volume = std::search(odd.begin() + tn15::kPatternTableOffset, odd.end(),
                                    std::begin(kV032), std::end(kV032));
    ASSERT_NE(volume, odd.end());
    *volume = 100;
    ASSERT_TRUE(TuneToText(odd, text, error)) << error;
    EXPECT_EQ(text.rfind("# This module holds values the tracker text does not take; compiling this text\n"
                         "# fails (this text:", 0), 0u) << text.substr(0, 200);
    EXPECT_NE(text.find("V100: a volume is 0-63"), std::string::npos);
    odd = CompileText(kSmallTune);
    odd[48 + tn15::kInsCarrierE0] = 0xF1;
    ASSERT_TRUE(TuneToText(odd, text, error)) << error;
    EXPECT_EQ(text.rfind("# This module was not packed", 0), 0u);
    // The registers keep the module's order, modulator 0-4, carrier 5-9 and channel 10, so index 9
    // is the carrier waveform, and F1h comes back as 1.
    EXPECT_EQ(Parse(text).instruments[0].registers[9], 1);

    EXPECT_FALSE(TuneToText(std::vector<uint8_t>(1000, 0), text, error));
    EXPECT_NE(error.find("not an AMD module"), std::string::npos);
}

TEST(TuneCompile, ReadsWhatThePlayerReads) {
    // A hand-packed module: a run byte 80h counts one row, a track the file lacks is empty,
    // the order names a pattern beyond the table.
    std::vector<uint8_t> amd(tn15::kPatternTableOffset, 0);
    amd[tn15::kSongLengthOffset] = 2;
    amd[tn15::kHighestPatternOffset] = 0;
    amd[tn15::kOrderListOffset] = 0;
    amd[tn15::kOrderListOffset + 1] = 2;
    for (int c = 0; c < 9; ++c) {
        amd.push_back(c == 0 ? 7 : 9);
        amd.push_back(0);
    }
    // One track follows: count 1, number 7, a run, the cell V005 and a closing run. The rows come
    // to 1 + 1 + 63 = 65, one more than a track holds, and the module must be listed all the same.
    amd.insert(amd.end(), {1, 0, 7, 0, 0x80, 5, 0x04, 0x00, 0xBF});
    std::string text;
    std::string error;
    ASSERT_TRUE(TuneToText(amd, text, error)) << error;
    const Tune tune = Parse(text);
    ASSERT_EQ(tune.patterns.size(), 3u);
    EXPECT_EQ(tune.order, (std::vector<uint8_t>{0, 2}));
    EXPECT_FALSE(tune.patterns[0][0][0].event);
    EXPECT_EQ(tune.patterns[0][1][0], (TuneCell{true, 0, 0, 0, 4, 5}));
    for (int c = 1; c < 9; ++c) EXPECT_FALSE(tune.patterns[0][1][c].event);
}

TEST(TuneCompile, RefusesWhatNoModuleHolds) {
    Tune tune = Parse(kSmallTune);
    // 65 patterns whose channels all differ: more tracks than a module numbers.
    tune.patterns.assign(65, {});
    // Channel c has its one cell in row c with parameter p, so no two of the 65 x 9 = 585 tracks
    // are equal and none can be shared.
    for (int p = 0; p < 65; ++p)
        for (int c = 0; c < 9; ++c) tune.patterns[p][c][c] = {true, 1, 1, 1, 0, static_cast<uint8_t>(p)};
    std::vector<uint8_t> amd;
    std::string error;
    EXPECT_FALSE(CompileTune(tune, "big.txt", amd, error));
    EXPECT_EQ(error, "big.txt: 585 different tracks (pattern channels), a module holds at most 576");

    // 38 patterns of full, different tracks: more than 64 KB.
    tune.patterns.assign(38, {});
    // Each of the 342 tracks takes 2 + 64 x 3 = 194 bytes, together 66,348, while their count
    // stays below 576, so the size limit is the one reached. Note and parameter together hold the
    // track number: 341 is note 3 with parameter 85.
    for (int p = 0; p < 38; ++p)
        for (int c = 0; c < 9; ++c)
            for (int r = 0; r < 64; ++r)
                tune.patterns[p][r][c] = {true, static_cast<uint8_t>(1 + (p * 9 + c) / 128), 1, 1, 0,
                                          static_cast<uint8_t>((p * 9 + c) % 128)};
    EXPECT_FALSE(CompileTune(tune, "big.txt", amd, error));
    EXPECT_NE(error.find("it must stay below 64 KB"), std::string::npos) << error;
}

TEST(TuneCompile, TnpackHasTheCompilerAndTheLister) {
    const MemberHooks hooks = BuiltInMemberHooks();
    ASSERT_NE(hooks.compile_tune, nullptr);
    ASSERT_NE(hooks.tune_to_text, nullptr);
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("tune_hook_" + std::to_string(::getpid()) + ".txt");
    // The unnamed stream is destroyed at the end of this statement, which writes the text out and
    // closes the file before the hook opens it.
    std::ofstream(file) << kSmallTune;
    std::vector<uint8_t> amd;
    std::string error;
    EXPECT_TRUE(hooks.compile_tune(file, amd, error)) << error;
    EXPECT_EQ(amd, CompileText(kSmallTune));
    std::filesystem::remove(file);
    EXPECT_FALSE(hooks.compile_tune(file, amd, error));
    EXPECT_NE(error.find(file.string()), std::string::npos);
}

}  // namespace
