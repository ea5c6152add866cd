/*
 * Checks ParseOptions against two tables of command lines, then the help and the usage-error text.
 * The small builders below make the expected Options from the defaults and set only what a row is
 * about, so a row shows just its difference from a plain run. The help tests take file names and
 * exit codes from the program's own lists, so an entry added there is checked here too. Parsing
 * starts nothing, so the tests need no files and no order among them.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/driver.h"
#include "batch/batch.h"
#include "platform/process/error_stop.h"
#include "whatif/run.h"

namespace app {
namespace {

// With no arguments this is the plain run: the action is left at its default, and the empty folder
// and file stand for the documents folder and standard input.
Options Running(std::string folder = "", std::string file = "", bool open = false) {
  Options o;
  o.output_folder = std::move(folder);
  o.figures_file = std::move(file);
  o.open_page = open;
  return o;
}
// For the actions that carry no other data. The remaining fields stay at their defaults, so a
// parser that also filled in a folder or file would fail the row.
Options Action(Options::Action action) {
  Options o;
  o.action = action;
  return o;
}
Options Batch(std::string file, std::string folder = "", int jobs = 0) {
  // Builds on Running for the folder alone and then replaces the action. jobs at 0 says that no -j
  // was given, which is not the same as "-j 0": that one is an error.
  Options o = Running(std::move(folder));
  o.action = Options::kBatch;
  o.batch_file = std::move(file);
  o.jobs = jobs;
  return o;
}
// Sets only the action and the text, because UsageError starts from fresh Options too. For a
// mistake after "-o out" the expected folder is therefore empty, not "out".
Options Error(std::string why) {
  Options o;
  o.action = Options::kUsageError;
  o.error = std::move(why);
  return o;
}

// Leaves figures_file empty even when the row names a FILE: the parser moves that name into the
// request's files, so a row gives it through the request.
Options Question(whatif::Request request, std::string folder = "") {
  Options o = Running(std::move(folder));
  o.action = Options::kWhatIf;
  o.what_if = std::move(request);
  return o;
}
whatif::Request Sweep(std::string key, std::string from, std::string to, int steps = 11,
                      std::vector<std::string> files = {}) {
  // Does not set the form, so it relies on kSweep being the default of whatif::Request. The 11
  // steps of the signature are likewise what a request holds when the command line gives none.
  whatif::Request r;
  r.key = std::move(key);
  r.from = std::move(from);
  r.to = std::move(to);
  r.steps = steps;
  r.files = std::move(files);
  return r;
}
whatif::Request Sensitivity(std::string percent = "10", std::vector<std::string> files = {}) {
  whatif::Request r;
  r.form = whatif::Form::kSensitivity;
  // Expects the normalised text, with a point: "2,5" on the command line is "2.5" here. The
  // default "10" is the one the parser leaves in the request.
  r.percent = std::move(percent);
  r.files = std::move(files);
  return r;
}
whatif::Request Seek(std::size_t result, std::string target, std::string key, std::string from = "",
                     std::string to = "", std::vector<std::string> files = {}) {
  // Borrows the key, range and files from Sweep and passes 11 because a seek leaves the steps at
  // their default. The form has to be set after this line, since the borrowed request is still a
  // sweep.
  whatif::Request r = Sweep(std::move(key), std::move(from), std::move(to), 11, std::move(files));
  r.form = whatif::Form::kSeek;
  // An index into calc::kYearResults, so the rows depend on the order of that table: 3 is
  // netprofit and 4 is profitability.
  r.result = result;
  r.target = std::move(target);
  return r;
}
whatif::Request Compare(std::string a, std::string b) {
  whatif::Request r;
  r.form = whatif::Form::kCompare;
  // The order counts: A comes first and B second, as on the command line, and the comparison of
  // vectors sees a swap.
  r.files = {std::move(a), std::move(b)};
  return r;
}

// The four questions: their words right after the option (a negative number among them), a
// STEPS, PERCENT or FROM told from a FILE by being a number, numbers with a point or a comma kept
// in the program's form, and what each refuses.
TEST(OptionsTest, TheQuestions) {
  // Writes the limit out, while the parser builds its message from kMostSteps: changing the
  // constant fails these rows until the text here is changed too.
  const std::string steps = "ШАГОВ: нужно целое число от 2 до 100000, а не ";
  // The second row shows how the words are shared out. After --sweep the reader takes wages, -100,
  // "1 200,5" and 21, which leaves the index on 21; the main loop goes on with f.txt as the FILE
  // and then reads -o out. Had the negative number gone through the main loop, it would have been
  // refused as an unknown option.
  const struct {
    const char* why;
    std::vector<std::string> args;
    Options want;
  } cases[] = {
      {"a sweep", {"--sweep", "raw", "0", "2000"}, Question(Sweep("raw", "0", "2000"))},
      {"with steps, a file and -o",
       {"--sweep", "wages", "-100", "1 200,5", "21", "f.txt", "-o", "out"},
       Question(Sweep("wages", "-100", "1200.5", 21, {"f.txt"}), "out")},
      {"a Russian name",
       {"--sweep", "Покупные изделия", "1", "2"},
       Question(Sweep("Покупные изделия", "1", "2"))},
      {"a file named by digits after --",
       {"--sweep", "raw", "0", "1", "--", "12"},
       Question(Sweep("raw", "0", "1", 11, {"12"}))},
      {"steps 2 and 100000",
       {"--sweep", "raw", "0", "1", "100000"},
       Question(Sweep("raw", "0", "1", 100000))},
      {"steps 1", {"--sweep", "raw", "0", "1", "1"}, Error(steps + "1")},
      {"steps 0", {"--sweep", "raw", "0", "1", "0"}, Error(steps + "0")},
      {"steps 10^7", {"--sweep", "raw", "0", "1", "10000000"}, Error(steps + "10000000")},
      {"steps of a fraction", {"--sweep", "raw", "0", "1", "2,5"}, Error(steps + "2,5")},
      {"an unknown key",
       {"--sweep", "rawx", "0", "1"},
       Error("неизвестный показатель rawx (можно: raw, waste, waste1...waste12, bought, wages, "
             "prep, assets, in3, in6, in7, in8, out2, out4, out9, out10, out12, overhead)")},
      {"text for FROM",
       {"--sweep", "raw", "abc", "1"},
       Error("ОТ: нужно число, например 3,6 или 1200, а не abc")},
      {"too large for a figure",
       {"--sweep", "raw", "0", "2e38"},
       Error("ДО: нужно число, например 3,6 или 1200, а не 2e38")},
      {"a range the wrong way",
       {"--sweep", "raw", "1", "1"},
       Error("ОТ должно быть меньше ДО: 1 1")},
      {"a range cut short", {"--sweep", "raw", "1"}, Error("после --sweep КЛЮЧ нужны ОТ и ДО")},
      {"a sensitivity", {"--sensitivity"}, Question(Sensitivity())},
      {"its percent and file",
       {"--sensitivity", "2,5", "f.txt"},
       Question(Sensitivity("2.5", {"f.txt"}))},
      {"a file alone", {"--sensitivity", "f.txt"}, Question(Sensitivity("10", {"f.txt"}))},
      {"a percent past 100",
       {"--sensitivity", "101"},
       Error("ПРОЦЕНТ: нужно число больше 0 и не больше 100, а не 101")},
      {"a negative percent",
       {"--sensitivity", "-5"},
       Error("ПРОЦЕНТ: нужно число больше 0 и не больше 100, а не -5")},
      {"a seek", {"--seek", "profitability=25", "--by", "wages"}, Question(Seek(4, "25", "wages"))},
      {"--by first, a range, a file",
       {"--by", "waste", "0", "50,5", "f.txt", "--seek", "netprofit=-1,5"},
       Question(Seek(3, "-1.5", "waste", "0", "50.5", {"f.txt"}))},
      {"a seek without --by",
       {"--seek", "revenue=1"},
       Error("после --seek РЕЗУЛЬТАТ=ЦЕЛЬ нужно --by КЛЮЧ")},
      {"--by alone", {"--by", "raw"}, Error("--by только вместе с --seek")},
      {"an unknown result",
       {"--seek", "profit=1", "--by", "raw"},
       Error("после --seek нужно РЕЗУЛЬТАТ=ЦЕЛЬ, РЕЗУЛЬТАТ - одно из: fullcost, grossprofit, "
             "revenue, netprofit, profitability, а не profit=1")},
      {"text for the target",
       {"--seek", "revenue=x", "--by", "raw"},
       Error("ЦЕЛЬ: нужно число, например 3,6 или 1200, а не x")},
      {"a comparison",
       {"--compare", "a.txt", "-b.txt", "-o", "out"},
       Question(Compare("a.txt", "-b.txt"), "out")},
      {"a third file",
       {"--compare", "a.txt", "b.txt", "c.txt"},
       Error("с --compare файлы - это A и B: лишний c.txt")},
      {"standard input as the set",
       {"--sensitivity", "-"},
       Error("для вопроса набор - файл чисел, не стандартный ввод")},
      {"two questions",
       {"--sensitivity", "--sensitivity"},
       Error("один вопрос за раз: --sensitivity после другого")},
      {"a question and a batch",
       {"--batch", "v.csv", "--sensitivity"},
       Error("--sensitivity не для --batch")},
      {"--open",
       {"--sensitivity", "--open"},
       Error("--open не для вопросов (--sweep, --compare, ...)")},
  };
  // Compares whole values, what_if included, so a field that a row says nothing about must still
  // hold its default. EXPECT lets the remaining rows run after a failure, and why tells which row
  // it was.
  for (const auto& c : cases) EXPECT_EQ(ParseOptions(c.args), c.want) << c.why;
}

TEST(OptionsTest, EveryFormOfTheCommandLine) {
  // Several rows pin down order. "-j3 --batch v.csv" passes because -j is judged after the walk,
  // "-o a -ob" keeps b, and "--help --nonsense" stops before the bad word. The messages about -j
  // spell out 64, so they have to follow a change of kMostWorkers.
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
  // Compares field by field, so a failure shows which field differs and both its values. what_if
  // is not among them: questions belong in the table of TheQuestions, which compares it.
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
  // In UTF-8 the second and later bytes of a character have the form 10xxxxxx; those add 0 and
  // each other byte adds 1. "ФАЙЛ" takes 8 bytes and counts as 4, so the Russian text is measured
  // by what the reader sees.
  for (unsigned char c : line) columns += (c & 0xC0) != 0x80;
  return columns;
}

TEST(OptionsTest, TheHelpFitsEightyColumnsAndNamesEveryOutput) {
  const std::string help = UsageText();
  std::istringstream lines(help);
  // Checks the finished text rather than its pieces, because the lines of the output list are put
  // together at run time: a longer name or description can push one past the limit.
  for (std::string line; std::getline(lines, line);) EXPECT_LE(Columns(line), 80u) << line;
  for (std::string_view name : OutputNames()) EXPECT_NE(help.find(name), std::string::npos) << name;
  // The help spells the question files by hand instead of building them from a list as it does for
  // the outputs, so this finds a name changed in whatif and not in the help.
  for (std::string_view name : whatif::FileNames())
    EXPECT_NE(help.find(name), std::string::npos) << name;
  // Typed out here, unlike the two lists above, so a new option is covered only once its name is
  // added.
  for (const char* option : {"-o", "--output", "--open", "-h", "--help", "--version", "--",
                             "--batch", "--batch-template", "-j", "summary.csv", "summary.html",
                             "--sweep", "--compare", "--sensitivity", "--seek", "--by"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
}

// The help's list of exit statuses: a line for each, the code first and then what it means, so
// that a code the program can end with is never missing (4 once was).
TEST(OptionsTest, TheHelpListsEveryExitStatus) {
  // These three are not taken from kErrorCodes; UsageText also appends them on their own, outside
  // its loop over that list.
  std::vector<std::string> statuses = {"0", std::to_string(batch::kSomeSetsFailed), "128+N"};
  for (int code : platform::kErrorCodes) statuses.push_back(std::to_string(code));
  const std::string help = UsageText();
  for (const std::string& status : statuses) {
    // Starts at false for each status, so a status with no matching line fails the check below.
    bool listed = false;
    // Opened anew for each status, since the previous search has read its stream to the end.
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
      const std::size_t first = line.find_first_not_of(' ');
      // The two spaces after the status are part of the match, as AppendStatus writes them. They
      // keep a short code from matching a longer one: "1  " does not match the line of "128+N". A
      // blank line gives npos and is skipped before compare could use it as a position.
      if (first == std::string::npos || line.compare(first, status.size() + 2, status + "  ") != 0)
        continue;
      // Looks for text after the code. A status without a meaning leaves only spaces there, so the
      // search gives npos and the status does not count as listed.
      listed = line.find_first_not_of(' ', first + status.size()) != std::string::npos;
    }
    EXPECT_TRUE(listed) << "no line for exit status " << status;
  }
}

TEST(OptionsTest, AUsageErrorIsTwoShortLines) {
  // The closing line end belongs to the expected text, because RunWith writes the result to
  // standard error without adding anything.
  EXPECT_EQ(UsageErrorText("неизвестный параметр -x"),
            "ekonomik: неизвестный параметр -x\nПодробнее: ekonomik --help\n");
}

}  // namespace
}  // namespace app
