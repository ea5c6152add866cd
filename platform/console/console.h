// The text console of 80x25 character cells with colour attributes. Texts are cp866.
//
// The free functions act on the console in use; the program picks one at start: the screen form
// (escape sequences on a POSIX terminal, the cell calls of a Windows console) or the stream form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;

// Colour 7, and the attribute a PC screen starts with: light grey on black.
inline constexpr int kLightGrey = 7;
inline constexpr std::uint8_t kLightGreyOnBlack = kLightGrey;

// ReadKey's answer for a key that yields no character (an arrow, a function key).
inline constexpr int kKeyWithoutCharacter = -1;
// ReadKey's answer when the input has ended.
inline constexpr int kInputEnded = -2;

class Console {
 public:
  virtual ~Console() = default;
  virtual void ClearWindow() = 0;
  virtual void Write(std::string_view text) = 0;
  virtual void WriteLine(std::string_view text) = 0;
  // The cp866 code of one key read without echo, or one of the two answers above.
  virtual int ReadKey() = 0;
  // One edited line, without its line end; false when the input has ended.
  virtual bool ReadLine(std::string& line) = 0;
  // Columns and rows counted from 1, both corners included.
  virtual void SetWindow(int left, int top, int right, int bottom) = 0;
  virtual void SetTextColor(int color) = 0;
  // One cell anywhere on the screen, leaving cursor, colour and window as they are.
  // Safe to call from the timer thread.
  virtual void PutCell(int row, int column, std::uint8_t code, std::uint8_t attribute) = 0;
  // The error stop's line; must not stop on failure.
  virtual void WriteErrorLine(std::string_view text) = 0;
  // Sends the cells put since the last call; the timer calls it after each tick.
  virtual void FlushCells() {}
  // Sends whatever output is still held, at the normal end; a failure is the error stop.
  virtual void Finish() {}
  // Whether cells put anywhere on the screen are seen: without a screen no timer need run.
  virtual bool ShowsCells() const { return false; }
  // Whether a person types the lines read (the screen, keys from the terminal).
  virtual bool TypedByHand() const { return false; }
  // Puts the terminal back as the program found it; safe to call twice.
  virtual void Restore() = 0;
  // Ctrl-Z: the terminal handed back to the shell; and taken again when the program continues.
  virtual void Suspend() {}
  virtual void Resume() {}
  // The terminal changed its size: the whole screen is drawn again, as much of it as fits.
  virtual void Resize() {}
};

// Makes console the one in use (the caller keeps it alive); nullptr restores the default.
void UseConsole(Console* console);
Console& CurrentConsole();

void ClearWindow();
void Write(std::string_view text);
void WriteLine(std::string_view text);
int ReadKey();
bool ReadLine(std::string& line);
void SetWindow(int left, int top, int right, int bottom);
void SetTextColor(int color);
void PutCell(int row, int column, std::uint8_t code, std::uint8_t attribute);
void WriteErrorLine(std::string_view text);
void FlushCells();
bool TypedByHand();
void RestoreConsole();
void FinishConsole();
// A line of UTF-8 for standard output at the normal end, on a line of its own after the farewell
// and after the console is put back: where the page is, as the system writes paths.
void SetClosingLine(std::string line);
const std::string& ClosingLine();
// The closing line, when there is one, written by a stop that ends the run after its outputs
// stand: best effort, as the stop has nowhere to tell a failure.
void WriteClosingLineOnStop();
// A file to open with the desktop's opener at the normal end, after the closing line (--open).
void SetFileToOpen(std::string path);
void SuspendConsole();
void ResumeConsole();
void ResizeConsole();

// The normal end: the output still held sent (a failure is the error stop), the console put back,
// the closing line and, in a window of the program's own, a wait for a key; then the process
// ends with status.
[[noreturn]] void EndProcess(int status);

// Picks the console for standard input and output: the screen form when the output can be drawn on
// (a terminal that takes escape sequences on POSIX, any console on Windows) and shows at least
// 80x25, the stream form otherwise.
void ChooseConsole();

}  // namespace platform
