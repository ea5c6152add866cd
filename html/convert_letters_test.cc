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

}  // namespace
}  // namespace html
