// Buffered reading of lines and keys from a stream, shared by both console forms.
#pragma once

#include <string>

#include "platform/process/streams.h"

namespace platform {

class InputReader {
 public:
  explicit InputReader(Handle in) : in_(in) {}
  // One byte, or -1 at the end of the input. A read error also ends the input.
  int Get();
  // A byte is waiting in the buffer or arrives within timeout_ms milliseconds.
  bool Ready(int timeout_ms);
  // Bytes up to the next LF (dropped, as is a CR before it); false when nothing is left. A line
  // of more than kLongestLine bytes is the error stop 106.
  bool GetLine(std::string& line);
  static constexpr std::size_t kLongestLine = 4096;
  Handle handle() const { return in_; }

 private:
  bool Fill();
  Handle in_;
  std::string buffer_;
  std::size_t pos_ = 0;
  bool ended_ = false;
};

}  // namespace platform

namespace platform {

// One key from a terminal in raw mode: a whole escape sequence or UTF-8 character is one key.
struct KeyPress {
  enum Kind { kCharacter, kEnter, kBackspace, kEscape, kTab, kOther, kEnded };
  Kind kind;
  int code;  // the cp866 code of a character ("?" when cp866 has none)
};

KeyPress ReadKeyPress(InputReader& in);

// The console's answer for a key: its cp866 code, kKeyWithoutCharacter or kInputEnded.
int KeyAnswer(const KeyPress& key);

// The key of the next line when the keyboard is a file: the line's first character (a multi-byte
// UTF-8 character is one key, an empty line is Enter); the rest of the line is dropped.
int ReadKeyFromLine(InputReader& in);

}  // namespace platform
