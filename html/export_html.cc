#include "html/export_html.h"

#include <string>

#include "calc/indicator_set.h"
#include "chart/charts.h"
#include "html/convert_letters.h"
#include "html/convert_report_line.h"
#include "platform/files/folders.h"
#include "platform/process/error_stop.h"
#include "platform/text/codepage.h"
#include "report/formula_report.h"
#include "store/files.h"
#include "store/output_folder.h"

namespace html {
namespace {

void WriteHead(store::File& page) {
  for (const char* line : {"<html>", "<head>", "<title></title>", "</head>", "<body>"})
    store::WriteTextLine(page, line);
  store::WriteBytes(page, ConvertLetters("<h3 align=\"center\"> Расчет экономических показателей "
                                         "производства помесячно. </h3>"_cp866));
  store::WriteBytes(page, "<h4 align=\"right\"> ");
}

void WriteUnitHeading(store::File& report, store::File& page) {
  std::string SourceLine;
  if (!store::AtEnd(report)) store::ReadTextLine(report, SourceLine, kShortString);
  ConvertLettersInPlace(SourceLine);
  store::WriteTextLine(page, SourceLine + "</h4>");
}

void WriteFormulas(store::File& report, store::File& page) {
  store::WriteTextLine(page, "<pre>");
  std::string SourceLine;
  while (!store::AtEnd(report)) {
    store::ReadTextLine(report, SourceLine, kShortString);
    if (ConvertReportLineInPlace(SourceLine, calc::IndicatorSet.PageWidth))
      store::WriteBytes(page, SourceLine += store::kLineEnd);
  }
  store::WriteTextLine(page, "</pre>");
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

void WriteCharts(store::File& page) {
  store::WriteTextLine(
      page,
      ConvertLetters(
          "<h4 align=\"center\">Графики помесячного изменения некоторых показателей.</h4>"_cp866));
  int number = 0;
  for (const chart::Chart& chart : chart::kCharts) {
    store::WriteTextLine(page, ConvertLetters(ChartHeading(++number, chart.caption)));
    // By bare name: the page finds its pictures in its own folder.
    store::WriteTextLine(page, "<img src=\"" + std::string(chart.file) + "\" alt=\"\">");
  }
}

}  // namespace

void ExportHtml(store::File& ReportFile) {
  store::File HtmlFile;
  store::CreateOutput(HtmlFile, store::OutputPath(kPageName));
  WriteHead(HtmlFile);
  WriteUnitHeading(ReportFile, HtmlFile);
  WriteFormulas(ReportFile, HtmlFile);
  WriteCharts(HtmlFile);
  store::WriteTextLine(HtmlFile, "</body>");
  store::WriteTextLine(HtmlFile, "</html>");
  store::CloseFile(HtmlFile);
}

}  // namespace html
