#include "html/convert_letters.h"

#include <algorithm>
#include <array>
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

// Whether none of eight bytes has its high bit set: every letter of the table is a byte from 0x80
// on, and the texts converted are mostly digits and signs.
bool AllBelow0x80(const char* eight) {
  std::uint64_t word;
  std::memcpy(&word, eight, sizeof word);
  return (word & 0x8080808080808080u) == 0;
}

}  // namespace

void ConvertLettersInPlace(std::string& text) {
  const std::array<char, 256>& table = LetterTable();
  const auto convert = [&](char& c) { c = table[static_cast<unsigned char>(c)]; };
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8)
    if (!AllBelow0x80(&text[i])) std::for_each(&text[i], &text[i] + 8, convert);
  std::for_each(text.begin() + static_cast<std::ptrdiff_t>(i), text.end(), convert);
}

std::string ConvertLetters(std::string_view text) {
  std::string converted(text);
  ConvertLettersInPlace(converted);
  return converted;
}

}  // namespace html
