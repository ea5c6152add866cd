#include "platform/console/console.h"

#include <atomic>
#include <cstdlib>

#include "platform/console/stream_console.h"
#include "platform/console/terminal.h"
#include "platform/process/desktop.h"
#include "platform/process/error_stop.h"

namespace platform {
namespace {

StreamConsole& DefaultConsole() {
  static StreamConsole console(StandardInput(), StandardOutput(), StandardError());
  return console;
}

std::atomic<Console*> current{nullptr};
std::string closing_line;
std::string file_to_open;

// An opener that is missing or fails: one line, with the page's path to open by hand.
void OpenPage(const std::string& page) {
  if (!OpenWithDesktop(page))
    WriteAll(StandardError(),
             "ekonomik: не удалось открыть страницу, откройте ее сами: " + page + "\n");
}

// A window of the program's own closes with it: after an error stop it waits for a key, so that
// the error line can be read.
void RestoreAndWait() {
  RestoreConsole();
  WaitIfOwnWindow(false);
}

}  // namespace

void UseConsole(Console* console) {
  current.store(console);
  SetStopConsole({WriteErrorLine, RestoreConsole, RestoreAndWait});
}

Console& CurrentConsole() {
  Console* console = current.load();
  return console ? *console : DefaultConsole();
}

void ClearWindow() { CurrentConsole().ClearWindow(); }
void Write(std::string_view text) { CurrentConsole().Write(text); }
void WriteLine(std::string_view text) { CurrentConsole().WriteLine(text); }
int ReadKey() { return CurrentConsole().ReadKey(); }
bool ReadLine(std::string& line) { return CurrentConsole().ReadLine(line); }
void SetWindow(int left, int top, int right, int bottom) {
  CurrentConsole().SetWindow(left, top, right, bottom);
}
void SetTextColor(int color) { CurrentConsole().SetTextColor(color); }
void PutCell(int row, int column, std::uint8_t code, std::uint8_t attribute) {
  CurrentConsole().PutCell(row, column, code, attribute);
}
void WriteErrorLine(std::string_view text) { CurrentConsole().WriteErrorLine(text); }
void FlushCells() { CurrentConsole().FlushCells(); }
bool TypedByHand() { return CurrentConsole().TypedByHand(); }
void RestoreConsole() { CurrentConsole().Restore(); }
void FinishConsole() { CurrentConsole().Finish(); }
void SetClosingLine(std::string line) { closing_line = std::move(line); }
const std::string& ClosingLine() { return closing_line; }
void WriteClosingLineOnStop() {
  if (!closing_line.empty()) WriteAll(StandardOutput(), "\n" + closing_line + "\n");
}
void SuspendConsole() { CurrentConsole().Suspend(); }
void ResumeConsole() {
  // Continued in the background (bg): the terminal stays the shell's until a later continue.
  if (InForeground(StandardOutput())) CurrentConsole().Resume();
}
void ResizeConsole() { CurrentConsole().Resize(); }

void SetFileToOpen(std::string path) { file_to_open = std::move(path); }

void EndProcess(int status) {
  FinishConsole();  // a farewell that cannot be written is a failure like any other
  CheckForSignals();
  if (!ClaimNormalEnd()) WaitForStop();  // a signal is ending the run; it finishes the job
  RestoreConsole();
  if (!closing_line.empty() && !WriteAll(StandardOutput(), "\n" + closing_line + "\n")) {
    WriteAll(StandardError(), "Runtime error 101 at console output.\n");
    std::_Exit(kDiskWriteError);
  }
  // The run's work is done and in place: an opener that cannot start is told, not a failure.
  if (!file_to_open.empty()) OpenPage(file_to_open);
  // A window of the program's own offers the page before it closes, unless it is open already.
  if (WaitIfOwnWindow(file_to_open.empty() && !closing_line.empty())) OpenPage(closing_line);
  std::_Exit(status);
}

void ChooseConsole() {
  const Handle in = StandardInput(), out = StandardOutput();
  if (CanDrawOn(out)) {
    int columns = 0, rows = 0;
    if (TerminalSize(out, columns, rows) && columns >= kScreenColumns && rows >= kScreenRows) {
      if (Console* screen = StartScreenConsole(in, out)) {
        UseConsole(screen);
        return;
      }
    } else {
      WriteAll(StandardError(),
               "ekonomik: терминал меньше 80x25, работаю в простом текстовом виде.\n");
    }
  }
  UseConsole(nullptr);
}

}  // namespace platform
