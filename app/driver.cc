#include "app/driver.h"

#include "app/banner.h"
#include "calc/compute_indicators.h"
#include "calc/indicator_set.h"
#include "chart/canvas.h"
#include "chart/charts.h"
#include "chart/draw_chart.h"
#include "chart/save_bitmap.h"
#include "html/export_html.h"
#include "input/input_dialogue.h"
#include "platform/console/console.h"
#include "platform/files/folders.h"
#include "platform/files/paths.h"
#include "platform/process/error_stop.h"
#include "platform/text/codepage.h"
#include "report/formula_report.h"
#include "report/indicators_csv.h"
#include "store/files.h"
#include "store/output_folder.h"

namespace app {
namespace {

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
  for (const chart::Chart& chart : chart::kCharts) {
    chart::DrawChart(calc::IndicatorSet.*chart.series, std::string(chart::kTimeAxis),
                     std::string(chart.title), chart.percent);
    chart::SaveBitmap(store::OutputPath(chart.file));
  }
}

// The page is made from the report's lines as they are written, rather than read back from the
// report's file; it is written once the report is whole.
void WriteReportAndPage() {
  html::Page page;
  html::BeginPage(page);
  report::WriteFormulaReport([&page](std::string_view line) { html::AddReportLine(page, line); });
  html::WritePage(page);
}

void SayFarewell(bool open_page) {
  platform::SetWindow(1, 1, platform::kScreenColumns, platform::kScreenRows);
  platform::ClearWindow();
  platform::SetTextColor(platform::kLightGrey);
  platform::Write(kFarewell);
  if (open_page) platform::SetFileToOpen(store::ShownPath(store::OutputPath(html::kPageName)));
}

void RemoveBannerOnStop(platform::StopCause) { RemoveBanner(); }

void PrepareFolders() {
  store::LockFolder(".");
  store::MakeOutputFolder();
  store::LockFolder(store::OutputFolder());
  // Both written to at the end, and found unwritable now rather than after the 27th figure.
  store::ProveWritable(".");
  store::ProveWritable(store::OutputFolder());
  // A run killed in its commit left a record: its set is finished or undone before anything else.
  store::RecoverOutputs(store::OutputFolder());
  // What lies at the names the run writes is looked at now, before any figure is typed.
  store::CheckReplaceable(report::kReportName);
  for (std::string_view name : OutputNames()) store::CheckReplaceable(store::OutputPath(name));
}

// A resource file from the first of its folders that has it; error 2 names every place tried.
void OpenResource(store::File& file, const char* name) {
  std::string tried;
  for (std::size_t i = 0;; ++i) {
    const std::string folder = platform::ResourceFolder(i);
    if (folder.empty()) break;
    const std::string path = folder == "." ? name : folder + "/" + name;
    if (store::OpenIfPresent(file, path)) return;
    tried += (tried.empty() ? "" : ", ") + platform::Utf8ToCp866(folder);
  }
  platform::ErrorStop(platform::kFileNotFound,
                      std::string("open \"") + name + "\" (looked for in " + tried + ")");
}

}  // namespace

const std::vector<Output>& Outputs() {
  static const std::vector<Output> outputs = [] {
    std::vector<Output> rows = {{html::kPageName, "страница с формулами (cp1251)"}};
    for (const chart::Chart& chart : chart::kCharts)
      rows.push_back({chart.file, "графики себестоимости, прибыли, выручки, рентабельности"});
    rows.push_back(
        {input::kFiguresName,
         "введенные числа: ekonomik " + std::string(input::kFiguresName) + " повторит расчет"});
    rows.push_back({report::kIndicatorsName, "все показатели по месяцам для электронной таблицы"});
    return rows;
  }();
  return outputs;
}

std::vector<std::string_view> OutputNames() {
  std::vector<std::string_view> names;
  for (const Output& output : Outputs()) names.push_back(output.name);
  return names;
}

int PageWidthForKey(int key) {
  const int upper = key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key;
  return upper == 'I' ? calc::kWidePageWidth : calc::kNarrowPageWidth;
}

void LoadResources() {
  store::File DataFile;
  OpenResource(DataFile, kFontName);
  store::ReadExact(DataFile, chart::Font.data(), chart::Font.size());
  store::CloseFile(DataFile);
  OpenResource(DataFile, kBmpHeaderName);
  store::ReadExact(DataFile, chart::BmpHeader.data(), chart::BmpHeader.size());
  store::CloseFile(DataFile);
}

void RunProgram(bool open_page) {
  platform::AddStopCleanup(RemoveBannerOnStop);
  PrepareFolders();
  // Before the first question, so that a missing file is found before 27 figures are typed.
  LoadResources();
  AskBrowser();
  InstallBanner();
  platform::SetWindow(2, 2, platform::kScreenColumns - 1, platform::kScreenRows - 1);
  input::InputDialogue();
  calc::ComputeIndicators();
  WriteReportAndPage();
  DrawCharts();
  input::WriteFiguresFile(store::OutputPath(input::kFiguresName), calc::IndicatorSet.PageWidth);
  report::WriteIndicatorsCsv(store::OutputPath(report::kIndicatorsName));
  // The new set replaces the old one only when all of it is written; the report goes last, so
  // that a stop before it leaves the marker of an unfinished run. Once it stands the run's last
  // line says where the page is, on every way out.
  store::SetPlacedLine(store::ShownPath(store::OutputPath(html::kPageName)));
  store::CommitOutputs();
  store::DeleteScratch(report::ReportFile);
  RemoveBanner();
  SayFarewell(open_page);
}

}  // namespace app
