#include "report/formula_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>
#include <string_view>

#include "calc/compute_indicators.h"
#include "calc/indicator_set.h"
#include "calc/rates.h"
#include "platform/text/codepage.h"
#include "report/number_text.h"
#include "tests/figures.h"
#include "tests/test_support.h"

namespace report {
namespace {

using testing_support::Figures;

// The report's lines, cp866 turned into UTF-8 for readable expectations; checks every line end.
std::vector<std::string> ReportLines(const Figures& figures) {
  testing_support::EnterFigures(figures);
  calc::ComputeIndicators();
  WriteFormulaReport();
  const std::string bytes = testing_support::ReadWholeFile("Exit.txt");
  store::DeleteScratch(ReportFile);
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(platform::Cp866ToUtf8(bytes.substr(start, end - start)));
  EXPECT_EQ(start, bytes.size()) << "bytes after the last line end";
  EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1);
  return lines;
}

// The line of month m, report line n (1 to 36) of its block.
const std::string& MonthLine(const std::vector<std::string>& lines, int m, int n) {
  return lines[static_cast<std::size_t>(1 + 36 * (m - 1) + (n - 1))];
}

TEST(FormulaReportTest, JanuaryBlockOfTheExample) {
  testing_support::ScratchFolder folder;
  const std::vector<std::string> lines = ReportLines(testing_support::ReportExample());
  ASSERT_EQ(lines.size(), 433u);
  const std::vector<std::string> expected = {
      "Расчет ведется в тысячах рублей.",
      "Расчет за январь.",
      "Сс.м`=1000.000*(1+0.025)=1025.000\t(1.1)",
      "Сс.м=1025.000*(1-0.050)=973.750\t(1.2)",
      "Спок=200.000*(1+0.025)=205.000\t(2.1)",
      "Зпосн=400.000",
      "Пр.н.=400.000*0.250=100.000\t(4.1)",
      "+-%=|3.600-5.000|=1.400%\t(4.2)",
      "П/П=1.400*10=14.000\t(4.3)",
      "%пр=0.140*3=42.000%\t(4.4)",
      "ЗПпр=100.000*(1+-0.420)=58.000\t(4.5)",
      "ФЗП=400.000+58.000=458.000\t(4.6)",
      "Осс=458.000*35,6%=163.048\t(5.1)",
      "Рп.о.пр=50.000",
      "Фср.год=10000.000+128.000-69.000=10059.000\t(7.1)",
  };
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]);
  EXPECT_EQ(MonthLine(lines, 12, 1), "Расчет за декабрь.");
}

TEST(FormulaReportTest, RetirementChoosesTheLongForms) {
  testing_support::ScratchFolder folder;
  const std::vector<std::string> lines = ReportLines(testing_support::ReportExample());
  // February retires 12: long forms of lines 25 and 29, and 12 x 0.02 among the divisor's terms.
  EXPECT_EQ(MonthLine(lines, 2, 25),
            "Sкр=102.500+205.000*0,06+50.000+0.000+12.000*0,15=166.600\t(12.1)");
  EXPECT_NE(MonthLine(lines, 2, 29).find("Фи=0.000+12.000*0,02+50.000="), std::string::npos)
      << MonthLine(lines, 2, 29);
  EXPECT_NE(MonthLine(lines, 2, 36).find("/(10000.000+0.000+0.240+"), std::string::npos);
  // March commissions 120 and retires nothing: the short forms.
  EXPECT_EQ(MonthLine(lines, 3, 25).find("*0,15"), std::string::npos);
  EXPECT_NE(MonthLine(lines, 3, 25).find("+50.000+120.000="), std::string::npos);
  EXPECT_EQ(MonthLine(lines, 3, 29), "Фи=120.000+50.000=170.000\t(14.1)");
  // January has neither: "+0.000" for the equipment and "Фи=0.000" at the start.
  EXPECT_NE(MonthLine(lines, 1, 25).find("+50.000+0.000="), std::string::npos);
  EXPECT_EQ(MonthLine(lines, 1, 29), "Фи=0.000+50.000=50.000\t(14.1)");
}

