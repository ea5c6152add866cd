#include "platform/console/input_reader.h"

#include <string>

#include "platform/process/error_stop.h"

namespace platform {

bool InputReader::Fill() {
  if (ended_) return false;
  char chunk[4096];
  const long n = ReadSome(in_, chunk, sizeof chunk);
  if (n <= 0) {
    ended_ = true;
    return false;
  }
  buffer_.erase(0, pos_);
  pos_ = 0;
  buffer_.append(chunk, static_cast<std::size_t>(n));
  return true;
}

int InputReader::Get() {
  if (pos_ == buffer_.size() && !Fill()) return -1;
  return static_cast<unsigned char>(buffer_[pos_++]);
}

bool InputReader::Ready(int timeout_ms) {
  if (pos_ < buffer_.size()) return true;
  if (ended_) return false;
  return WaitReadable(in_, timeout_ms);
}

bool InputReader::GetLine(std::string& line) {
  line.clear();
  int c = Get();
  if (c < 0) return false;
  while (c >= 0 && c != '\n') {
    // No answer is that long (a figure has at most 64 characters): a line past the bound is read
    // no further, so that a huge line or an endless device cannot fill the memory or hold the run.
    if (line.size() == kLongestLine)
      ErrorStop(kInvalidNumber,
                "the input (a line of more than " + std::to_string(kLongestLine) + " characters)");
    line.push_back(static_cast<char>(c));
    c = Get();
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

}  // namespace platform

#include "platform/console/console.h"
#include "platform/text/codepage.h"

namespace platform {
namespace {

// How long the rest of an escape sequence may take to arrive after its ESC.
constexpr int kEscapeSequenceWaitMs = 40;

bool IntroducesString(int c) {
  return c == ']' || c == 'P' || c == '_' || c == '^' || c == 'X';  // OSC, DCS, APC, PM, SOS
}

// A control string (a title set, a terminal's reply) runs to BEL or ST (ESC \). It comes from the
// terminal in one piece: a pause in it means it was typed (Alt and "]"), and the keys after the
// pause are the person's own.
void SkipControlString(InputReader& in) {
  while (in.Ready(kEscapeSequenceWaitMs)) {
    const int c = in.Get();
    if (c < 0 || c == '\a') return;
    if (c == 0x1B) {  // ST: ESC and "\"
      if (in.Ready(kEscapeSequenceWaitMs)) in.Get();
      return;
    }
  }
}

void SkipEscapeSequence(InputReader& in) {
  const int introducer = in.Get();
  if (IntroducesString(introducer)) {
    SkipControlString(in);
  } else if (introducer == '[') {  // CSI: parameters and intermediates, then one final byte
    for (int c = in.Get(); c >= 0; c = in.Get())
      if (c >= 0x40 && c <= 0x7E) return;
  } else if (introducer == 'O') {  // SS3: one byte
    in.Get();
  } else if (introducer >= 0x80) {  // Alt with a multi-byte character
    for (std::size_t n = Utf8SequenceLength(static_cast<unsigned char>(introducer)); n > 1; --n)
      in.Get();
  }
}

}  // namespace

KeyPress ReadKeyPress(InputReader& in) {
  const int c = in.Get();
  if (c < 0) return {KeyPress::kEnded, 0};
  if (c == '\r' || c == '\n') return {KeyPress::kEnter, '\r'};
  if (c == 0x7F || c == '\b') return {KeyPress::kBackspace, '\b'};
  if (c == '\t') return {KeyPress::kTab, '\t'};
  if (c == 0x1B) {
    if (!in.Ready(kEscapeSequenceWaitMs)) return {KeyPress::kEscape, 0x1B};
    SkipEscapeSequence(in);
    return {KeyPress::kOther, 0};
  }
  if (c < 0x20) return {KeyPress::kOther, c};
  if (c < 0x80) return {KeyPress::kCharacter, c};
  std::string bytes(1, static_cast<char>(c));
  for (std::size_t n = Utf8SequenceLength(static_cast<unsigned char>(c)); n > 1; --n) {
    const int next = in.Get();
    if (next < 0) break;
    bytes.push_back(static_cast<char>(next));
  }
  std::size_t length = 0;
  const int code = Cp866Code(DecodeUtf8(bytes, 0, length));
  return {KeyPress::kCharacter, code < 0 ? '?' : code};
}

int KeyAnswer(const KeyPress& key) {
  if (key.kind == KeyPress::kEnded) return kInputEnded;
  if (key.kind == KeyPress::kOther && key.code == 0) return kKeyWithoutCharacter;
  return key.code;
}

int ReadKeyFromLine(InputReader& in) {
  std::string line;
  if (!in.GetLine(line)) return kInputEnded;
  // The byte-order mark some editors put at the start of a UTF-8 file is no key.
  if (line.starts_with(kUtf8ByteOrderMark)) line.erase(0, kUtf8ByteOrderMark.size());
  if (line.empty()) return '\r';
  std::size_t length = 0;
  const int code = Cp866Code(DecodeUtf8(line, 0, length));
  return code < 0 ? kKeyWithoutCharacter : code;
}

}  // namespace platform
