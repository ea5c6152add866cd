#include "platform/text/codepage.h"

#include <array>
#include <cstring>

namespace platform {

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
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
    out.push_back(code < 0 ? '?' : static_cast<char>(code));
    pos += length;
  }
  return out;
}

namespace {

// Each code's UTF-8 bytes, worked out once: at most three, as every character of cp866 is in the
// Basic Multilingual Plane.
struct Utf8Of {
  char bytes[3];
  unsigned char size;
};

const std::array<Utf8Of, 256>& Utf8Table() {
  static const std::array<Utf8Of, 256> table = [] {
    std::array<Utf8Of, 256> t{};
    for (int c = 0; c < 256; ++c) {
      std::string bytes;
      AppendUtf8(bytes, Cp866CodePoint(static_cast<unsigned char>(c)));
      Utf8Of& entry = t[static_cast<std::size_t>(c)];
      entry.size = static_cast<unsigned char>(bytes.copy(entry.bytes, sizeof entry.bytes));
    }
    return t;
  }();
  return table;
}

}  // namespace

std::string Cp866ToUtf8(std::string_view cp866) {
  const std::array<Utf8Of, 256>& table = Utf8Table();
  std::string out(cp866.size() * 3, '\0');
  char* end = out.data();
  for (char c : cp866) {
    const Utf8Of& utf8 = table[static_cast<unsigned char>(c)];
    std::memcpy(end, utf8.bytes, sizeof utf8.bytes);  // the whole entry: one move, not a loop
    end += utf8.size;
  }
  out.resize(static_cast<std::size_t>(end - out.data()));
  return out;
}

}  // namespace platform
