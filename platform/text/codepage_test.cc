#include "platform/text/codepage.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(CodepageTest, LiteralsAreCp866) {
  EXPECT_EQ("Расчет за январь."_cp866,
            "\x90\xA0\xE1\xE7\xA5\xE2 \xA7\xA0 \xEF\xAD\xA2\xA0\xE0\xEC.");
  EXPECT_EQ("Сс.м`="_cp866, "\x91\xE1.\xAC`=");
  EXPECT_EQ("Ёё"_cp866, "\xF0\xF1");
  EXPECT_EQ("Sкр"_cp866, "S\xAA\xE0");
}

TEST(CodepageTest, RoundTripOfEveryCode) {
  std::string all;
  for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
  EXPECT_EQ(Utf8ToCp866(Cp866ToUtf8(all)), all);
}

TEST(CodepageTest, EachCodeIsItsCharacterInUtf8) {
  std::string all, expected;
  for (int c = 0; c < 256; ++c) {
    all.push_back(static_cast<char>(c));
    AppendUtf8(expected, Cp866CodePoint(static_cast<unsigned char>(c)));
  }
  EXPECT_EQ(Cp866ToUtf8(all), expected);
  EXPECT_EQ(Cp866ToUtf8("Ёж ─┼"_cp866), "Ёж ─┼");
  EXPECT_EQ(Cp866ToUtf8(""), "");
}

// The conversion one code point at a time, as the fast one must come out.
std::string Utf8ByCodePoint(std::string_view cp866) {
  std::string out;
  for (char c : cp866) AppendUtf8(out, Cp866CodePoint(static_cast<unsigned char>(c)));
  return out;
}

TEST(CodepageTest, AsciiRunsAndPiecesConvertAsOneCodeAtATime) {
  const std::string ascii8 = "abcdefgh";
  const std::string long_ascii(1000, 'x');
  std::string long_mixed;
  for (int i = 0; i < 700; ++i) long_mixed.push_back(static_cast<char>(i * 37));
  struct Case {
    std::string cp866;
    const char* why;
  } cases[] = {
      {"", "nothing"},
      {"a", "one ASCII byte"},
      {ascii8, "exactly one word of ASCII"},
      {ascii8 + "\x80", "a letter just after a word"},
      {"\x80" + ascii8, "a letter just before a word"},
      {"abc\xE0"
       "defgh",
       "a letter inside the word"},
      {"abcdefg\xFF", "the word's last byte high, three bytes of UTF-8"},
      {"\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F", "the highest ASCII code, a whole word"},
      {std::string("a\0b\0c\0d\0e", 9), "zero bytes are characters too"},
      {"\xB0\xB1\xB2\xDB\xDC\xDD\xDE\xDF\xFC", "three-byte codes, the longest entries"},
      {std::string(255, '\x80') + "z", "a piece of letters, then ASCII across its end"},
      {std::string(256, 'q'), "exactly one piece of ASCII"},
      {std::string(257, '\xDB'), "one code past a piece, all three-byte"},
      {long_ascii, "several pieces of ASCII"},
      {long_mixed, "several pieces of every kind of code"},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp866ToUtf8(c.cp866), Utf8ByCodePoint(c.cp866)) << c.why;
  // Every place of a letter in runs of ASCII around a word's and a piece's edges.
  for (std::size_t size : {7u, 8u, 9u, 15u, 16u, 17u, 255u, 256u, 257u, 264u}) {
    for (std::size_t at = 0; at < size; ++at) {
      std::string text(size, 'a');
      text[at] = '\xAF';
      ASSERT_EQ(Cp866ToUtf8(text), Utf8ByCodePoint(text)) << size << " " << at;
    }
  }
}

TEST(CodepageTest, CharactersWithoutCodeBecomeQuestionMarks) {
  EXPECT_EQ(Utf8ToCp866("a\u00e9b\u4e2d"), "a?b?");
}

TEST(CodepageTest, EachIllFormedSequenceIsOneReplacement) {
  struct Case {
    const char* utf8;
    const char* cp866;
  } cases[] = {
      {"\xff", "?"},                     // never a UTF-8 byte
      {"\x80x", "?x"},                   // a continuation byte without a lead
      {"\xC0\xB0", "?"},                 // overlong "0": must not pass as a digit
      {"\xC1\xA9", "?"},                 // overlong "i": must not answer the browser question
      {"\xE0\x80\xB1", "?"},             // overlong "1" in three bytes
      {"\xF0\x80\x80\xB1", "?"},         // and in four
      {"\xED\xA0\x80", "?"},             // a surrogate
      {"\xF4\x90\x80\x80", "?"},         // past U+10FFFF
      {"\xD0\x31", "?1"},                // a lead cut short keeps the byte after it
      {"\xE2\x94", "?"},                 // cut by the end of the text
      {"\xD0\x90\xD1\x8F", "\x80\xEF"},  // well formed: "Ая"
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToCp866(c.utf8), c.cp866) << c.utf8;
}

}  // namespace
}  // namespace platform
