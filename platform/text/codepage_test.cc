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
