// If you want to put the programs in front of a new kind of screen, this is the place to start.
// It is the side of the machine that hosts and tests see: building a machine (CreateMachine),
// running a program on it (RunProgram), feeding it input (PushKey, SetHostMouse), taking frames
// (CaptureFrame, LatestFrame), the OPL2 register writes and the service call log. The smallest
// host, host/headless/headless.cpp, uses all of it; a new host adds its folder under host/ and
// one branch to the launcher (host/launcher.cpp).
// Input and frame calls are safe from another thread than the program's.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "machine/codepage.h"
#include "machine/machine.h"

struct MachineConfig {
    bool mouse = true;
    bool vesa = true;
    bool adlib = true;
    bool mono = false;
    uint32_t vram_kb = 1024;
    uint32_t gran_kb = 64;
    uint32_t heap_kb = 420;
    uint64_t disk_free_bytes = UINT64_MAX;  // room on the disk for what the program writes
    // The character set of the adapter's ROM font: the Hungarian one a Hungarian PC of the time
    // had loaded, or plain code page 437.
    CodePage adapter_font = CodePage::Cwi;
    // A created file reaches the disk before it replaces the old one; runs whose files are thrown
    // away (fuzzing) may skip the wait.
    bool flush_files = true;
    // Names the program may not create in this run (compared without case): its settings, when
    // another instance writes them in the same folder. Creating one fails as on a locked disk.
    std::vector<std::string> kept_names;
    bool virtual_clock = true;      // false: real time with idle sleeping
    std::string dir = ".";          // the program's current directory
    bool seed_set = false;
    uint32_t seed = 0;
    uint32_t time_limit_ms = 0;     // machine time after which the run is aborted (0 = none)
    bool log_calls = false;         // keep the service call log
    // Where the program's notes (HostNote) go at once, on the program's thread; without it they
    // wait in RunOutcome::notes until the run ends (a terminal host, whose screen they would spoil).
    std::function<void(const std::string&)> on_note;
};

// Parses a --machine list such as "no-mouse,vram=512,gran=4,disk=0". Returns false with a message.
bool ParseMachineVariants(const std::string& list, MachineConfig& config, std::string& error);

struct MachineDeleter {
    void operator()(Machine* m) const;
};
using MachinePtr = std::unique_ptr<Machine, MachineDeleter>;
MachinePtr CreateMachine(const MachineConfig& config);

// Running a program

using ProgramMain = void (*)(Machine& m, const std::vector<std::string>& args);
struct RunOutcome {
    int exit_code = 0;
    std::string reason;       // the line for standard error, empty when the program ended normally
    bool timed_out = false;   // the machine time limit was reached
    // The reader asked for this end: the program's own farewell (HaltAsAsked) or a leave request.
    bool reader_asked = false;
    // One line each for standard error: files the program wrote that could not be saved (the
    // old file, if any, stays as it was), and files that exist but could not be read (they are
    // left as they are: the program went on without them and does not write over them).
    std::vector<std::string> unsaved_files;
    // The program's notes that no on_note took, each once.
    std::vector<std::string> notes;
};
// Runs the program on the calling thread until it returns or halts.
RunOutcome RunProgram(Machine& m, ProgramMain program, const std::vector<std::string>& args);

// A copy of the machine between two runs (no file open), to start many runs from one prepared
// state: the fuzz targets start a program once and give each input the machine as it was.
struct MachineCheckpoint;
struct MachineCheckpointDeleter {
    void operator()(MachineCheckpoint* c) const;
};
using CheckpointPtr = std::unique_ptr<MachineCheckpoint, MachineCheckpointDeleter>;
CheckpointPtr SaveCheckpoint(Machine& m);
// Everything as saved, machine time included; input, host work and a leave request are dropped.
// The disk then takes `disk_free_bytes` more (as MachineConfig::disk_free_bytes).
void RestoreCheckpoint(Machine& m, const MachineCheckpoint& checkpoint,
                       uint64_t disk_free_bytes = UINT64_MAX);

// Asks the program to leave in order (window closed, signal, script `quit`).
void RequestLeave(Machine& m);

// Scheduled host work (headless scripts)

// Runs `work` on the program's thread at the first instruction boundary at or after machine time
// `at_us`. A pending entry is an event for the virtual clock, so idle polling jumps to it.
void ScheduleHostWork(Machine& m, uint64_t at_us, std::function<void(Machine&)> work);
uint64_t MachineTimeUs(const Machine& m);

// Input

