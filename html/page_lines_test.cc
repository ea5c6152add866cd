#include "html/page_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/convert_report_line.h"
#include "platform/text/codepage.h"

namespace html {
namespace {

// What the store must give for a report line: the line's own conversion, with its line end.
std::string Expected(std::string_view report_line, int page_width) {
  const std::optional<std::string> page_line = ConvertReportLine(report_line, page_width);
  return page_line ? *page_line + "\r\n" : "";
}

TEST(PageLinesTest, EachLineItsOwnPageLineWhenMetAgain) {
  const std::string long_line = "Sкр=" + std::string(300, '1') + ".000";
  const std::string long_other = long_line.substr(0, 299) + "2.000";  // differs past 255 only
  const std::vector<std::string> lines = {
      platform::Utf8ToCp866("Сс.м`=1000.000*(1+0.025)=1025.000\t(1.1)"),
      platform::Utf8ToCp866("Сс.м`=1000.000*(1+0.025)=1025.001\t(1.1)"),  // one byte late
      platform::Utf8ToCp866("Сс.м`=1000.000*(1+0.025)=1025.000\t(1.1)"),  // met again
      platform::Utf8ToCp866("Расчет за январь."),                         // a heading
      "",                                                                 // no page line
      "abc",                                                              // nor here
      "Фи=0.000+50.000=50.000\t(14.1)",
      long_line,
      long_other,  // the same page line from a report line of its own
      "",          // met again, still none
      platform::Utf8ToCp866("Расчет за январь."),
      "Фи=0.000+50.000=50.000\t(14.1)",
  };
  for (const int width : {95, 75}) {
    PageLines store;
    StartPageLines(store, width);
    for (const std::string& line : lines)
      EXPECT_EQ(std::string(PageLineOf(store, line)), Expected(line, width))
          << "width " << width << ": " << line;
  }
}

// Far more distinct lines than the store's first places, each looked up again once all are in:
// every one is still found, with its own page line.
TEST(PageLinesTest, ManyDistinctLinesOutgrowTheFirstPlaces) {
  std::vector<std::string> lines;
  for (int i = 0; i < 5000; ++i) lines.push_back("x=" + std::to_string(i) + ".500\t(1.1)");
  PageLines store;
  StartPageLines(store, 95);
  for (const std::string& line : lines) PageLineOf(store, line);
  for (const std::string& line : lines)
    ASSERT_EQ(std::string(PageLineOf(store, line)), Expected(line, 95)) << line;
  EXPECT_EQ(store.taken, lines.size());
}

}  // namespace
}  // namespace html
