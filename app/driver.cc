#include "app/driver.h"

#include "app/banner.h"
#include "calc/compute_indicators.h"
#include "calc/indicator_set.h"
#include "chart/canvas.h"
#include "chart/draw_chart.h"
#include "chart/save_bitmap.h"
#include "html/export_html.h"
#include "input/input_dialogue.h"
#include "platform/text/codepage.h"
#include "platform/console/console.h"
#include "platform/process/error_stop.h"
#include "platform/files/files.h"
#include "platform/files/folders.h"
#include "platform/files/paths.h"
#include "report/formula_report.h"
#include "report/indicators_csv.h"

namespace app {
namespace {

constexpr const char* kOutputNames[] = {"index.html", "spol.bmp",    "pv.bmp",        "vr.bmp",
                                        "rp.bmp",     "figures.txt", "indicators.csv"};

void AskBrowser() {
  platform::ClearWindow();
  platform::Write("Ie (i) или Opera (любая другая кнопка?\?\?): "_cp866);
  const int key = platform::ReadKey();
  if (key == platform::kInputEnded)
    platform::ErrorStop(platform::kReadPastEnd, "the browser question: the input ended");
  calc::IndicatorSet.PageWidth = static_cast<std::uint8_t>(PageWidthForKey(key));
  platform::ClearWindow();
}

void DrawCharts() {
  const auto& s = calc::IndicatorSet;
  struct Chart {
    const calc::MonthlySeries& series;
    std::string_view title;
    bool percent;
    const char* file;
  };
  const Chart charts[] = {
      {s.FullCost, "Себестоимость"_cp866, false, "spol.bmp"},
      {s.GrossProfit, "Валовая прибыль"_cp866, false, "pv.bmp"},
      {s.Revenue, "Выручка от раелизации"_cp866, false, "vr.bmp"},
      {s.Profitability, "Рентабельность производства"_cp866, true, "rp.bmp"},
  };
  for (const Chart& chart : charts) {
    chart::DrawChart(chart.series, std::string("Время"_cp866), std::string(chart.title),
                     chart.percent);
    chart::SaveBitmap(html::OutputDirectory() + "/" + chart.file);
  }
}

void SayFarewell() {
  platform::SetWindow(1, 1, platform::kScreenColumns, platform::kScreenRows);
  platform::ClearWindow();
  platform::SetTextColor(platform::kLightGrey);
  platform::Write("Приятного апетита. Бай!!!"_cp866);
  platform::SetClosingLine(platform::NativePath(html::OutputDirectory() + "/index.html"));
}

void RemoveBannerOnStop(platform::StopCause) { RemoveBanner(); }

void PrepareFolders() {
  platform::LockFolder(".");
  platform::MakeOutputFolder();
  platform::LockFolder(html::OutputDirectory());
  // What lies at the names the run writes is looked at now, before any figure is typed.
  platform::CheckReplaceable(report::kReportName);
  for (const char* name : kOutputNames)
    platform::CheckReplaceable(html::OutputDirectory() + "/" + name);
}

// A resource file from the first of its folders that has it; error 2 names every place tried.
void OpenResource(platform::File& file, const char* name) {
  std::string tried;
  for (const std::string& folder : platform::ResourceFolders()) {
    const std::string path = folder == "." ? name : folder + "/" + name;
    if (platform::OpenIfPresent(file, path)) return;
    tried += (tried.empty() ? "" : ", ") + platform::Utf8ToCp866(folder);
  }
  platform::ErrorStop(platform::kFileNotFound,
                      std::string("open \"") + name + "\" (looked for in " + tried + ")");
}

}  // namespace

int PageWidthForKey(int key) {
  const int upper = key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key;
  return upper == 'I' ? 95 : 75;
}

void LoadResources() {
  platform::File DataFile;
  OpenResource(DataFile, "8x8.fnt");
  platform::ReadExact(DataFile, chart::Font.data(), chart::Font.size());
  platform::CloseFile(DataFile);
  OpenResource(DataFile, "hd.dat");
  platform::ReadExact(DataFile, chart::BmpHeader.data(), chart::BmpHeader.size());
  platform::CloseFile(DataFile);
}

void RunProgram() {
  platform::AddStopCleanup(RemoveBannerOnStop);
  PrepareFolders();
  // Before the first question, so that a missing file is found before 27 figures are typed.
  LoadResources();
  AskBrowser();
  InstallBanner();
  platform::SetWindow(2, 2, platform::kScreenColumns - 1, platform::kScreenRows - 1);
  input::InputDialogue();
  calc::ComputeIndicators();
  report::WriteFormulaReport();
  html::ExportHtml(report::ReportFile);
  DrawCharts();
  input::WriteFiguresFile(html::OutputDirectory() + "/figures.txt", calc::IndicatorSet.PageWidth);
  report::WriteIndicatorsCsv(html::OutputDirectory() + "/indicators.csv");
  // The new set replaces the old one only when all of it is written; the report goes last, so
  // that a stop before it leaves the marker of an unfinished run.
  platform::CommitOutputs();
  platform::DeleteScratch(report::ReportFile);
  RemoveBanner();
  SayFarewell();
}

}  // namespace app
