// The Russian letters of a text from cp866 to cp1251, by a fixed table of 64 letters.
#pragma once

#include <string>
#include <string_view>

namespace html {

// The 32 lower-case letters other than ё in the order of the ЙЦУКЕН keyboard, then the 32
// upper-case ones: in cp866, and the same letters in cp1251.
extern const std::string_view DosLetters;
extern const std::string_view WinLetters;

// The text with every character found in DosLetters replaced by its WinLetters entry; every
// other character unchanged. Convert a text once only: cp1251 а-п are cp866 р-я.
std::string ConvertLetters(std::string_view text);
void ConvertLettersInPlace(std::string& text);

}  // namespace html
