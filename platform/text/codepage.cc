/*
 * Converts text between UTF-8 and cp866 one character at a time, through Unicode code points; the
 * header's decoder and table do the lookups, and AppendUtf8 does the encoding for the way back.
 */
#include "platform/text/codepage.h"

namespace platform {

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    // U+0416 takes this branch: 0x416 >> 6 is 0x10, giving D0, and the low six bits 0x16 give 96.
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string Utf8ToCp866(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    std::size_t length = 0;
    const int code = Cp866Code(DecodeUtf8(utf8, pos, length));
    // An ill-formed sequence arrives as U+FFFD, which cp866 lacks, so it too becomes one "?".
    out.push_back(code < 0 ? '?' : static_cast<char>(code));
    pos += length;
  }
  return out;
}

std::string Cp866ToUtf8(std::string_view cp866) {
  std::string out;
  out.reserve(cp866.size() * 2);
  for (char c : cp866) AppendUtf8(out, Cp866CodePoint(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace platform
