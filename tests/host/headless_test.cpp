// Programs run in-process through the headless host with scripts: captures of every mode, keys,
// typing, the mouse, quit and the time limit.
#include "host/headless/headless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "host/launcher.h"
#include "machine/opl/opl_log.h"
#include "machine/opl/opl_synth.h"
#include "png_read.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace {

// What the test programs saw, written to a file of theirs so the test reads it after the run.
void Note(Machine& m, DosHandle h, const std::string& line) {
    const std::string text = line + "\n";
    DosWrite(m, h, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

// ReadKey hands over an extended key in two calls, first 0 and then the scan code, so the second
// read must follow at once or the scan code would pass for the next key. It goes into the high
// byte: F1 gives 0x3B00, a plain A stays 0x0041.
uint16_t NextKeystroke(Machine& m) {
    const uint8_t ch = ReadKey(m);
    return ch == 0 ? static_cast<uint16_t>(ReadKey(m) << 8) : ch;
}

// Port 3C8h selects the palette entry and the next three writes to 3C9h are taken as red, green
// and blue, so the order matters. Each part runs from 0 to 63, and 63 appears as FF in the
// captures.
void SetDac(Machine& m, uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
    OutPort(m, 0x3C8, index);
    OutPort(m, 0x3C9, r);
    OutPort(m, 0x3C9, g);
    OutPort(m, 0x3C9, b);
}

// Fills lines [first, first+count) of a 640-wide VBE mode with one colour, bank by bank.
void FillVbeLines(Machine& m, int first, int count, uint8_t colour) {
    std::array<uint8_t, 256> info{};
    ASSERT_EQ(VbeGetModeInfo(m, CurrentVideoMode(m), info), 0x004F);
    // Bytes 4 and 5 hold the window granularity in KB, bytes 16 and 17 the length of a line in
    // bytes. Reading both from the current mode lets the fill follow the bank step the machine
    // reports.
    const uint32_t granularity = uint32_t(info[4] | info[5] << 8) * 1024;
    const uint32_t pitch = info[16] | info[17] << 8;
    uint32_t offset = first * pitch;
    uint32_t left = count * pitch;
    while (left > 0) {
        VbeSetWindow(m, 0, static_cast<uint16_t>(offset / granularity));
        const uint32_t within = offset % granularity;
        const uint32_t run = std::min<uint32_t>(left, 65536 - within);
        std::span<uint8_t> window = SegmentMemory(m, 0xA000);
        std::fill_n(window.begin() + within, run, colour);
        offset += run;
        left -= run;
    }
}

// Draws a known picture in each mode and waits for a key between them.
void EveryModeProgram(Machine& m, const std::vector<std::string>&) {
    SetVideoMode(m, 3);
    std::span<uint8_t> text = SegmentMemory(m, 0xB800);
    for (int i = 0; i < 80 * 25; ++i) {
        text[i * 2] = ' ';
        text[i * 2 + 1] = 0x07;
    }
    // These are bytes of the machine's code page, which the text dump must turn into UTF-8: C9 is
    // the corner, 8F is Á, A1 is í. Seven characters from column 3 of row 2 leave 70 blank columns
    // after them.
    const std::string word = "\xC9 \x8Frv\xA1z";
    for (size_t i = 0; i < word.size(); ++i) {
        text[(2 * 80 + 3 + i) * 2] = static_cast<uint8_t>(word[i]);
        text[(2 * 80 + 3 + i) * 2 + 1] = 0x4E;
    }
    // The picture stays up while the program waits here, so the script can capture it; the
    // script's Enter then lets the program go on to the next mode.
    NextKeystroke(m);

    SetVideoMode(m, 0x13);
    // Colours are set after the mode, since a VGA mode set loads the default palette.
    SetDac(m, 1, 63, 0, 0);
    SetDac(m, 2, 0, 63, 0);
    std::span<uint8_t> frame = SegmentMemory(m, 0xA000);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) frame[y * 320 + x] = x < 160 ? 1 : 2;
    }
    NextKeystroke(m);

    for (uint16_t mode : {uint16_t{0x100}, uint16_t{0x101}}) {
        ASSERT_EQ(VbeSetMode(m, mode), 0x004F);
        SetDac(m, 1, 63, 0, 0);
        SetDac(m, 2, 0, 63, 0);
        SetDac(m, 3, 0, 0, 63);
        const int height = mode == 0x100 ? 400 : 480;
        FillVbeLines(m, 0, height, 1);
        FillVbeLines(m, height / 2, 1, 3);
        if (mode == 0x100) {
            FillVbeLines(m, 400, 400, 2);  // the second page, then shown
            VbeSetDisplayStart(m, 0, 400);
        }
        NextKeystroke(m);
    }
}

