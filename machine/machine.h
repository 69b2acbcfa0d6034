// The emulated PC: the only way the programs reach hardware, BIOS, DOS and the mouse driver.
//
// Every call below is an instruction boundary: before doing its work the machine delivers what
// has become due (timer interrupt on vector 8, the mouse driver's event handler, host input).
// Nothing is delivered while interrupts are disabled or while a handler runs.
//
// Programs see only this header. Hosts and tests also use machine/host_api.h.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct Machine;

// Program end

// Ends the program with the given exit code (unwinds the program's thread). `reason` is empty
// when the program ends as it means to; otherwise it is the one line the host writes to
// standard error (the program's own screen stays as it is).
[[noreturn]] void Halt(Machine& m, int exit_code, std::string_view reason = {});
// Ends the program as Halt does, on the reader's own request (the key that ends a farewell
// screen): the reader has seen the last screen, so a window closes at once instead of keeping it.
[[noreturn]] void HaltAsAsked(Machine& m, int exit_code);

// Passes the host one line for standard error while the program goes on (a picture of a kind
// the viewer cannot show, say); a line already passed on is not passed again.
void HostNote(Machine& m, std::string_view line);

// True once the host has asked the program to leave in order (window closed, SIGTERM, script
// `quit`). The first machine call after the request throws LeaveRequested; the program's top
// level catches it, saves what it saves on its normal way out, and returns. Later calls work.
struct LeaveRequested {};
bool LeavePending(const Machine& m);

// Interrupts

// An interrupt service routine: runs to completion between two machine calls of the main
// program, with interrupts disabled.
using InterruptHandler = void (*)(void* context);
struct InterruptVector {
    InterruptHandler handler = nullptr;
    void* context = nullptr;
};

void DisableInterrupts(Machine& m);  // CLI
void EnableInterrupts(Machine& m);   // STI
InterruptVector GetIntVec(Machine& m, uint8_t vector);
void SetIntVec(Machine& m, uint8_t vector, InterruptVector isr);
// Calls a vector's handler as an interrupt would (used to chain to the previous handler).
void CallInterruptVector(Machine& m, InterruptVector isr);

// I/O ports
// 20h PIC (write 20h = end of interrupt), 40h/43h PIT channel 0, 388h/389h OPL2,
// 3C7h/3C8h/3C9h DAC, 3DAh input status 1 (bit 3 vertical retrace, 70 Hz).

void OutPort(Machine& m, uint16_t port, uint8_t value);
uint8_t InPort(Machine& m, uint16_t port);

// Memory

// The bytes a real-mode segment shows, as the program would address them:
//   A000h: the graphics window (mode 13h frame, or the selected 64 KB VBE bank), 65536 bytes;
//   B800h: colour text memory, 32768 bytes (empty on a `mono` machine);
//   B000h: monochrome text memory, 32768 bytes (only on a `mono` machine, else empty).
// The span stays valid until the next mode set or bank switch.
std::span<uint8_t> SegmentMemory(Machine& m, uint16_t segment);

// BIOS data area (segment 40h). Keyboard buffer head 1Ah, tail 1Ch, buffer 1Eh..3Dh,
// tick count 6Ch (32-bit), video mode 49h, columns 4Ah, cursor positions 50h, cursor shape 60h.
uint8_t PeekBda8(Machine& m, uint16_t offset);
uint16_t PeekBda16(Machine& m, uint16_t offset);
uint32_t PeekBda32(Machine& m, uint16_t offset);

// Video BIOS (int 10h)

void SetVideoMode(Machine& m, uint8_t mode);  // AH=00h: 3 (80x25 text) or 13h (320x200x256)
uint8_t GetVideoMode(Machine& m);              // AH=0Fh
void SetCursorShape(Machine& m, uint8_t start_line, uint8_t end_line);  // AH=01h (bit 5 of start hides)
void SetCursorPosition(Machine& m, uint8_t page, uint8_t row, uint8_t column);  // AH=02h
struct CursorInfo {
    uint8_t row = 0, column = 0, start_line = 0, end_line = 0;
};
CursorInfo GetCursor(Machine& m, uint8_t page);  // AH=03h
void SelectDisplayPage(Machine& m, uint8_t page);  // AH=05h
// AX=1110h: load `count` glyphs of `bytes_per_char` rows from `glyphs`, starting at character
// `first`, into character generator block `block`; the text screen is reprogrammed to that height.
void LoadUserFont(Machine& m, std::span<const uint8_t> glyphs, uint8_t bytes_per_char,
                  uint16_t count, uint16_t first, uint8_t block);
