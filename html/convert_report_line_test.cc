#include "html/convert_report_line.h"

#include <gtest/gtest.h>

#include <random>

#include "html/convert_letters.h"
#include "platform/text/codepage.h"

namespace html {
namespace {

std::string Cp866(std::string_view utf8) { return platform::Utf8ToCp866(utf8); }
std::string Cp1251(std::string_view utf8) { return ConvertLetters(Cp866(utf8)); }

// The steps as first written, each a plain search from the start, kept to hold the conversion to.
namespace reference {

std::size_t RightSide(const std::string& line) {
  const std::size_t equals = line.find('=');
  return equals == std::string::npos ? 0 : equals + 1;
}

void DecimalCommas(std::string& line) {
  for (std::size_t i = line.find('.', RightSide(line)); i != std::string::npos;
       i = line.find('.', i + 1)) {
    if ((i + 2 < line.size() && line[i + 2] == ')') || i + 1 == line.size()) return;
    line[i] = ',';
  }
}

void DeleteZeroValues(std::string& line) {
  std::size_t from = RightSide(line);
  for (std::size_t p; (p = line.find("0,000", from)) != std::string::npos;) {
    if (p == from || line[p - 1] == '+' || line[p - 1] == '=') {
      line.erase(p, 5);
      from = p;
    } else {
      from = p + 5;
    }
  }
}

void ApplySignRule(std::string& line, std::string_view text, std::size_t deleted_offset) {
  for (std::size_t p; (p = line.find(text)) != std::string::npos && p != 0;)
    line.erase(p + deleted_offset, 1);
}

void TrimZerosBefore(std::string& line, std::size_t right, char follower) {
  const auto comma_before = [&](std::size_t zero, std::size_t back) {
    return zero >= back && line[zero - back] == ',';
  };
  std::size_t from = right;
  for (;;) {
    std::size_t zero;
    if (follower == '\0') {
      if (line.size() <= right || line.back() != '0') return;
      zero = line.size() - 1;
    } else {
      const char pattern[] = {'0', follower};
      zero = line.find(std::string_view(pattern, 2), from);
      if (zero == std::string::npos) return;
    }
    if (comma_before(zero, 3) || comma_before(zero, 2)) {
      line.erase(zero, 1);
    } else if (follower == '\0') {
      return;
    } else {
      from = zero + 2;
    }
  }
}

void DropExpressionEqualToResult(std::string& line) {
  const std::size_t right = RightSide(line);
  const std::size_t equals = line.find('=', right);
  if (equals == std::string::npos || equals == right) return;
  const std::string expression = line.substr(right, equals - right);
  if (line.substr(equals + 1).find(expression) != std::string::npos)
    line.erase(right, equals + 1 - right);
}

void PadToPageWidth(std::string& line, std::size_t page_width) {
  const std::size_t tab = line.find('\t');
  if (tab == std::string::npos) return;
  if (line.size() < page_width) line.insert(tab, page_width - line.size(), ' ');
  line.erase(line.find('\t'), 1);
}

void AlignFormulaNumber(std::string& line, std::size_t page_width) {
  const std::size_t paren = line.substr(0, std::min(line.size(), page_width)).rfind('(');
  if (paren == std::string::npos || paren + 7 <= page_width) return;
  for (std::size_t n = paren + 7 - page_width; n > 0; --n) {
    const std::size_t pair = line.find("  ");
    if (pair == std::string::npos) return;
    line.erase(pair, 1);
  }
}

std::optional<std::string> ConvertReportLine(std::string_view report_line, int page_width) {
  const std::size_t width = static_cast<std::size_t>(page_width);
  std::string line(report_line.substr(0, kShortString));
  DecimalCommas(line);
  DeleteZeroValues(line);
  for (const auto& [text, offset] :
       {std::pair<std::string_view, std::size_t>{"+-", 0}, {"++", 0}, {"=+", 1}, {"+=", 0}})
    ApplySignRule(line, text, offset);
  const std::size_t right = RightSide(line);
  for (char follower : {'+', '|', '\0', ')', '%', '*', '-', '/', '\t', '='})
    TrimZerosBefore(line, right, follower);
  DropExpressionEqualToResult(line);
  PadToPageWidth(line, width);
  AlignFormulaNumber(line, width);
  line = ConvertLetters(line);
  if (!line.empty() && line.back() == '.') return ("\r<h5>" + line + "</h5>").substr(0, 255);
  if (line.find('=') == std::string::npos) return std::nullopt;
  return line;
}

}  // namespace reference

// Lines of three kinds: formulas laid out as the report writes them, with numbers full of zeros,
// zero values, doubled signs and a formula number; runs of zero values and near misses, where one
// deletion moves the next and several follow each other; and bytes drawn from the characters the
// steps look for, with now and then any byte at all.
class LineMaker {
 public:
  explicit LineMaker(std::uint32_t seed) : random_(seed) {}

