// The console when input or output is not a terminal: plain UTF-8 text, no screen.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "platform/console/console.h"
#include "platform/console/input_reader.h"
#include "platform/console/terminal.h"

namespace platform {

class StreamConsole : public Console {
 public:
  StreamConsole(Handle in, Handle out, Handle err);
  void ClearWindow() override {}
  void Write(std::string_view text) override;
  void WriteLine(std::string_view text) override;
  // The first character of the next line (a multi-byte UTF-8 character is one key); the rest of
  // that line is dropped.
  int ReadKey() override;
  // Echoes the line read, so that a log of the run shows the figures after their prompts.
  bool ReadLine(std::string& line) override;
  void SetWindow(int, int, int, int) override {}
  void SetTextColor(int) override {}
  void PutCell(int, int, std::uint8_t, std::uint8_t) override {}
  void WriteErrorLine(std::string_view text) override;
  // Keys from a terminal are a person's, whatever TERM says: a typo is asked again.
  bool TypedByHand() const override { return !echo_input_; }
  // Puts the keyboard's terminal back when a signal comes during the key read, and sends the
  // output held.
  void Restore() override;
  void Finish() override;

 private:
  void WriteUtf8(std::string_view utf8);
  bool SendHeld();  // with output_mutex_ held
  void SendBeforeWaiting();
  int ReadTerminalKey();
  InputReader in_;
  Handle out_;
  Handle err_;
  bool echo_input_;
  bool hold_output_;  // the figures come from a file: the output is sent in large pieces
  std::mutex output_mutex_;
  std::string held_;
  bool at_line_start_ = true;
  std::atomic<bool> reading_key_{false};
};

}  // namespace platform