HostResult RunScript(Machine& m, ProgramMain program, const std::string& script, const fs::path& captures) {
    HeadlessOptions options;
    ScriptError error;
    EXPECT_TRUE(ParseScript(script, options.script, error)) << error.line << ": " << error.message;
    options.capture_dir = captures.string();
    return RunHeadless(m, program, {}, options);
}

MachinePtr NewMachine(const fs::path& dir, const std::string& variants = {}) {
    MachineConfig config;
    config.dir = dir.string();
    // The limit keeps a program that waits for a key its script never sends from hanging the
    // suite.
    config.time_limit_ms = 60'000;
    std::string error;
    EXPECT_TRUE(variants.empty() || ParseMachineVariants(variants, config, error)) << error;
    return CreateMachine(config);
}

void ExpectPicture(const fs::path& path, int width, int height,
                   std::initializer_list<std::tuple<int, int, uint32_t>> pixels) {
    PngPicture picture;
    ASSERT_TRUE(ReadPng(path.string(), picture)) << path;
    EXPECT_EQ(picture.width, width) << path;
    EXPECT_EQ(picture.height, height) << path;
    for (const auto& [x, y, rgb] : pixels) {
        EXPECT_EQ(picture.rgb[static_cast<size_t>(y) * width + x], rgb) << path << " at " << x << "," << y;
    }
}

TEST(Headless, ScreenshotsOfEveryModeShowWhatWasDrawn) {
    for (const char* variants : {"", "gran=4"}) {
        TempDir dir;
        MachinePtr m = NewMachine(dir.path, variants);
        const HostResult result = RunScript(*m, EveryModeProgram,
                                                "wait 100\nscreenshot text.png\ntextdump text.txt\nkey Enter\n"
                                                "wait 100\nscreenshot 13h.png\nkey Enter\n"
                                                "wait 100\nscreenshot 100h.png\nkey Enter\n"
                                                "wait 100\nscreenshot 101h.png\nkey Enter\n",
                                                dir.path);
        EXPECT_TRUE(result.ran);
        EXPECT_EQ(result.error, "");
        EXPECT_FALSE(result.outcome.timed_out);
        EXPECT_EQ(result.outcome.exit_code, 0);

        // Text cells are 9 by 16 pixels, so the second point is (40, 40), in column 4 of row 2.
        // That is the space after the corner character, where the red background of attribute 4E
        // shows without any glyph.
        ExpectPicture(dir.path / "text.png", 720, 400, {{0, 0, 0x000000}, {4 * 9 + 4, 2 * 16 + 8, 0xAA0000}});
        const std::string dump = ReadFile(dir.path / "text.txt");
        EXPECT_NE(dump.find("\n   ╔ Árvíz" + std::string(70, ' ') + "\n"), std::string::npos) << dump.substr(0, 400);
        EXPECT_NE(dump.find("07 07 07 4E 4E"), std::string::npos);
        ExpectPicture(dir.path / "13h.png", 320, 200, {{0, 0, 0xFF0000}, {159, 199, 0xFF0000}, {160, 0, 0x00FF00}});
        ExpectPicture(dir.path / "100h.png", 640, 400, {{0, 0, 0x00FF00}, {639, 399, 0x00FF00}});
        ExpectPicture(dir.path / "101h.png", 640, 480,
                      {{0, 0, 0xFF0000}, {639, 479, 0xFF0000}, {320, 240, 0x0000FF}, {0, 239, 0xFF0000}});
    }
}

