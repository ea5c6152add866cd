#include "html/convert_letters.h"

#include "platform/codepage.h"

namespace html {

const std::string_view DosLetters =
    "йцукенгшщзхъфывапролджэячсмитьбюЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮ"_cp866;
const std::string_view WinLetters =
    "\xE9\xF6\xF3\xEA\xE5\xED\xE3\xF8\xF9\xE7\xF5\xFA\xF4\xFB\xE2\xE0"
    "\xEF\xF0\xEE\xEB\xE4\xE6\xFD\xFF\xF7\xF1\xEC\xE8\xF2\xFC\xE1\xFE"
    "\xC9\xD6\xD3\xCA\xC5\xCD\xC3\xD8\xD9\xC7\xD5\xDA\xD4\xDB\xC2\xC0"
    "\xCF\xD0\xCE\xCB\xC4\xC6\xDD\xDF\xD7\xD1\xCC\xC8\xD2\xDC\xC1\xDE";

void ConvertLettersInPlace(std::string& text) {
  for (char& c : text) {
    const std::size_t k = DosLetters.find(c);
    if (k != std::string_view::npos) c = WinLetters[k];
  }
}

std::string ConvertLetters(std::string_view text) {
  std::string converted(text);
  ConvertLettersInPlace(converted);
  return converted;
}

}  // namespace html
