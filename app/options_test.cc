#include "app/options.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/batch.h"
#include "app/driver.h"
#include "platform/process/error_stop.h"

namespace app {
namespace {

Options Running(std::string folder = "", std::string file = "", bool open = false) {
  Options o;
  o.output_folder = std::move(folder);
  o.figures_file = std::move(file);
  o.open_page = open;
  return o;
}
Options Action(Options::Action action) {
  Options o;
  o.action = action;
  return o;
}
Options Batch(std::string file, std::string folder = "", int jobs = 0) {
  Options o = Running(std::move(folder));
  o.action = Options::kBatch;
  o.batch_file = std::move(file);
  o.jobs = jobs;
  return o;
}
Options Error(std::string why) {
  Options o;
  o.action = Options::kUsageError;
  o.error = std::move(why);
  return o;
}

TEST(OptionsTest, EveryFormOfTheCommandLine) {
  const struct {
    const char* why;
    std::vector<std::string> args;
    Options want;
  } cases[] = {
      {"nothing: the dialogue, the documents folder", {}, Running()},
      {"a figures file", {"figures.txt"}, Running("", "figures.txt")},
      {"- is standard input", {"-"}, Running()},
      {"-o DIR", {"-o", "out"}, Running("out")},
      {"-oDIR, glued", {"-oout"}, Running("out")},
      {"--output DIR", {"--output", "out"}, Running("out")},
      {"--output=DIR", {"--output=out"}, Running("out")},
      {"a folder named like an option after -o", {"-o", "-x"}, Running("-x")},
      {"the last -o wins", {"-o", "a", "-ob"}, Running("b")},
      {"options after the file", {"f.txt", "-o", "out", "--open"}, Running("out", "f.txt", true)},
      {"--open", {"--open"}, Running("", "", true)},
      {"-- makes a leading - a file name", {"--", "-figures.txt"}, Running("", "-figures.txt")},
      {"-- then - is a file named -", {"--", "-"}, Running("", "-")},
      {"-h", {"-h"}, Action(Options::kHelp)},
      {"--help, whatever follows", {"--help", "--nonsense"}, Action(Options::kHelp)},
      {"--version", {"--version"}, Action(Options::kVersion)},
      {"an unknown option", {"-x"}, Error("неизвестный параметр -x")},
      {"a batch worker's server, alone", {"--serve-batch-worker"}, Action(Options::kServeWorker)},
      {"a worker's server takes nothing beside it",
       {"--serve-batch-worker", "f.txt"},
       Error("неизвестный параметр --serve-batch-worker")},
      {"an unknown long option", {"--opne"}, Error("неизвестный параметр --opne")},
      {"help after -- is a file", {"--", "--help"}, Running("", "--help")},
      {"-o without its folder", {"-o"}, Error("после -o нужна папка")},
      {"--output without its folder", {"--output"}, Error("после --output нужна папка")},
      {"-o with an empty folder", {"-o", ""}, Error("после -o нужна папка")},
      {"--output= empty", {"--output="}, Error("после --output= нужна папка")},
      {"a second file", {"a.txt", "b.txt"}, Error("лишний аргумент b.txt")},
      {"--batch FILE", {"--batch", "v.csv"}, Batch("v.csv")},
      {"--batch=FILE", {"--batch=v.csv"}, Batch("v.csv")},
      {"a batch with its folder and workers",
       {"--batch", "v.csv", "-o", "out", "-j", "4"},
       Batch("v.csv", "out", 4)},
      {"-jN glued, before --batch", {"-j3", "--batch", "v.csv"}, Batch("v.csv", "", 3)},
      {"the most workers", {"--batch", "v.csv", "-j", "64"}, Batch("v.csv", "", 64)},
      {"a batch file named like an option", {"--batch", "-v.csv"}, Batch("-v.csv")},
      {"--batch-template", {"--batch-template"}, Action(Options::kBatchTemplate)},
      {"--batch-template ignores nothing after it",
       {"--batch-template", "-x"},
       Error("с --batch-template ничего больше не нужно: -x")},
      {"--batch-template ignores nothing before it",
       {"-o", "out", "--batch-template"},
       Error("с --batch-template ничего больше не нужно: -o")},
      {"--version ignores no file",
       {"--version", "x"},
       Error("с --version ничего больше не нужно: x")},
      {"--version ignores no option before it",
       {"--open", "--version"},
       Error("с --version ничего больше не нужно: --open")},
      {"a second --batch would drop the first",
       {"--batch", "a.csv", "--batch", "b.csv"},
       Error("--batch можно указать только один раз")},
      {"a second --batch=",
       {"--batch=a.csv", "--batch=b.csv"},
       Error("--batch можно указать только один раз")},
      {"the same file twice is still two batches",
       {"--batch", "a.csv", "--batch=a.csv"},
       Error("--batch можно указать только один раз")},
      {"--batch without its file", {"--batch"}, Error("после --batch нужен файл")},
      {"--batch with an empty file", {"--batch", ""}, Error("после --batch нужен файл")},
      {"--batch= empty", {"--batch="}, Error("после --batch= нужен файл")},
      {"-j without its number",
       {"--batch", "v.csv", "-j"},
       Error("после -j нужно число от 1 до 64")},
      {"-j 0", {"--batch", "v.csv", "-j", "0"}, Error("после -j нужно число от 1 до 64")},
      {"-j beyond the most",
       {"--batch", "v.csv", "-j65"},
       Error("после -j нужно число от 1 до 64")},
      {"-j not a number",
       {"--batch", "v.csv", "-j", "2x"},
       Error("после -j нужно число от 1 до 64")},
      {"-j of a huge number",
       {"--batch", "v.csv", "-j", "99999999999999999999"},
       Error("после -j нужно число от 1 до 64")},
      {"-j without a batch", {"-j", "2"}, Error("-j только вместе с --batch")},
      {"a batch and a figures file",
       {"--batch", "v.csv", "f.txt"},
       Error("с --batch файл ответов не нужен: f.txt")},
      {"a batch and --open", {"--batch", "v.csv", "--open"}, Error("--open не для --batch")},
  };
  for (const auto& c : cases) {
    const Options got = ParseOptions(c.args);
    EXPECT_EQ(got.action, c.want.action) << c.why;
    EXPECT_EQ(got.output_folder, c.want.output_folder) << c.why;
    EXPECT_EQ(got.figures_file, c.want.figures_file) << c.why;
    EXPECT_EQ(got.open_page, c.want.open_page) << c.why;
    EXPECT_EQ(got.error, c.want.error) << c.why;
    EXPECT_EQ(got.batch_file, c.want.batch_file) << c.why;
    EXPECT_EQ(got.jobs, c.want.jobs) << c.why;
  }
}

// Columns of a UTF-8 line: its characters, not its bytes.
std::size_t Columns(const std::string& line) {
  std::size_t columns = 0;
  for (unsigned char c : line) columns += (c & 0xC0) != 0x80;
  return columns;
}

TEST(OptionsTest, TheHelpFitsEightyColumnsAndNamesEveryOutput) {
  const std::string help = UsageText();
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(Columns(line), 80u) << line;
  for (std::string_view name : OutputNames()) EXPECT_NE(help.find(name), std::string::npos) << name;
  for (const char* option : {"-o", "--output", "--open", "-h", "--help", "--version", "--",
                             "--batch", "--batch-template", "-j", "summary.csv", "summary.html"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
}

// The help's list of exit statuses: a line for each, the code first and then what it means, so
// that a code the program can end with is never missing (4 once was).
TEST(OptionsTest, TheHelpListsEveryExitStatus) {
  std::vector<std::string> statuses = {"0", std::to_string(kSomeSetsFailed), "128+N"};
  for (int code : platform::kErrorCodes) statuses.push_back(std::to_string(code));
  const std::string help = UsageText();
  for (const std::string& status : statuses) {
    bool listed = false;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
      const std::size_t first = line.find_first_not_of(' ');
      if (first == std::string::npos || line.compare(first, status.size() + 2, status + "  ") != 0)
        continue;
      listed = line.find_first_not_of(' ', first + status.size()) != std::string::npos;
    }
    EXPECT_TRUE(listed) << "no line for exit status " << status;
  }
}

TEST(OptionsTest, AUsageErrorIsTwoShortLines) {
  EXPECT_EQ(UsageErrorText("неизвестный параметр -x"),
            "ekonomik: неизвестный параметр -x\nПодробнее: ekonomik --help\n");
}

}  // namespace
}  // namespace app
