#include "report/formula_report.h"

#include <gtest/gtest.h>

#include <sstream>

#include "calc/compute_indicators.h"
#include "calc/indicator_set.h"
#include "platform/text/codepage.h"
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
  platform::DeleteScratch(ReportFile);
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

}  // namespace
}  // namespace report
