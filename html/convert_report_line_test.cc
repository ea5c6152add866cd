#include "html/convert_report_line.h"

#include <gtest/gtest.h>

#include "html/convert_letters.h"
#include "platform/text/codepage.h"

namespace html {
namespace {

std::string Cp866(std::string_view utf8) { return platform::Utf8ToCp866(utf8); }
std::string Cp1251(std::string_view utf8) { return ConvertLetters(Cp866(utf8)); }

// A formula line laid out for the page: the formula number's "(" in column width - 6.
std::string Padded(std::string_view formula, std::string_view number, int width) {
  const std::string text = Cp866(formula);
  return ConvertLetters(text +
                        std::string(static_cast<std::size_t>(width - 7) - text.size(), ' ')) +
         std::string(number);
}

struct LineCase {
  const char* report;   // UTF-8 for readability; converted to cp866
  const char* formula;  // the page line before its padding; nullptr: no page line
  const char* number;   // the formula number; nullptr: a line without one
};

TEST(ConvertReportLineTest, WorkedExamplesAndEdgeCases) {
  const LineCase cases[] = {
      {"Пр.н.=2000.000*0.250=500.000\t(4.1)", "Пр.н.=2000,0*0,25=500,0", "(4.1)"},
      {"ЗПпр=500.000*(1+-0.420)=290.000\t(4.5)", "ЗПпр=500,0*(1-0,42)=290,0", "(4.5)"},
      {"Сцех=973.750+512.500+2000.000+290.000+815.240+0.000+100.000+3435.000=8126.490\t(I)",
       "Сцех=973,75+512,5+2000,0+290,0+815,24+100,0+3435,0=8126,49", "(I)"},
      // The expression equals the result once the zero term is gone.
      {"ФЗП=2000.000+0.000=2000.000\t(4.6)", "ФЗП=2000,0", "(4.6)"},
      // Six-character numbers already stand in their column.
      {"Рвн.пр=4530.123*0.200=906.025\t(11.1)", "Рвн.пр=4530,123*0,2=906,025", "(11.1)"},
      {"Спр=1.000+2.000+3.000=6.000\t(II)", "Спр=1,0+2,0+3,0=6,0", "(II)"},
      {"Зпосн=2000.000", "Зпосн=2000,0", nullptr},
      {"Зпосн=1000.000", "Зпосн=1000,0", nullptr},
      // Zero values vanish; a zero after "*" or "-" stays and is trimmed.
      {"Рп.о.пр=0.000", "Рп.о.пр=", nullptr},
      {"Рцех=1250.000*0.000=0.000\t(8.1)", "Рцех=1250,0*0,0=", "(8.1)"},
      {"Фср.год=10000.000+0.000-0.000=10000.000\t(7.1)", "Фср.год=10000,0-0,0=10000,0", "(7.1)"},
      {"Рбр=-0.000", "Рбр=-0,0", nullptr},
      // The first sign rule ends at once on "+-%": a later "+-" in that line stays.
      {"+-%=|3.600-5.000|=1.400%\t(4.2)", "+-%=|3,6-5,0|=1,4%", "(4.2)"},
      {"+-%=|3.600-3.600|=0.000%+-1.000\t(4.2)", "+-%=|3,6-3,6|=%+-1,0", "(4.2)"},
      // A one-digit number at the start of the right side keeps its first decimal.
      {"Спок=5.000*(1+0.025)=5.125\t(2.1)", "Спок=5,0*(1+0,025)=5,125", "(2.1)"},
      {"Rпроиз=1.000/(2.000)=12.30%\t(VI)", "Rпроиз=1,0/(2,0)=12,3%", "(VI)"},
      {"|=100.000*22%=22.000\t(12.2)", "|=100,0*22%=22,0", "(12.2)"},
      {"", nullptr, nullptr},
      {"no equals sign", nullptr, nullptr},
  };
  for (int width : {95, 75}) {
    for (const LineCase& c : cases) {
      SCOPED_TRACE(std::string(c.report) + ", width " + std::to_string(width));
      const std::optional<std::string> page = ConvertReportLine(Cp866(c.report), width);
      if (!c.formula) {
        EXPECT_FALSE(page.has_value());
        continue;
      }
      ASSERT_TRUE(page.has_value());
      if (c.number) {
        EXPECT_EQ(*page, Padded(c.formula, c.number, width));
        EXPECT_EQ(page->rfind('('), static_cast<std::size_t>(width - 7));
      } else {
        EXPECT_EQ(*page, Cp1251(c.formula));
      }
    }
  }
}

// Zero values and trailing zeros, each found from a rarer character back to its "0": a zero value
// only whole and where it stands alone, the trailing zeros before whichever character follows
// the number, never on the left side or before the line's first character.
TEST(ConvertReportLineTest, ZeroValuesAndTrailingZeros) {
  const struct {
    const char* report;
    const char* page;
  } cases[] = {
      // The "0=" of the left side stays; two zeros go before "/", two at the line's end.
      {"a0=1.500/2.000", "a0=1,5/2,0"},
      // A zero that is no decimal stays before "*"; the one after the comma goes before "%".
      {"x=100*2.50%", "x=100*2,5%"},
      // Each follower in turn, more than one number before the same kind.
      {"y=3.000-1.000+20.000|4.000+5.100", "y=3,0-1,0+20,0|4,0+5,1"},
      // A zero first on the right side, with no comma before it.
      {"z=0+5", "z=0+5"},
      // A follower first on the line has no character before it; a full stop is no follower.
      {"+1.000.", "\r<h5>+1,000.</h5>"},
      // The "0,000" inside 10,000 and 20,000 is no zero value; the one after "+" is.
      {"v=10.000+0.000+20.000", "v=10,0+20,0"},
      // A zero value first on the right side.
      {"w=0.000-5.000", "w=-5,0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report);
    EXPECT_EQ(ConvertReportLine(c.report, 95), std::string(c.page));
  }
}

TEST(ConvertReportLineTest, LengthsAndColumnsOfTheWorkedExamples) {
  const auto length = [](const char* line, int width) {
    return ConvertReportLine(Cp866(line), width)->size();
  };
  EXPECT_EQ(length("Пр.н.=2000.000*0.250=500.000\t(4.1)", 95), 93u);
  EXPECT_EQ(length("Пр.н.=2000.000*0.250=500.000\t(4.1)", 75), 73u);
  EXPECT_EQ(length("Сцех=973.750+512.500+2000.000+290.000+815.240+0.000+100.000+3435.000="
                   "8126.490\t(I)",
                   95),
            91u);
  EXPECT_EQ(length("Рвн.пр=4530.123*0.200=906.025\t(11.1)", 95), 94u);
}

TEST(ConvertReportLineTest, MonthHeadingBecomesASmallHeading) {
  EXPECT_EQ(ConvertReportLine(Cp866("Расчет за январь."), 95),
            "\r<h5>" + Cp1251("Расчет за январь.") + "</h5>");
}

TEST(ConvertReportLineTest, ALineTooLongForThePageIsNotPadded) {
  const char* line =
      "Сцех=97375.750+51250.500+20000.000+29000.000+81500.240+0.000+10000.000+45087.374="
      "334214.864\t(I)";
  EXPECT_EQ(
      *ConvertReportLine(Cp866(line), 75),
      Cp1251("Сцех=97375,75+51250,5+20000,0+29000,0+81500,24+10000,0+45087,374=334214,864(I)"));
}

TEST(ConvertReportLineTest, LongLinesAreCutTo255) {
  // The cut takes the tab and formula number with it: nothing is padded.
  const std::string line = "x=" + std::string(300, '1') + "\t(I)";
  EXPECT_EQ(*ConvertReportLine(line, 95), "x=" + std::string(253, '1'));
  const std::string heading = std::string(254, 'a') + ".";
  const std::string page = *ConvertReportLine(heading, 95);
  EXPECT_EQ(page.size(), 255u);
  EXPECT_EQ(page.substr(0, 5), "\r<h5>");
}

}  // namespace
}  // namespace html