// A BIOS keystroke: low byte the character (0 for extended keys), high byte the scan code.
void PushKey(Machine& m, uint16_t bios_code);
// Absolute pointer position in pixels of the displayed frame (text mode: 720x400, 9x16 cells).
void SetHostMouse(Machine& m, int x_px, int y_px);
void SetHostButtons(Machine& m, bool left, bool right);

// Frames

enum class FrameKind : uint8_t { Text, Graphics };
struct Frame {
    FrameKind kind = FrameKind::Text;
    uint8_t mode = 3;                 // BIOS mode, or 0x100/0x101 for VBE (low byte 0, see vbe_mode)
    uint16_t vbe_mode = 0;
    int width = 720, height = 400;    // the mode's own resolution
    std::vector<uint32_t> rgb;        // width x height, 0x00RRGGBB, DAC scaled to 8 bits
    std::array<uint8_t, 80 * 25> chars{};  // text mode: the shown page
    std::array<uint8_t, 80 * 25> attrs{};
    // Text mode, as latched: the hardware cursor while its shape shows it (whatever its blink
    // phase), the mouse driver's text cursor, and whether attribute bit 7 blinks.
    bool cursor_shown = false;
    uint8_t cursor_row = 0, cursor_column = 0;
    bool mouse_cursor_shown = false;
    uint8_t mouse_row = 0, mouse_column = 0;
    bool blink_enabled = true;
    CodePage code_page = CodePage::Cwi;  // text mode: the character set of the adapter's ROM font
    uint64_t time_us = 0;
    uint64_t number = 0;              // retrace count
    uint64_t feed_serial = 0;         // from LatestFrame: the feed's count of frames that looked different
};
// The frame as the monitor shows it now (display start, DAC, memory, cursor, blink phase and the
// mouse driver's text cursor as latched at the last retrace).
Frame CaptureFrame(Machine& m);
// Window hosts: ask the machine to copy a frame at every retrace; LatestFrame gives the newest.
// `on_change`, when given, runs on the program's thread each time a frame that looks different
// has been taken, so a host can sleep until there is something to show; it must be quick and
// must not call the machine. In real time a program that goes idle hands over its screen at
// once (what it changed since the retrace shows without waiting for the next one) and is not
// woken for the retraces while nothing blinks.
void SetFrameFeed(Machine& m, bool on, std::function<void()> on_change = {});
// A frame whose feed_serial is above `newer_than` (the feed_serial of the frame the host has, 0
// for none); false when there is none.
bool LatestFrame(Machine& m, Frame& out, uint64_t newer_than);
// Wakes whoever waits for a frame or input (hosts use it when they shut down).
void WakeMachine(Machine& m);

// Audio

struct OplRegWrite {
    uint64_t time_us;  // machine time; inside a timer interrupt, the tick's due time plus the
                       // machine time its handler has spent
    uint64_t time_ns;  // the same in nanoseconds, exact to the sample
    uint8_t reg;
    uint8_t value;
};
// Takes the OPL register writes made since the last call (thread-safe).
void DrainOplWrites(Machine& m, std::vector<OplRegWrite>& out);
bool HasAdlib(const Machine& m);
// The PC speaker (the text edition's bell): each change of its tone, with its time.
struct SpeakerChange {
    uint64_t time_ns;  // machine time
    uint16_t hz;       // the new tone, 0 for silence
};
// Takes the speaker's changes made since the last call (thread-safe).
void DrainSpeakerChanges(Machine& m, std::vector<SpeakerChange>& out);

// Service call log (tests)

struct ServiceCall {
    uint64_t time_us;
    std::string service;  // "int10/4F05", "out/3C8", "int33/14", "dos/open", ...
    uint32_t a = 0, b = 0, c = 0;
};
const std::vector<ServiceCall>& CallLog(const Machine& m);
void ClearCallLog(Machine& m);

// Inspection (tests and hosts)

std::span<const uint8_t> VideoMemory(const Machine& m);  // all of the video memory
std::array<uint8_t, 768> DacPalette(const Machine& m);   // 6-bit components
uint16_t CurrentVideoMode(const Machine& m);             // 3, 13h, 100h, 101h
uint32_t BankSwitchCount(const Machine& m);
uint32_t TimerInterruptCount(const Machine& m);          // vector 8 deliveries
// The adapter's ROM font, 16 bytes a glyph: a host writes its own notices with it.
const std::array<uint8_t, 256 * 16>& AdapterRomFont(CodePage page);