void KeyRecorder(Machine& m, const std::vector<std::string>&) {
    const DosHandle h = DosCreate(m, "KEYS.TXT");
    // A request to leave comes out of the waiting read as an exception. Catching it here lets the
    // program note it and still close its file, and the tests tell this end from Esc, code 27, by
    // that note.
    try {
        for (;;) {
            const uint16_t key = NextKeystroke(m);
            char line[8];
            std::snprintf(line, sizeof line, "%04X", key);
            Note(m, h, line);
            if (key == 27) break;
        }
    } catch (const LeaveRequested&) {
        Note(m, h, "leave");
    }
    DosClose(m, h);
}

// The script sends 30 keys, twice the 15 that a PC keyboard buffer holds, and none may be lost or
// change places. Keys without a character show their scan code in the high byte; é arrives as 82,
// its byte in the machine's code page.
TEST(Headless, KeysAndTypingArriveInOrderEvenPastAFullBuffer) {
    TempDir dir;
    MachinePtr m = NewMachine(dir.path);
    const HostResult result =
        RunScript(*m, KeyRecorder, "key F1\nkey Ctrl+F3\nkey Alt+F10\nkey Up\ntype Az é 0123456789abcdefghij\nkey Esc\n",
                  dir.path);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.outcome.exit_code, 0);
    std::string expected = "3B00\n6000\n7100\n4800\n0041\n007A\n0020\n0082\n0020\n";
    for (char c : std::string("0123456789abcdefghij")) {
        char line[8];
        std::snprintf(line, sizeof line, "%04X\n", c);
        expected += line;
    }
    EXPECT_EQ(ReadFile(dir.path / "KEYS.TXT"), expected + "001B\n");
}

TEST(Headless, QuitAsksTheProgramToLeaveInOrder) {
    TempDir dir;
    MachinePtr m = NewMachine(dir.path);
    // No key follows x, so the program is waiting in ReadKey when quit arrives, and the exception
    // is its way out.
    const HostResult result = RunScript(*m, KeyRecorder, "key x\nwait 500\nquit\n", dir.path);
    EXPECT_EQ(result.error, "");
    EXPECT_FALSE(result.outcome.timed_out);
    EXPECT_EQ(ReadFile(dir.path / "KEYS.TXT"), "0078\nleave\n");
}

void MouseRecorder(Machine& m, const std::vector<std::string>&) {
    const DosHandle h = DosCreate(m, "MOUSE.TXT");
    MouseRegs reset{.ax = 0};
    MouseCall(m, reset);
    uint16_t buttons = 0;
    while (!KeyPressed(m)) {
        MouseRegs regs{.ax = 3};
        MouseCall(m, regs);
        // Noting just the changes of the buttons keeps the file independent of how often the loop
        // polls, and a move alone writes nothing.
        if (regs.bx != buttons) {
            Note(m, h, std::to_string(regs.bx) + " " + std::to_string(regs.cx) + " " + std::to_string(regs.dx));
            buttons = regs.bx;
        }
    }
    DosClose(m, h);
}

// The driver counts 8 units to a text cell: cell 10, 5 reads as 80 40 and cell 79, 24 as 632 192.
// Mask 1 is the left button, 2 the right. The waits give the polling loop time to see one state
// before the next.
TEST(Headless, MouseCellsAndClicksReachTheDriver) {
    TempDir dir;
    MachinePtr m = NewMachine(dir.path);
    const HostResult result = RunScript(
        *m, MouseRecorder, "wait 10\nmouse 10 5\nclick left\nwait 10\nmouse 79 24\npress right\nwait 20\nrelease right\nwait 10\n"
        "key Esc\n",
        dir.path);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(ReadFile(dir.path / "MOUSE.TXT"), "1 80 40\n0 80 40\n2 632 192\n0 632 192\n");
}

