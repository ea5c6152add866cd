/*
 * Checks the conversions between UTF-8 and cp866, through the _cp866 literal and the two
 * functions, against fixed bytes and by a round trip.
 */
#include "platform/codepage.h"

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
  // Holds only if no two codes share a character, control codes and 0xFF included.
  EXPECT_EQ(Utf8ToCp866(Cp866ToUtf8(all)), all);
}

TEST(CodepageTest, CharactersWithoutCodeBecomeQuestionMarks) {
  EXPECT_EQ(Utf8ToCp866("a\u00e9b\u4e2d"), "a?b?");
  EXPECT_EQ(Utf8ToCp866("\xff"), "?");  // a broken sequence
}

}  // namespace
}  // namespace platform
