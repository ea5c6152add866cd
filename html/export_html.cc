#include "html/export_html.h"

#include <string>

#include "calc/indicator_set.h"
#include "chart/charts.h"
#include "html/convert_letters.h"
#include "html/convert_report_line.h"
#include "platform/files/files.h"
#include "platform/files/folders.h"
#include "platform/process/error_stop.h"
#include "platform/text/codepage.h"
#include "report/formula_report.h"

namespace html {
namespace {

void WriteHead(platform::File& page) {
  for (const char* line : {"<html>", "<head>", "<title></title>", "</head>", "<body>"})
    platform::WriteTextLine(page, line);
  platform::WriteBytes(page,
                       ConvertLetters("<h3 align=\"center\"> Расчет экономических показателей "
                                      "производства помесячно. </h3>"_cp866));
  platform::WriteBytes(page, "<h4 align=\"right\"> ");
}

void WriteUnitHeading(platform::File& report, platform::File& page) {
  std::string SourceLine;
  if (!platform::AtEnd(report)) platform::ReadTextLine(report, SourceLine, kShortString);
  ConvertLettersInPlace(SourceLine);
  platform::WriteTextLine(page, SourceLine + "</h4>");
}

void WriteFormulas(platform::File& report, platform::File& page) {
  platform::WriteTextLine(page, "<pre>");
  std::string SourceLine;
  while (!platform::AtEnd(report)) {
    platform::ReadTextLine(report, SourceLine, kShortString);
    if (ConvertReportLineInPlace(SourceLine, calc::IndicatorSet.PageWidth))
      platform::WriteBytes(page, SourceLine += platform::kLineEnd);
  }
  platform::WriteTextLine(page, "</pre>");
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

void WriteCharts(platform::File& page) {
  platform::WriteTextLine(
      page,
      ConvertLetters(
          "<h4 align=\"center\">Графики помесячного изменения некоторых показателей.</h4>"_cp866));
  int number = 0;
  for (const chart::Chart& chart : chart::kCharts) {
    platform::WriteTextLine(page, ConvertLetters(ChartHeading(++number, chart.caption)));
    // By bare name: the page finds its pictures in its own folder.
    platform::WriteTextLine(page, "<img src=\"" + std::string(chart.file) + "\" alt=\"\">");
  }
}

}  // namespace

void ExportHtml(platform::File& ReportFile) {
  platform::File HtmlFile;
  platform::CreateOutput(HtmlFile, platform::OutputPath(kPageName));
  WriteHead(HtmlFile);
  WriteUnitHeading(ReportFile, HtmlFile);
  WriteFormulas(ReportFile, HtmlFile);
  WriteCharts(HtmlFile);
  platform::WriteTextLine(HtmlFile, "</body>");
  platform::WriteTextLine(HtmlFile, "</html>");
  platform::CloseFile(HtmlFile);
}

}  // namespace html