TEST(Headless, AFailingCaptureStopsTheScriptAndNamesTheLine) {
    TempDir dir;
    MachinePtr m = NewMachine(dir.path);
    std::ofstream(dir.path / "blocker") << "a file where a directory should be";
    const HostResult result =
        RunScript(*m, KeyRecorder, "wait 10\nscreenshot blocker/x.png\nkey a\n", dir.path);
    EXPECT_NE(result.error.find("script line 2"), std::string::npos) << result.error;
    EXPECT_EQ(ReadFile(dir.path / "KEYS.TXT"), "leave\n");
}

void Forever(Machine& m, const std::vector<std::string>&) {
    for (;;) KeyPressed(m);
}

TEST(Headless, LauncherEndsAHungRunAtItsTimeLimit) {
    TempDir dir;
    std::vector<std::string> args = {"forever", "--headless", "--time-limit", "2000", "--dir", dir.path.string()};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    const ProgramInfo info{.name = "forever", .main = Forever, .per_user_dir = false};
    // Forever neither reads keys nor returns, so the host has to end it. 124 is also the code the
    // timeout command gives for a run cut short.
    EXPECT_EQ(LaunchProgram(static_cast<int>(argv.size()), argv.data(), info), 124);
}

void EndsSilently(Machine& m, const std::vector<std::string>&) { Halt(m, 0, "no pack: TN15.DAT is missing"); }

TEST(Headless, LauncherWritesTheReasonOfASilentEndAsOneLine) {
    TempDir dir;
    std::vector<std::string> args = {"tn15", "--headless", "--dir", dir.path.string()};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    testing::internal::CaptureStderr();
    const int code = LaunchProgram(static_cast<int>(argv.size()), argv.data(), {.name = "tn15", .main = EndsSilently});
    // The comparison is exact: program name, colon, reason, newline. Giving a reason does not
    // change the exit code, so the 0 passed to Halt comes back.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "tn15: no pack: TN15.DAT is missing\n");
    EXPECT_EQ(code, 0);
}

}  // namespace

