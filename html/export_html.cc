#include "html/export_html.h"

#include "calc/indicator_set.h"
#include "html/convert_letters.h"
#include "html/convert_report_line.h"
#include "platform/text/codepage.h"
#include "platform/process/error_stop.h"
#include "platform/files/files.h"
#include "platform/files/folders.h"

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
    if (const auto line = ConvertReportLine(SourceLine, calc::IndicatorSet.PageWidth))
      platform::WriteTextLine(page, *line);
  }
  platform::WriteTextLine(page, "</pre>");
}

void WriteCharts(platform::File& page) {
  struct Chart {
    std::string_view heading;
    const char* picture;
  };
  const Chart charts[] = {
      {"<h5 align=\"right\">График 1. Полная себестоимость <br> за двенадцать месяцев.</br></h5>"_cp866,
       "<img src=\"spol.bmp\" alt=\"\">"},
      {"<h5 align=\"right\">График 2. Валовая прибыль <br> за двенадцать месяцев.</br></h5>"_cp866,
       "<img src=\"pv.bmp\" alt=\"\">"},
      {"<h5 align=\"right\">График 3. Выручка от реализации <br> за двенадцать месяцев.</br></h5>"_cp866,
       "<img src=\"vr.bmp\" alt=\"\">"},
      {"<h5 align=\"right\">График 4. Рентабельность производства <br> за двенадцать месяцев.</br></h5>"_cp866,
       "<img src=\"rp.bmp\" alt=\"\">"},
  };
  platform::WriteTextLine(
      page,
      ConvertLetters(
          "<h4 align=\"center\">Графики помесячного изменения некоторых показателей.</h4>"_cp866));
  for (const Chart& chart : charts) {
    platform::WriteTextLine(page, ConvertLetters(chart.heading));
    platform::WriteTextLine(page, chart.picture);
  }
}

}  // namespace

std::string OutputDirectory() { return platform::OutputFolder(); }

void ExportHtml(platform::File& ReportFile) {
  platform::File HtmlFile;
  platform::CreateOutput(HtmlFile, OutputDirectory() + "/index.html");
  WriteHead(HtmlFile);
  WriteUnitHeading(ReportFile, HtmlFile);
  WriteFormulas(ReportFile, HtmlFile);
  WriteCharts(HtmlFile);
  platform::WriteTextLine(HtmlFile, "</body>");
  platform::WriteTextLine(HtmlFile, "</html>");
  platform::CloseFile(HtmlFile);
}

}  // namespace html