  std::string Next() {
    switch (Below(4)) {
      case 0:
        return Scrambled();
      case 1:
        return ZeroTerms();
      default:
        return Formula();
    }
  }

 private:
  std::size_t Below(std::size_t n) { return random_() % n; }
  char Of(std::string_view choices) { return choices[Below(choices.size())]; }

  std::string Number() {
    static constexpr std::string_view kWholes[] = {"0", "1", "10", "100", "2000", "30", "5"};
    std::string number(kWholes[Below(std::size(kWholes))]);
    if (Below(6) == 0) return number;
    number += Below(4) == 0 ? ',' : '.';
    for (std::size_t n = Below(5); n > 0; --n) number += Of("0000123456789");
    return number;
  }

  std::string Formula() {
    std::string line = Below(4) == 0 ? "" : "\x91\xE6\xA5\xE5";  // Сцех
    line += Below(5) == 0 ? "0=" : "=";
    for (std::size_t terms = 1 + Below(8); terms > 0; --terms) {
      if (Below(3) == 0) line += Of("+-=|(*/");
      line += Number();
      line += Of("+++---*/=|)%\t");
    }
    line += Number();
    if (Below(2)) line += std::string(Below(2) ? "\t(4.1)" : "\t(VI)");
    if (Below(10) == 0) line += '.';
    return line;
  }

  std::string ZeroTerms() {
    static constexpr std::string_view kTerms[] = {
        "0.000", "0.000", "0.000", "0,000", "10.000", "0.0000", "00.000", "0.00", "1.500", "0.036",
    };
    std::string line = Below(3) == 0 ? "+-%=" : "x=";
    for (std::size_t terms = 1 + Below(10); terms > 0; --terms) {
      line += kTerms[Below(std::size(kTerms))];
      line += Of("+++=-*|)");
    }
    line += kTerms[Below(std::size(kTerms))];
    if (Below(2)) line += std::string(Below(2) ? "\t(4.1)" : "\t(VI)");
    return line;
  }

  std::string Scrambled() {
    static constexpr std::string_view kAlphabet =
        "0000000,,,..++--==||))%%**//\t\t(  123456789\xA0\x91";
    std::string line;
    for (std::size_t n = Below(300); n > 0; --n)
      line += Below(50) == 0 ? static_cast<char>(Below(256)) : Of(kAlphabet);
    return line;
  }

  std::mt19937 random_;
};

TEST(ConvertReportLineTest, SameAsTheStepsSearchedFromTheStart) {
  LineMaker maker(20261224);
  for (int n = 0; n < 60000; ++n) {
    const std::string line = maker.Next();
    for (int width : {95, 75, 7 + n % 90}) {
      ASSERT_EQ(ConvertReportLine(line, width), reference::ConvertReportLine(line, width))
          << "line \"" << line << "\", width " << width;
    }
  }
}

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
      // The passes meet: once the "+" pass has deleted a zero before its "+", the zero before "|"
      // is a third decimal and goes too; one pass later, before "=", the same.
      {"a=1.00+0|", "a=1,0+|"},
      {"b=2.00+0=", "b=2,0+="},
      // Passes that do not meet: the "+" loses no zero, so the zero after it stays.
      {"c=1.05+0|", "c=1,05+0|"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report);
    EXPECT_EQ(ConvertReportLine(c.report, 95), std::string(c.page));
  }
}

TEST(ConvertReportLineTest, PaddingGivesWayToTheFormulaNumber) {
  const struct {
    const char* report;
    int width;
    std::string page;
  } cases[] = {
      // Three of the padding's twelve spaces give way: "(" in column width - 6.
      {"x=12\t(I)", 20, "x=12" + std::string(9, ' ') + "(I)"},
      // The pair before the tab gives way first, then the padding's.
      {"x=1  2\t(I)", 20, "x=1 2" + std::string(8, ' ') + "(I)"},
      // Two spaces of padding: one gives way, and then no pair is left.
      {"x=12\t(I)", 10, "x=12 (I)"},
      // One space of padding, and nothing to give way.
      {"x=1234567\t(I)", 14, "x=1234567 (I)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.report) + ", width " + std::to_string(c.width));
    EXPECT_EQ(ConvertReportLine(c.report, c.width), c.page);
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