namespace {

void OplWrite(Machine& m, uint8_t reg, uint8_t value) {
    OutPort(m, 0x388, reg);
    OutPort(m, 0x389, value);
}

// One note on channel 0 for half a second.
void OneNote(Machine& m, const std::vector<std::string>&) {
    OplWrite(m, 0x20, 0x01);
    OplWrite(m, 0x23, 0x01);
    OplWrite(m, 0x40, 0x10);
    OplWrite(m, 0x43, 0x00);
    OplWrite(m, 0x60, 0xF0);
    OplWrite(m, 0x63, 0xF0);
    OplWrite(m, 0x80, 0x77);
    OplWrite(m, 0x83, 0x77);
    OplWrite(m, 0xA0, 0x98);
    Delay(m, 100);
    // 31h holds the key-on bit 20h, block 4 and the high pitch bits 1. With 98h in A0 the pitch
    // number is 198h, or 408, which gives 408 * 49716 / 65536, about 310 Hz.
    OplWrite(m, 0xB0, 0x31);
    Delay(m, 500);
    // 11h clears just the key-on bit, so the pitch stays the same during the release.
    OplWrite(m, 0xB0, 0x11);
    Delay(m, 100);
}

TEST(Headless, OplLogAndWavTakeTheSameWrites) {
    TempDir dir;
    MachinePtr m = NewMachine(dir.path);
    HeadlessOptions options;
    options.opl_log_path = (dir.path / "opl.txt").string();
    options.wav_path = (dir.path / "note.wav").string();
    const HostResult result = RunHeadless(*m, OneNote, {}, options);
    EXPECT_EQ(result.error, "");

    std::istringstream log(ReadFile(dir.path / "opl.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    // Nine set-up writes, the key-on and the key-off make 11. The log may hold more, so the checks
    // below count back from its end.
    ASSERT_GE(lines.size(), 11u);
    // "time_us reg value time_ns"
    const std::string& last = lines.back();
    EXPECT_NE(last.find(" B0 11 "), std::string::npos) << last;
    EXPECT_NE(lines[lines.size() - 2].find(" B0 31 "), std::string::npos) << lines[lines.size() - 2];
    std::istringstream again(ReadFile(dir.path / "opl.txt"));
    std::vector<OplRegWrite> writes;
    std::string error;
    ASSERT_TRUE(ReadOplLog(again, writes, error)) << error;
    ASSERT_EQ(writes.size(), lines.size());
    // The key-on comes 100 ms after the set-up, the key-off 500 ms after it.
    EXPECT_NEAR(static_cast<double>(writes.back().time_ns - writes[writes.size() - 2].time_ns), 500e6, 10e3);

    const std::string wav = ReadFile(dir.path / "note.wav");
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 4), "WAVE");
    // About 0.7 s of 16-bit mono at 49,716 Hz, and not all of it silent.
    std::vector<int16_t> samples((wav.size() - 44) / 2);
    std::memcpy(samples.data(), wav.data() + 44, samples.size() * 2);
    EXPECT_NEAR(static_cast<double>(samples.size()) / 49716, 0.7, 0.05);
    EXPECT_GT(*std::max_element(samples.begin(), samples.end()), 1000);
    // The log replays to the very samples of the recording.
    OplSynthPtr synth = CreateOplSynth();
    std::vector<int16_t> replayed;
    // The replay length is the WAV's sample count turned into nanoseconds. Multiplying before
    // dividing keeps the precision, and some 34,800 samples times a billion fit well within 64
    // bits.
    OplSynthRenderWrites(*synth, writes, samples.size() * 1'000'000'000ull / 49716, replayed);
    EXPECT_TRUE(replayed == samples);
}

}  // namespace

namespace {

// The bell's way of using the speaker: silence, a tone of 1 kHz for 200 ms, silence.
void SpeakerBeep(Machine& m, const std::vector<std::string>&) {
    Delay(m, 100);
    Sound(m, 1000);
    Delay(m, 200);
    NoSound(m);
    Delay(m, 100);
}

TEST(Headless, WavHasTheSpeakerToneWhereTheProgramMadeItWithOrWithoutAnAdlib) {
    for (const bool adlib : {true, false}) {
        TempDir dir;
        MachinePtr m = NewMachine(dir.path, adlib ? "" : "no-adlib");
        HeadlessOptions options;
        options.wav_path = (dir.path / "beep.wav").string();
        ASSERT_EQ(RunHeadless(*m, SpeakerBeep, {}, options).error, "");

        const std::string wav = ReadFile(dir.path / "beep.wav");
        ASSERT_GT(wav.size(), 44u);
        std::vector<int16_t> samples((wav.size() - 44) / 2);
        std::memcpy(samples.data(), wav.data() + 44, samples.size() * 2);
        ASSERT_NEAR(static_cast<double>(samples.size()) / 49716, 0.4, 0.02) << adlib;
        // Sign changes per window of 10 ms: none in the silences, 20 for 1 kHz.
        const auto crossings = [&samples](double from_s, double to_s) {
            int n = 0;
            // The loop starts one sample late because each step looks back at the one before. Zero
            // counts as not positive, so flat silence gives no crossing.
            for (auto i = static_cast<size_t>(from_s * 49716) + 1; i < static_cast<size_t>(to_s * 49716); ++i) {
                n += (samples[i] > 0) != (samples[i - 1] > 0);
            }
            return n;
        };
        // The windows keep 5 ms away from the edges at 100 and 300 ms, so a small shift in time
        // does no harm.
        EXPECT_EQ(crossings(0.0, 0.095), 0) << adlib;
        // A 1 kHz tone changes sign 2000 times a second, so 190 ms give 380; the margin of 2
        // allows for crossings at the ends of the window.
        EXPECT_NEAR(crossings(0.105, 0.295), 380, 2) << adlib;
        EXPECT_EQ(crossings(0.305, 0.39), 0) << adlib;
        const auto loudest = *std::max_element(samples.begin(), samples.end());
        EXPECT_GT(loudest, 4000) << adlib;
    }
}

}  // namespace
