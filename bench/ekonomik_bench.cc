// Benchmarks of the system's operations on the figures of a real run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "calc/compute_indicators.h"
#include "calc/indicator_set.h"
#include "chart/canvas.h"
#include "chart/charts.h"
#include "chart/draw_chart.h"
#include "chart/save_bitmap.h"
#include "html/convert_report_line.h"
#include "html/export_html.h"
#include "input/input_dialogue.h"
#include "platform/files/folders.h"
#include "report/formula_report.h"
#include "report/indicators_csv.h"
#include "report/number_text.h"
#include "store/files.h"
#include "store/output_folder.h"
#include "tests/figures.h"
#include "tests/test_support.h"

namespace {

using testing_support::ReadWholeFile;

// The report example's figures, calculated; resource files of the right sizes in the scratch
// folder, which is the working directory and HOME.
class Fixture {
 public:
  // HOME is changed before the output folder is made, so that the folder lands in the scratch
  // folder and not in the user's own. The figures are entered before the calculation that reads
  // them.
  Fixture() {
    setenv("HOME", folder_.path().c_str(), 1);
    store::MakeOutputFolder();  // the page and the pictures are written into it
    testing_support::EnterFigures(testing_support::ReportExample());
    calc::ComputeIndicators();
    calc::IndicatorSet.PageWidth = calc::kWidePageWidth;
    chart::Font.fill(0x3C);
    chart::BmpHeader.fill(0);
  }

 private:
  testing_support::ScratchFolder folder_;
};

// The fixture is built on the first call and then shared until the program exits. Benchmarks call
// this before their timed loop, so the setup is not measured, and whichever runs first prepares
// the state for the rest.
Fixture& Prepared() {
  static Fixture fixture;
  return fixture;
}

// Writes the report once and reads it back by its bare name, which works because the scratch
// folder is the working directory. The reading has to come before DeleteScratch.
std::vector<std::string> ReportLines() {
  Prepared();
  report::WriteFormulaReport();
  const std::string bytes = ReadWholeFile("Exit.txt");
  store::DeleteScratch(report::ReportFile);
  std::vector<std::string> lines;
  // Only text ended by CR LF counts as a line: "a\r\nb\r\nc" gives a and b, and the tail c is
  // dropped.
  for (std::size_t start = 0, end; (end = bytes.find("\r\n", start)) != std::string::npos;
       start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  return lines;
}

void BM_NumberText(benchmark::State& state) {
  const calc::Extended values[] = {0,
                                   1025,
                                   calc::ParseDecimal("973.75"),
                                   calc::ParseDecimal("-0.42"),
                                   10059,
                                   calc::ParseDecimal("0.036000000000001364"),
                                   calc::ParseDecimal("1.5e36")};
  // DoNotOptimize keeps the compiler from discarding calls whose results are not used.
  for (auto _ : state)
    for (calc::Extended v : values) benchmark::DoNotOptimize(report::NumberText(v, 1, 3));
  // The 7 is the length of values and has to change with it, or the rate per item is wrong.
  state.SetItemsProcessed(state.iterations() * 7);
}
BENCHMARK(BM_NumberText);

void BM_ConvertReportLine(benchmark::State& state) {
  const std::vector<std::string> lines = ReportLines();
  for (auto _ : state)
    for (const std::string& line : lines)
      benchmark::DoNotOptimize(html::ConvertReportLine(line, calc::kWidePageWidth));
  // Counted in lines, so the rate is per line whatever the report's length.
  state.SetItemsProcessed(state.iterations() * static_cast<long>(lines.size()));
}
BENCHMARK(BM_ConvertReportLine);

void BM_ComputeIndicators(benchmark::State& state) {
  Prepared();
  // Nothing is returned to keep alive: the results go to calc::IndicatorSet, and each pass starts
  // from the same entered figures.
  for (auto _ : state) calc::ComputeIndicators();
}
BENCHMARK(BM_ComputeIndicators);

void BM_WriteFormulaReport(benchmark::State& state) {
  Prepared();
  for (auto _ : state) {
    report::WriteFormulaReport();
    // Deleted inside the loop, so each pass writes a fresh report; the time includes the deletion.
    store::DeleteScratch(report::ReportFile);
  }
}
BENCHMARK(BM_WriteFormulaReport);

void BM_DrawChartAndSaveBitmap(benchmark::State& state) {
  Prepared();
  const chart::Chart& chart = chart::kCharts.front();
  for (auto _ : state) {
    // chart.series is a pointer to member that picks the chart's series out of the shared
    // indicator set.
    chart::DrawChart(calc::IndicatorSet.*chart.series, std::string(chart::kTimeAxis),
                     std::string(chart.title), chart.percent);
    // SaveBitmap is given only a path: it saves what DrawChart has just left on the shared canvas,
    // so the two calls must stay paired.
    chart::SaveBitmap(store::OutputPath(chart.file));
    store::CommitOutputs();
  }
}
BENCHMARK(BM_DrawChartAndSaveBitmap);

// Everything after the calculation, as a run does it: the report, the page, the four charts,
// figures.txt and indicators.csv, the seven put in place at once.
void BM_OutputStage(benchmark::State& state) {
  Prepared();
  for (auto _ : state) {
    // A new page for each pass, or the report lines of earlier passes would pile up in it.
    html::Page page;
    html::BeginPage(page);
    // The callback hands each report line to the page as it is written, so the report need not be
    // read back; WritePage therefore comes after it.
    report::WriteFormulaReport([&page](std::string_view line) { html::AddReportLine(page, line); });
    html::WritePage(page);
    for (const chart::Chart& chart : chart::kCharts) {
      chart::DrawChart(calc::IndicatorSet.*chart.series, std::string(chart::kTimeAxis),
                       std::string(chart.title), chart.percent);
      chart::SaveBitmap(store::OutputPath(chart.file));
    }
    input::WriteFiguresFile(store::OutputPath(input::kFiguresName), calc::IndicatorSet.PageWidth);
    report::WriteIndicatorsCsv(store::OutputPath(report::kIndicatorsName));
    // Committed inside the loop, so the time includes putting the files in place.
    store::CommitOutputs();
    store::DeleteScratch(report::ReportFile);
  }
}
BENCHMARK(BM_OutputStage);

}  // namespace

BENCHMARK_MAIN();
