#include "html/export_html.h"

#include <string>

#include "calc/indicator_set.h"
#include "chart/charts.h"
#include "html/convert_letters.h"
#include "html/convert_report_line.h"
#include "platform/files/folders.h"
#include "platform/text/codepage.h"
#include "store/files.h"
#include "store/output_folder.h"

namespace html {
namespace {

// The whole page of a report is about this long (38 KB for the example's figures), so that its
// storage is made once.
constexpr std::size_t kUsualPageSize = 64 * 1024;

void AddLine(Page& page, std::string_view text) {
  page.bytes += text;
  page.bytes += store::kLineEnd;
}

// The unit heading closes the heading begun in the head; the formulas follow it.
void AddUnitHeading(Page& page, std::string_view report_line) {
  page.bytes += ConvertLetters(report_line.substr(0, kShortString));
  AddLine(page, "</h4>");
  AddLine(page, "<pre>");
}

// The heading above a chart names it by its place on the page.
std::string ChartHeading(int number, std::string_view caption) {
  std::string heading = "<h5 align=\"right\">";
  heading += "График "_cp866;
  heading += std::to_string(number) + ". ";
  heading += caption;
  heading += " <br> за двенадцать месяцев.</br></h5>"_cp866;
  return heading;
}

void AddCharts(Page& page) {
  AddLine(
      page,
      ConvertLetters(
          "<h4 align=\"center\">Графики помесячного изменения некоторых показателей.</h4>"_cp866));
  int number = 0;
  for (const chart::Chart& chart : chart::kCharts) {
    AddLine(page, ConvertLetters(ChartHeading(++number, chart.caption)));
    // By bare name: the page finds its pictures in its own folder.
    AddLine(page, "<img src=\"" + std::string(chart.file) + "\" alt=\"\">");
  }
}

}  // namespace

void BeginPage(Page& page) {
  page = Page{};
  page.bytes.reserve(kUsualPageSize);
  StartPageLines(page.lines, calc::IndicatorSet.PageWidth);
  for (const char* line : {"<html>", "<head>", "<title></title>", "</head>", "<body>"})
    AddLine(page, line);
  page.bytes += ConvertLetters(
      "<h3 align=\"center\"> Расчет экономических показателей производства помесячно. </h3>"_cp866);
  page.bytes += "<h4 align=\"right\"> ";
}

void AddReportLine(Page& page, std::string_view report_line) {
  if (page.report_lines++ == 0) return AddUnitHeading(page, report_line);
  page.bytes += PageLineOf(page.lines, report_line);
}

void WritePage(Page& page) {
  if (page.report_lines == 0) AddUnitHeading(page, "");
  AddLine(page, "</pre>");
  AddCharts(page);
  AddLine(page, "</body>");
  AddLine(page, "</html>");
  store::File HtmlFile;
  store::CreateOutput(HtmlFile, store::OutputPath(kPageName));
  store::WriteBytes(HtmlFile, page.bytes);
  store::CloseFile(HtmlFile);
}

}  // namespace html
