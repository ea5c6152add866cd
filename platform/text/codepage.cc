#include "platform/text/codepage.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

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

namespace {

// Each code's UTF-8 bytes, worked out once: at most three, as every character of cp866 is in the
// Basic Multilingual Plane, and their count after them, so that an entry is one four-byte move.
struct Utf8Of {
  char bytes[3];
  unsigned char size;
};
static_assert(sizeof(Utf8Of) == 4);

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

// The high bit of each of eight bytes: none is set in eight ASCII characters, which are their own
// UTF-8 and go across as one word.
constexpr std::uint64_t kHighBits = 0x8080808080808080;
constexpr std::size_t kWord = sizeof(std::uint64_t);

// Converts piece into out, which has room for four bytes a code (the last entry's move reaches one
// past its three); gives back the end of what was written.
char* ConvertPiece(std::string_view piece, char* out) {
  const std::array<Utf8Of, 256>& table = Utf8Table();
  const char* in = piece.data();
  const char* const end = in + piece.size();
  const auto one = [&](char c) {
    const Utf8Of& utf8 = table[static_cast<unsigned char>(c)];
    std::memcpy(out, &utf8, sizeof utf8);  // the whole entry: one move, not a loop
    out += utf8.size;
  };
  for (; end - in >= static_cast<std::ptrdiff_t>(kWord); in += kWord) {
    std::uint64_t word = 0;
    std::memcpy(&word, in, kWord);
    if ((word & kHighBits) == 0) {
      std::memcpy(out, &word, kWord);
      out += kWord;
      continue;
    }
    for (std::size_t i = 0; i < kWord; ++i) one(in[i]);
  }
  for (; in != end; ++in) one(*in);
  return out;
}

}  // namespace

std::string Cp866ToUtf8(std::string_view cp866) {
  // Converted on the stack a piece at a time and then copied once at its size: the string is
  // neither filled first for the worst case nor grown by the character, and a short text's UTF-8
  // stays within the string itself. Most texts are one piece, which makes the string.
  constexpr std::size_t kPiece = 256;
  char converted[kPiece * sizeof(Utf8Of)];
  std::string_view piece = cp866.substr(0, kPiece);
  std::string out(converted, ConvertPiece(piece, converted));
  for (cp866.remove_prefix(piece.size()); !cp866.empty(); cp866.remove_prefix(piece.size())) {
    piece = cp866.substr(0, kPiece);
    out.append(converted, ConvertPiece(piece, converted));
  }
  return out;
}

}  // namespace platform