// The weighted sums of line 14 take in the equipment of the whole year, whatever the month; the
// working value is left as December's retirement test made it.
TEST(FormulaReportTest, EquipmentSumsAreTheSameInEveryMonth) {
  testing_support::ScratchFolder folder;
  const std::vector<std::string> lines = ReportLines(testing_support::ReportExample());
  for (int m = 1; m <= 12; ++m)
    EXPECT_EQ(MonthLine(lines, m, 14), "Фср.год=10000.000+128.000-69.000=10059.000\t(7.1)")
        << "month " << m;
  const auto& s = calc::IndicatorSet;
  EXPECT_TRUE(calc::SameBits(s.AssetChange,
                             *calc::RoundToReal(s.EquipmentOut[12] * calc::kCreditRetiredShare)));
}

TEST(FormulaReportTest, WasteBorderCases) {
  testing_support::ScratchFolder folder;
  Figures f = testing_support::ReportExample();
  f.waste[1] = "3.6";  // February: a hair above the norm
  f.waste[2] = "2";    // March: below it
  f.waste[3] = "-1";   // April: a negative share
  const std::vector<std::string> lines = ReportLines(f);

  EXPECT_EQ(MonthLine(lines, 2, 7), "+-%=|3.600-3.600|=0.000%\t(4.2)");
  EXPECT_EQ(MonthLine(lines, 2, 8), "П/П=0.000*10=0.000\t(4.3)");
  EXPECT_EQ(MonthLine(lines, 2, 9), "%пр=0.000*3=0.000%\t(4.4)");
  EXPECT_EQ(MonthLine(lines, 2, 10), "ЗПпр=100.000*(1+-0.000)=100.000\t(4.5)");
  EXPECT_NE(MonthLine(lines, 2, 20).find("*0,036*(1+(0.036-0,036)*10)="), std::string::npos);
  EXPECT_EQ(MonthLine(lines, 2, 20).substr(MonthLine(lines, 2, 20).size() - 5), "(9.4)");

  EXPECT_EQ(MonthLine(lines, 3, 9), "%пр=0.160*2=32.000%\t(4.4)");
  EXPECT_EQ(MonthLine(lines, 3, 10), "ЗПпр=100.000*(1+0.320)=132.000\t(4.5)");
  EXPECT_EQ(MonthLine(lines, 3, 20), "Ро.пр``=1004.500*0.020=20.500\t(9.3)");

  EXPECT_EQ(MonthLine(lines, 4, 7), "+-%=|3.600--1.000|=4.600%\t(4.2)");
}

TEST(FormulaReportTest, ZeroFiguresAndTheReplacedFile) {
  testing_support::ScratchFolder folder;
  testing_support::WriteWholeFile("Exit.txt", std::string(100000, 'x'));
  const std::vector<std::string> lines = ReportLines(Figures{});
  ASSERT_EQ(lines.size(), 433u);
  EXPECT_EQ(MonthLine(lines, 1, 36),
            "Rпроиз=0.000/(0.000+0.000+0.000+0.000+0.000+0.000+0.000)=0.00%\t(VI)");
  EXPECT_EQ(MonthLine(lines, 1, 5), "Зпосн=0.000");
  EXPECT_EQ(MonthLine(lines, 1, 20), "Ро.пр``=0.000*0.000=0.000\t(9.3)");
}

