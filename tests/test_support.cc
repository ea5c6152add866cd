/*
 * Backs the test helpers: scripted console input, a temporary working directory, whole-file reads
 * and writes, and preset figures. EnterFigures resets the global indicator set, installs a
 * ScopedConsole, queues the figures as lines and runs the input dialogue, which fills the set
 * through the same path as typed input. The indicator set, the installed console and the working
 * directory are process-wide, so tests using them cannot overlap in one process.
 */
#include "tests/test_support.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

#include "calc/indicator_set.h"
#include "input/input_dialogue.h"
#include "tests/figures.h"

namespace testing_support {

int ScriptedConsole::ReadKey() {
  if (keys.empty()) return platform::kInputEnded;
  const int key = keys.front();
  keys.pop_front();
  return key;
}

// An exhausted script reads as end of input and leaves the caller's line untouched.
bool ScriptedConsole::ReadLine(std::string& line) {
  if (lines.empty()) return false;
  line = lines.front();
  lines.pop_front();
  return true;
}

void ScriptedConsole::WriteErrorLine(std::string_view text) {
  // Death tests look for the line on standard error.
  std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

ScratchFolder::ScratchFolder() {
  std::random_device random;
  for (;;) {
    path_ = std::filesystem::temp_directory_path() /
            ("ekonomik-test-" + std::to_string(random()) + std::to_string(random()));
    // False means the name already exists, so another is drawn; other failures throw.
    if (std::filesystem::create_directory(path_)) break;
  }
  previous_ = std::filesystem::current_path();
  std::filesystem::current_path(path_);
}

ScratchFolder::~ScratchFolder() {
  // Leave the folder first, since some platforms refuse to remove a current directory.
  std::filesystem::current_path(previous_);
  std::error_code ignored;
  // A test may have taken permissions away, which would block the removal.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

// A file that cannot be opened gives an empty string.
std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteWholeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

double ToDouble(calc::Extended value) {
  // NaN also becomes an infinity here, by its sign.
  if (!value.IsFinite()) return value.negative() ? -HUGE_VAL : HUGE_VAL;
  // Subnormals share the scale of exponent 1.
  const int exponent = value.exponent() == 0 ? 1 : value.exponent();
  // One is significand 2^63 with exponent kBias: 2^63 scaled by 2^-63.
  const double magnitude =
      std::ldexp(static_cast<double>(value.significand()), exponent - calc::Extended::kBias - 63);
  return value.negative() ? -magnitude : magnitude;
}

void ResetIndicators() {
  calc::IndicatorSet = calc::Indicators{};
  calc::IndicatorSet.MonthNames = calc::InitialMonthNames();
}

void EnterFigures(const Figures& f) {
  ResetIndicators();
  ScopedConsole scoped;
  // The order must match the dialogue's prompts: 1 + 12 + 4 + 4 + 5 + 1 = 27 lines.
  auto& lines = scoped.console.lines;
  lines.push_back(f.raw_materials);
  lines.insert(lines.end(), f.waste.begin(), f.waste.end());
  for (const std::string* s : {&f.purchased, &f.wages, &f.prep, &f.fixed_assets})
    lines.push_back(*s);
  lines.insert(lines.end(), f.equipment_in.begin(), f.equipment_in.end());
  lines.insert(lines.end(), f.equipment_out.begin(), f.equipment_out.end());
  lines.push_back(f.overhead_rate);
  input::InputDialogue();
}

Figures CalculationExample() {
  return Figures{
      .raw_materials = "100",
      .waste = {"2", "2", "0", "0", "5", "0", "0", "0", "0", "0", "0", "0"},
      .purchased = "50",
      .wages = "40",
      .prep = "10",
      .fixed_assets = "1200",
      .equipment_in = {"120", "0", "0", "0"},       // March
      .equipment_out = {"60", "0", "0", "0", "0"},  // February
      .overhead_rate = "150",
  };
}

Figures ReportExample() {
  return Figures{
      .raw_materials = "1000",
      .waste = {"5", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"},
      .purchased = "200",
      .wages = "400",
      .prep = "50",
      .fixed_assets = "10000",
      .equipment_in = {"120", "60", "0", "24"},
      .equipment_out = {"12", "0", "36", "0", "48"},
      .overhead_rate = "100",
  };
}

}  // namespace testing_support
