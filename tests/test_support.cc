#include "tests/test_support.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "calc/indicator_set.h"

namespace testing_support {

int ScriptedConsole::ReadKey() {
  if (keys.empty()) return platform::kInputEnded;
  const int key = keys.front();
  keys.pop_front();
  return key;
}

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
  char pattern[] = "/tmp/ekonomik-test-XXXXXX";
  path_ = mkdtemp(pattern);
  previous_ = std::filesystem::current_path();
  std::filesystem::current_path(path_);
}

ScratchFolder::~ScratchFolder() {
  std::filesystem::current_path(previous_);
  std::error_code ignored;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteWholeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

void ResetIndicators() {
  calc::IndicatorSet = calc::Indicators{};
  calc::IndicatorSet.MonthNames = calc::InitialMonthNames();
}

}  // namespace testing_support