TEST(FormulaReportTest, RateTexts) {
  using calc::operator""_x;
  struct Case {
    calc::Extended rate;
    const char* text;
    const char* percent;
  };
  const Case cases[] = {
      {0.036_x, "0,036", "3,6%"},           // the waste norm, three places after the comma
      {0.356_x, "0,356", "35,6%"},          // a percentage with a decimal of its own
      {0.2_x, "0,2", "20%"},                // a percentage gains a zero
      {0.1_x, "0,1", "10%"},                // the fewest digits, not the 20 of its binary value
      {1.315_x, "1,315", "131,5%"},         // above 1
      {0.0005_x, "0,0005", "0,05%"},        // zeros between the comma and the digits
      {calc::Extended(12), "12", "1200%"},  // a whole number has no comma
      {calc::Extended(0), "0", "0%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(RateText(c.rate), c.text);
    EXPECT_EQ(PercentText(c.rate), c.percent);
    // The text read back is the rate itself.
    std::string point = c.text;
    std::replace(point.begin(), point.end(), ',', '.');
    EXPECT_TRUE(calc::SameBits(calc::ParseDecimal(point), c.rate));
  }
}

// A printed formula evaluated from its printed numbers, as a reader of the page would: each
// number of three decimals stands for the values it was rounded from, so a value is a range.
struct Range {
  double low, high;
};

Range operator+(Range a, Range b) { return {a.low + b.low, a.high + b.high}; }
Range operator-(Range a) { return {-a.high, -a.low}; }
Range operator*(Range a, Range b) {
  const double p[] = {a.low * b.low, a.low * b.high, a.high * b.low, a.high * b.high};
  return {*std::min_element(p, p + 4), *std::max_element(p, p + 4)};
}
Range operator/(Range a, Range b) { return a * Range{1 / b.high, 1 / b.low}; }  // b > 0

struct Formula {
  std::string_view text;
  std::size_t pos = 0;
  bool failed = false;
  char Peek() const { return pos < text.size() ? text[pos] : '\0'; }
};

Range Sum(Formula& f);

// A number with a point is a number text of the report, rounded to its decimals; a number with a
// comma and a whole number are exact. A "%" after a number takes a hundredth of it.
Range Number(Formula& f) {
  const std::size_t start = f.pos;
  while (std::isdigit(static_cast<unsigned char>(f.Peek())) || f.Peek() == '.' || f.Peek() == ',')
    ++f.pos;
  std::string digits(f.text.substr(start, f.pos - start));
  if (digits.empty()) {
    f.failed = true;
    return {0, 0};
  }
  const std::size_t point = digits.find('.');
  std::replace(digits.begin(), digits.end(), ',', '.');
  const double value = std::stod(digits);
  const double half_unit =
      point == std::string::npos ? 0 : 0.5 * std::pow(10.0, -double(digits.size() - point - 1));
  Range r{value - half_unit, value + half_unit};
  if (f.Peek() == '%') {
    ++f.pos;
    r = r * Range{0.01, 0.01};
  }
  return r;
}

Range Factor(Formula& f) {
  const char c = f.Peek();
  if (c == '-') {
    ++f.pos;
    return -Factor(f);
  }
  if (c == '(' || c == '|') {
    ++f.pos;
    Range inner = Sum(f);
    if (f.Peek() != (c == '(' ? ')' : '|')) f.failed = true;
    ++f.pos;
    if (c == '|' && inner.high < 0) inner = -inner;
    if (c == '|' && inner.low < 0) inner = {0, std::max(-inner.low, inner.high)};
    return inner;
  }
  return Number(f);
}

Range Product(Formula& f) {
  Range r = Factor(f);
  while (f.Peek() == '*' || f.Peek() == '/') {
    const char op = f.text[f.pos++];
    const Range next = Factor(f);
    r = op == '*' ? r * next : r / next;
  }
  return r;
}

Range Sum(Formula& f) {
  Range r = Product(f);
  while (f.Peek() == '+' || f.Peek() == '-') {
    const char op = f.text[f.pos++];
    const Range next = Product(f);
    r = op == '+' ? r + next : r + -next;
  }
  return r;
}

Range Evaluate(std::string_view text, bool& failed) {
  Formula f{text};
  const Range r = Sum(f);
  failed = f.failed || f.pos != text.size();
  return r;
}

// Lines whose printed terms are not those of the calculation; the stored result stands after
// their "=" all the same.
bool PrintsOtherTerms(std::string_view number) {
  return number == "(9.3)" || number == "(9.4)"  // MaterialsNet printed, MaterialsGross computed
         || number == "(14.1)"                   // 0,02 printed, 0.2 computed
         || number == "(VI)";                    // EquipmentOut x 0.02 and PrepCosts printed
}

// Every other formula line, the month's numbers put into its printed rates, gives its result: a
// rate that the calculation uses and the page shows otherwise, or not at all, fails here.
void ExpectFormulasHold(const std::vector<std::string>& lines) {
  int checked = 0;
  for (const std::string_view line : lines) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos || PrintsOtherTerms(line.substr(tab + 1))) continue;
    const std::size_t first = line.find('='), last = line.rfind('=', tab);
    ASSERT_LT(first, last) << line;
    std::string_view result = line.substr(last + 1, tab - last - 1);
    // The terms of (4.2) are in per cent already: its "%" names the unit.
    if (line.substr(tab + 1) == "(4.2)") result.remove_suffix(1);
    bool failed = false, result_failed = false;
    const Range terms = Evaluate(line.substr(first + 1, last - first - 1), failed);
    const Range stored = Evaluate(result, result_failed);
    ASSERT_FALSE(failed || result_failed) << line;
    const double slack = 1e-9 * std::max(std::abs(terms.high), std::abs(stored.high));
    EXPECT_TRUE(terms.low <= stored.high + slack && stored.low <= terms.high + slack) << line;
    ++checked;
  }
  EXPECT_EQ(checked, 12 * 29);
}

