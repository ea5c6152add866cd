#include "html/convert_letters.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/text/codepage.h"

namespace html {

const std::string_view DosLetters =
    "йцукенгшщзхъфывапролджэячсмитьбюЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮ"_cp866;
const std::string_view WinLetters =
    "\xE9\xF6\xF3\xEA\xE5\xED\xE3\xF8\xF9\xE7\xF5\xFA\xF4\xFB\xE2\xE0"
    "\xEF\xF0\xEE\xEB\xE4\xE6\xFD\xFF\xF7\xF1\xEC\xE8\xF2\xFC\xE1\xFE"
    "\xC9\xD6\xD3\xCA\xC5\xCD\xC3\xD8\xD9\xC7\xD5\xDA\xD4\xDB\xC2\xC0"
    "\xCF\xD0\xCE\xCB\xC4\xC6\xDD\xDF\xD7\xD1\xCC\xC8\xD2\xDC\xC1\xDE";

namespace {

// Each code's result of the search through the 64 entries, worked out once: the first entry
// equal to the code, or the code itself when none is.
const std::array<char, 256>& LetterTable() {
  static const std::array<char, 256> table = [] {
    std::array<char, 256> t{};
    for (int c = 0; c < 256; ++c) {
      const std::size_t k = DosLetters.find(static_cast<char>(c));
      t[static_cast<std::size_t>(c)] =
          k == std::string_view::npos ? static_cast<char>(c) : WinLetters[k];
    }
    return t;
  }();
  return table;
}

// The top bits of the bytes of eight, read as a little-endian word: every letter of the table is a
// byte from 0x80 on, and the table leaves every other byte as it is.
std::uint64_t HighBits(const char* eight) {
  static_assert(std::endian::native == std::endian::little);
  std::uint64_t word;
  std::memcpy(&word, eight, sizeof word);
  return word & 0x8080808080808080u;
}

// The bytes of the eight at eight whose top bits are given, each through the table.
void ConvertHighBytes(char* eight, std::uint64_t high, const std::array<char, 256>& table) {
  for (; high != 0; high &= high - 1) {
    char& c = eight[std::countr_zero(high) / 8];
    c = table[static_cast<unsigned char>(c)];
  }
}

}  // namespace

void ConvertLettersInPlace(std::string& text) {
  const std::array<char, 256>& table = LetterTable();
  char* const s = text.data();
  const std::size_t size = text.size();
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) ConvertHighBytes(s + i, HighBits(s + i), table);
  if (i == size) return;
  if (size < 8) {
    for (; i < size; ++i) s[i] = table[static_cast<unsigned char>(s[i])];
    return;
  }
  // The last eight bytes, less the first of them, which the words before have converted already.
  const std::size_t last = size - 8;
  ConvertHighBytes(s + last, HighBits(s + last) & (~std::uint64_t{0} << (8 * (i - last))), table);
}

std::string ConvertLetters(std::string_view text) {
  std::string converted(text);
  ConvertLettersInPlace(converted);
  return converted;
}

}  // namespace html