void LoadRomFont8x16(Machine& m, uint8_t block);  // AX=1114h: the adapter's own 8x16 font
void SetBlink(Machine& m, bool blink);             // AX=1003h: attribute bit 7 blinks or brightens

// VESA BIOS extension (int 10h, AH=4Fh)
// Each returns the VBE status word (004Fh = success).

uint16_t VbeGetControllerInfo(Machine& m, std::span<uint8_t, 256> block);       // 4F00h
uint16_t VbeGetModeInfo(Machine& m, uint16_t mode, std::span<uint8_t, 256> block);  // 4F01h
uint16_t VbeSetMode(Machine& m, uint16_t mode);                                  // 4F02h, bit 15 keeps memory
uint16_t VbeSetWindow(Machine& m, uint8_t window, uint16_t position);            // 4F05h BH=0
uint16_t VbeSetDisplayStart(Machine& m, uint16_t x, uint16_t y);                 // 4F07h BL=0

// Mouse driver (int 33h)

// The far event handler of function 14h: condition mask (bit 0 = position changed), button
// state, virtual coordinates.
using MouseEventHandler = void (*)(void* context, uint16_t mask, uint16_t buttons, uint16_t x,
                                   uint16_t y);
struct MouseRegs {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
    MouseEventHandler handler = nullptr;  // ES:DX of function 14h, in and out
    void* context = nullptr;
};
// Functions 00h reset (AX=FFFFh when present, BX buttons), 01h show / 02h hide the driver's
// text cursor, 03h buttons and position, 04h set position, 07h/08h ranges, 0Fh mickey ratio,
// 14h exchange event handler. Without a mouse nothing answers (AX stays 0 after 00h).
void MouseCall(Machine& m, MouseRegs& regs);

// Keyboard

bool KeyPressed(Machine& m);  // a keystroke waits in the BIOS buffer
// The next character; for an extended key 0 first and the scan code on the next call.
// Waits (idle) when nothing is there.
uint8_t ReadKey(Machine& m);

// Console (text output of the run time library)
// Writes go to the active text page at the cursor with the current colour, scrolling at the end.

void ClrScr(Machine& m);
void TextColor(Machine& m, uint8_t colour);       // 0..15, +128 blink
void TextBackground(Machine& m, uint8_t colour);  // 0..7
void ConsoleWrite(Machine& m, std::string_view bytes);  // CWI bytes; 7 rings the bell
void ConsoleWriteLn(Machine& m, std::string_view bytes = {});
void GotoXY(Machine& m, uint8_t x, uint8_t y);  // 1-based, as the run time library counts
uint8_t WhereX(Machine& m);
uint8_t WhereY(Machine& m);
void SetCheckBreak(Machine& m, bool on);
void Sound(Machine& m, uint16_t hz);  // PC speaker on (the bell of the text edition)
void NoSound(Machine& m);
void Delay(Machine& m, uint32_t delay_ms);  // machine time passes; interrupts are delivered

// DOS files
// Names only, in the program's directory; a name holding '/', '\\', ':' or ".." is refused like
// a missing file. A created file replaces the old one only when it is closed.

using DosHandle = int16_t;  // negative = error
enum class DosOpenMode : uint8_t { Read, Write, ReadWrite };
DosHandle DosOpen(Machine& m, std::string_view name, DosOpenMode mode = DosOpenMode::Read);
// The current directory, as function 47h gives it: the folder the program's names are in.
std::string DosCurrentDirectory(Machine& m);
DosHandle DosCreate(Machine& m, std::string_view name);
int32_t DosRead(Machine& m, DosHandle h, std::span<uint8_t> buffer);  // bytes read, -1 on error
int32_t DosWrite(Machine& m, DosHandle h, std::span<const uint8_t> bytes);
int32_t DosSeek(Machine& m, DosHandle h, int32_t offset);  // from the start; new position or -1
int32_t DosFileSize(Machine& m, DosHandle h);
bool DosClose(Machine& m, DosHandle h);

// Heap
// A DOS-like heap of the machine's configured size. Blocks are real bytes inside it.

void* HeapAlloc(Machine& m, uint32_t size_bytes);  // nullptr when no block is large enough
void HeapFree(Machine& m, void* block, uint32_t size_bytes);
uint32_t HeapMaxAvail(const Machine& m);  // largest free block
uint32_t HeapMemAvail(const Machine& m);  // all free bytes

// Run time library odds and ends

void Randomize(Machine& m);                 // seeds from the clock (or the host's --seed)
uint16_t Random(Machine& m, uint16_t range);  // 0 .. range-1, the run time library's generator
uint32_t MachineTimeMs(const Machine& m);   // for tests and timing; programs use the BIOS count