TEST(FormulaReportTest, PrintedFormulasGiveTheirResults) {
  testing_support::ScratchFolder folder;
  Figures f = testing_support::ReportExample();
  f.waste[1] = "3.6";  // February: a hair above the norm
  f.waste[2] = "2";    // March: below it
  f.waste[3] = "-1";   // April: a negative share
  ExpectFormulasHold(ReportLines(testing_support::ReportExample()));
  ExpectFormulasHold(ReportLines(f));
}

// The divisor of (VI) has a term worked out with a rate the page does not print.
TEST(FormulaReportTest, ProfitabilityTermOfTheProductionCost) {
  testing_support::ScratchFolder folder;
  const std::vector<std::string> lines = ReportLines(testing_support::ReportExample());
  const auto& s = calc::IndicatorSet;
  for (int m = 1; m <= 12; ++m) {
    const std::string term =
        NumberText(s.ProductionCost[m] * calc::kProfitabilityProductionShare, 1, 3);
    EXPECT_NE(MonthLine(lines, m, 36).find("+" + term + ")="), std::string::npos)
        << MonthLine(lines, m, 36);
  }
}

// Each line handed out while the report is written is the file's line, over figures whose numbers
// are short, long (37 whole digits, lines of some 300 characters) and of every
// sign, so that lines sent in stretches come out whole and in order.
TEST(FormulaReportTest, LinesHandedOutAreTheFilesLines) {
  testing_support::ScratchFolder folder;
  Figures huge = testing_support::ReportExample();
  huge.raw_materials = "9.87654321e35";  // every cost past 10^35: the longest fixed texts
  huge.wages = "7.5e35";
  huge.fixed_assets = "6e35";
  huge.purchased = "8.5e35";
  huge.prep = "9.5e35";
  huge.equipment_in = {"5e35", "4e35", "3e35", "2e35"};
  Figures negative = testing_support::ReportExample();
  negative.wages = "-123456.789";
  negative.equipment_out = {"-1", "0", "-2e20", "0", "3"};
  const struct {
    const char* why;
    Figures figures;
  } cases[] = {
      {"zero figures: the shortest lines", Figures{}},
      {"the example: lines of five to twelve digits", testing_support::ReportExample()},
      {"numbers of 37 whole digits in most lines", huge},
      {"negative figures and a retirement", negative},
  };
  for (const auto& c : cases) {
    testing_support::EnterFigures(c.figures);
    calc::ComputeIndicators();
    std::string handed_out;
    std::size_t longest = 0;
    WriteFormulaReport([&](std::string_view line) {
      (handed_out += line) += "\r\n";
      longest = std::max(longest, line.size());
    });
    EXPECT_EQ(testing_support::ReadWholeFile("Exit.txt"), handed_out) << c.why;
    EXPECT_EQ(std::count(handed_out.begin(), handed_out.end(), '\n'), 433) << c.why;
    // The long numbers make lines of many times a number's usual room.
    if (c.figures.wages == huge.wages) {
      EXPECT_GT(longest, 250u) << c.why;
    }
    store::DeleteScratch(ReportFile);
  }
}

}  // namespace
}  // namespace report
