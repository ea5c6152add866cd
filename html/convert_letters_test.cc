#include "html/convert_letters.h"

#include <gtest/gtest.h>

namespace html {
namespace {

TEST(ConvertLettersTest, TablesAreTheStandardCorrespondence) {
  ASSERT_EQ(DosLetters.size(), 64u);
  ASSERT_EQ(WinLetters.size(), 64u);
  for (std::size_t k = 0; k < 64; ++k) {
    const unsigned dos = static_cast<unsigned char>(DosLetters[k]);
    const unsigned win = static_cast<unsigned char>(WinLetters[k]);
    const unsigned expected = dos < 0xA0 ? dos + 0x40 : dos < 0xB0 ? dos + 0x40 : dos + 0x10;
    EXPECT_EQ(win, expected) << "entry " << k + 1;
  }
}

TEST(ConvertLettersTest, Texts) {
  struct Case {
    std::string cp866, cp1251;
  };
  const Case cases[] = {
      {"", ""},
      {"\x90\xA0\xE1\xE7\xA5\xE2 \xA7\xA0 \xEF\xAD\xA2\xA0\xE0\xEC.",  // Расчет за январь.
       "\xD0\xE0\xF1\xF7\xE5\xF2 \xE7\xE0 \xFF\xED\xE2\xE0\xF0\xFC."},
      {"<img src=\"spol.bmp\" alt=\"\">\t09", "<img src=\"spol.bmp\" alt=\"\">\t09"},
      // ё, Ё and the pseudographics are not in the table.
      {"\xF1\xF0\xB0\xDF\xFF", "\xF1\xF0\xB0\xDF\xFF"},
  };
  for (const Case& c : cases) EXPECT_EQ(ConvertLetters(c.cp866), c.cp1251);
}

TEST(ConvertLettersTest, InPlaceFormAndDoubleConversion) {
  std::string a = "\xA0";  // а
  ConvertLettersInPlace(a);
  EXPECT_EQ(a, "\xE0");
  ConvertLettersInPlace(a);  // cp1251 а is cp866 р: a second pass is not harmless
  EXPECT_EQ(a, "\xF0");
}

// The conversion goes eight bytes at a time past plain ASCII: each byte value at each place of
// texts of every length up to three words and a part, among ASCII bytes, against a search of the
// table for that byte alone.
TEST(ConvertLettersTest, EveryByteAtEveryPlace) {
  const auto one_byte = [](char c) {
    const std::size_t k = DosLetters.find(c);
    return k == std::string_view::npos ? c : WinLetters[k];
  };
  for (std::size_t length = 1; length <= 27; ++length) {
    for (std::size_t place = 0; place < length; ++place) {
      for (int code = 0; code < 256; ++code) {
        std::string text(length, '7');
        text[place] = static_cast<char>(code);
        std::string expected = text;
        expected[place] = one_byte(text[place]);
        ConvertLettersInPlace(text);
        ASSERT_EQ(text, expected) << "length " << length << ", byte " << code << " at " << place;
      }
    }
  }
}

// Texts of letters alone, of every length up to three words and a part: every byte converted
// once, the last word's among them however much of it the words before took.
TEST(ConvertLettersTest, LettersThroughout) {
  for (std::size_t length = 1; length <= 27; ++length) {
    std::string text, expected;
    for (std::size_t i = 0; i < length; ++i) {
      text += DosLetters[(i * 7) % DosLetters.size()];
      expected += WinLetters[(i * 7) % WinLetters.size()];
    }
    ConvertLettersInPlace(text);
    EXPECT_EQ(text, expected) << "length " << length;
  }
}

}  // namespace
}  // namespace html
