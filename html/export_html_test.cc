/*
 * Hands whole reports to the page writer and compares the index.html it leaves on disk, byte for
 * byte in most checks, with a page put together from fixed pieces. The fixture points HOME at a
 * scratch folder and sets the page width before each test; ExportReport then takes the report from
 * its text to the written page, which the tests read back.
 */
#include "html/export_html.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "calc/indicator_set.h"
#include "html/convert_letters.h"
#include "platform/files/folders.h"
#include "platform/text/codepage.h"
#include "store/files.h"
#include "store/output_folder.h"
#include "tests/test_support.h"

namespace html {
namespace {

using testing_support::ReadWholeFile;
using testing_support::WriteWholeFile;

std::string Cp1251(std::string_view utf8) { return ConvertLetters(platform::Utf8ToCp866(utf8)); }

// A scratch working directory that is also HOME.
class ExportHtmlTest : public testing::Test {
 protected:
  void SetUp() override {
    // Copied into a string at once, because the setenv below may invalidate the pointer getenv
    // returned.
    previous_home_ = getenv("HOME") ? getenv("HOME") : "";
    setenv("HOME", folder_.path().c_str(), 1);
    store::ChooseOutputFolder("");  // settled anew from this HOME
    // BeginPage reads this global, and the 65 spaces expected in the known report hold only for
    // 95.
    calc::IndicatorSet.PageWidth = 95;
  }
  void TearDown() override {
    // HOME goes back first, since the folder is settled from it on the next line.
    setenv("HOME", previous_home_.c_str(), 1);
    store::ChooseOutputFolder("");
  }
  std::filesystem::path PagePath() const {
    return folder_.path() / "Documents/Экономик/index.html";
  }

  testing_support::ScratchFolder folder_;
  std::string previous_home_;
};

// Numbers, captions and picture names follow the order of chart::kCharts, so a change there has to
// be repeated here.
const std::string kChartSection = Cp1251(
    "<h4 align=\"center\">Графики помесячного изменения некоторых показателей.</h4>\r\n"
    "<h5 align=\"right\">График 1. Полная себестоимость <br> за двенадцать месяцев.</br></h5>\r\n"
    "<img src=\"spol.bmp\" alt=\"\">\r\n"
    "<h5 align=\"right\">График 2. Валовая прибыль <br> за двенадцать месяцев.</br></h5>\r\n"
    "<img src=\"pv.bmp\" alt=\"\">\r\n"
    "<h5 align=\"right\">График 3. Выручка от реализации <br> за двенадцать месяцев.</br></h5>\r\n"
    "<img src=\"vr.bmp\" alt=\"\">\r\n"
    "<h5 align=\"right\">График 4. Рентабельность производства <br> за двенадцать "
    "месяцев.</br></h5>\r\n"
    "<img src=\"rp.bmp\" alt=\"\">\r\n");

// The page of a report given whole, its lines handed over one by one as the formula report hands
// them, without their line ends.
void ExportReport(const std::string& cp866) {
  store::MakeOutputFolder();
  Page page;
  BeginPage(page);
  // Only text closed by "\r\n" is handed over: an empty report gives no line at all, and a blank
  // line gives an empty one.
  for (std::size_t start = 0, end; (end = cp866.find("\r\n", start)) != std::string::npos;
       start = end + 2)
    AddReportLine(page, std::string_view(cp866).substr(start, end - start));
  WritePage(page);
  store::CommitOutputs();
}

// Ends inside an open h4 without a line end, because the first report line, or WritePage when
// there is none, completes that heading.
const std::string kHead = Cp1251(
    "<html>\r\n<head>\r\n<title></title>\r\n</head>\r\n<body>\r\n"
    "<h3 align=\"center\"> Расчет экономических показателей производства помесячно. </h3>"
    "<h4 align=\"right\"> ");

TEST_F(ExportHtmlTest, WholePageOfAKnownReport) {
  ExportReport(
      platform::Utf8ToCp866("Расчет ведется в тысячах рублей.\r\n"
                            "Расчет за январь.\r\n"
                            "Зпосн=2000.000\r\n"
                            "\r\n"
                            "Пр.н.=2000.000*0.250=500.000\t(4.1)\r\n"));
  // The blank report line has no "=" and no final full stop, so it leaves nothing here. The
  // formula takes 23 characters, and 23 + 65 = 88 puts "(" in column 89, which is 95 - 6.
  const std::string expected = kHead + Cp1251("Расчет ведется в тысячах рублей.</h4>\r\n") +
                               "<pre>\r\n" + Cp1251("\r<h5>Расчет за январь.</h5>\r\n") +
                               Cp1251("Зпосн=2000,0\r\n") + Cp1251("Пр.н.=2000,0*0,25=500,0") +
                               std::string(65, ' ') + "(4.1)\r\n" + "</pre>\r\n" + kChartSection +
                               "</body>\r\n</html>\r\n";
  EXPECT_EQ(ReadWholeFile(PagePath()), expected);
}

TEST_F(ExportHtmlTest, EmptyReportsAndAnExistingPage) {
  // With the folders there already, the page is replaced without a word.
  std::filesystem::create_directories(PagePath().parent_path());
  // Longer than the new page, so any old bytes left behind it would break the comparison.
  WriteWholeFile(PagePath(), std::string(100000, 'x'));
  ExportReport("");
  EXPECT_EQ(ReadWholeFile(PagePath()),
            kHead + "</h4>\r\n<pre>\r\n</pre>\r\n" + kChartSection + "</body>\r\n</html>\r\n");

  // The only line is used up as the unit heading, so the preformatted block stays empty.
  ExportReport(platform::Utf8ToCp866("Расчет ведется в тысячах рублей.\r\n"));
  EXPECT_NE(ReadWholeFile(PagePath()).find("</h4>\r\n<pre>\r\n</pre>\r\n"), std::string::npos);
}

}  // namespace
}  // namespace html
