/*
 * Turns the words of the command line into one Options value and builds the help and usage-error
 * texts. ParseOptions walks the arguments once, left to right, and a reader that takes further
 * words advances the same index, so the walk does not meet them again. The question readers report
 * by text: an empty string is success, anything else is a message that UsageError wraps in a fresh
 * Options. Rules that join several options wait until the walk is over, in Checked or
 * CheckedQuestion, so that for example -j may stand before --batch.
 */
#include "app/options.h"

#include <optional>
#include <string>
#include <string_view>

#include "app/driver.h"
#include "batch/batch.h"
#include "calc/real.h"
#include "calc/year_results.h"
#include "input/input_dialogue.h"
#include "platform/process/error_stop.h"
#include "platform/process/spawn.h"
#include "whatif/figure_keys.h"

namespace app {
namespace {

// Ends with the sentence about the output folder because UsageText puts the list of files right
// after it. Each line must stay within 80 characters, which the help's test counts as characters,
// not bytes.
constexpr std::string_view kUsageHead =
    "Использование: ekonomik [ПАРАМЕТРЫ] [ФАЙЛ]\n"
    "\n"
    "Считает помесячно за год экономические показатели производства. Спрашивает,\n"
    "для какого браузера страница (i: Internet Explorer, любая другая клавиша:\n"
    "Opera), затем 27 исходных чисел: сырье и материалы, возвратные отходы за\n"
    "каждый месяц (в процентах), покупные изделия, заработную плату основных\n"
    "рабочих, расходы на подготовку производства, стоимость ОПФ на начало года,\n"
    "ввод оборудования (март, июнь, июль, август), вывод оборудования (февраль,\n"
    "апрель, сентябрь, октябрь, декабрь) и процент цеховых расходов. Суммы - в\n"
    "тысячах рублей.\n"
    "\n"
    "Пишет в папку Экономик в папке документов (XDG_DOCUMENTS_DIR, обычно\n"
    "~/Документы или ~/Documents):\n";

// Opens with a blank line to close the list of files and ends with the heading of the exit
// statuses, so the status lines must be appended directly after it. The defaults 11 and 10 are
// typed here, while the parser leaves them to whatif::Request: change both together.
constexpr std::string_view kUsageOptions =
    "\n"
    "  ФАЙЛ                 читать ответы из файла, как из ekonomik < ФАЙЛ: первая\n"
    "                       строка - ответ о браузере, затем по числу в строке\n"
    "  -o, --output ПАПКА   писать файлы в эту папку (также -oПАПКА, --output=ПАПКА)\n"
    "      --open           открыть страницу, когда все готово\n"
    "  -h, --help           показать этот текст\n"
    "      --version        показать версию\n"
    "      --               дальше только ФАЙЛ, даже если он начинается с -\n"
    "\n"
    "Пакет: ekonomik --batch НАБОРЫ.csv [-o ПАПКА] [-j N]\n"
    "      --batch НАБОРЫ   посчитать каждую строку файла НАБОРЫ.csv (UTF-8, поля\n"
    "                       через ;): имя, ключ браузера i или o, 27 чисел с точкой\n"
    "                       или запятой; файлы набора - в ПАПКА/имя, сводка - в\n"
    "                       ПАПКА/summary.csv и ПАПКА/summary.html\n"
    "      --batch-template показать заголовок и пример строки НАБОРЫ.csv\n"
    "  -j N                 сколько наборов считать сразу (без -j - по числу ядер)\n"
    "\n"
    "Что если: вопросы к набору чисел ФАЙЛ (без ФАЙЛА - figures.txt в ПАПКЕ);\n"
    "файлы ответа - в ПАПКЕ (-o), как у расчета.\n"
    "      --sweep КЛЮЧ ОТ ДО [ШАГОВ] [ФАЙЛ]\n"
    "                       число КЛЮЧ в ШАГОВ значениях от ОТ до ДО (по умолчанию\n"
    "                       11): sweep.csv и sweep.html с пятью результатами года\n"
    "      --compare A B    два файла чисел рядом: compare.csv и compare.html\n"
    "      --sensitivity [ПРОЦЕНТ] [ФАЙЛ]\n"
    "                       каждое число меньше и больше на ПРОЦЕНТ (по умолчанию\n"
    "                       10): sensitivity.csv и sensitivity.html\n"
    "      --seek РЕЗУЛЬТАТ=ЦЕЛЬ --by КЛЮЧ [ОТ ДО] [ФАЙЛ]\n"
    "                       значение КЛЮЧА, при котором РЕЗУЛЬТАТ равен ЦЕЛИ (по\n"
    "                       умолчанию от 0 до десятикратного значения в ФАЙЛЕ):\n"
    "                       строка с ответом, код 1, если цель не достигается\n"
    "  КЛЮЧ: raw, waste (все месяцы), waste1...waste12, bought, wages, prep, assets,\n"
    "        in3, in6, in7, in8, out2, out4, out9, out10, out12, overhead\n"
    "  РЕЗУЛЬТАТ: fullcost, grossprofit, revenue, netprofit, profitability\n"
    "  Числа - с точкой или запятой; ФАЙЛ с именем-числом - после --.\n"
    "\n"
    "Коды завершения (подробнее - в man ekonomik):\n";

// What an exit status means, in a line of the help; empty for a status the program never ends
// with.
std::string_view StatusMeaning(int code) {
  // UsageText asks for the meaning of each code in kErrorCodes, so a code added there needs a case
  // here. Without one its line in the help has no meaning after the code, and
  // TheHelpListsEveryExitStatus fails.
  switch (code) {
    case 0:
      return "все готово";
    case batch::kSomeSetsFailed:
      return "в пакете наборы с ошибкой (см. сводку) или --seek не нашел значения";
    case platform::kFileNotFound:
      return "нет файла: 8x8.fnt или hd.dat не найден, или не найден ФАЙЛ";
    case platform::kPathNotFound:
      return "нет пути: папки нет (например, над ПАПКОЙ из -o) или на ее месте файл";
    case platform::kTooManyOpenFiles:
      return "слишком много открытых файлов (ulimit -n)";
    case platform::kAccessDenied:
      return "нет доступа: папка закрыта для записи или по имени лежит не файл";
    case platform::kUsageError:
      return "неверные аргументы";
    case platform::kFolderInUse:
      return "папку занимает другой запуск ekonomik";
    case platform::kReadPastEnd:
      return "файл короче, чем нужно, или ввод кончился раньше всех чисел";
    case platform::kDiskWriteError:
      return "запись не удалась: диск полон или превышен предел размера файла";
    case platform::kInvalidNumber:
      return "в файле ответов или в канале не число";
    case platform::kHeapOverflow:
      return "не хватает памяти";
    case platform::kRealOverflow:
      return "число или результат расчета больше 1.7E+38";
    default:
      return "";
  }
}

// One status of the help's list: the code right-aligned, then what it means.
void AppendStatus(std::string& text, std::string_view code, std::string_view meaning) {
  // The subtraction is unsigned, so a code may have at most 7 characters: "0" gets 6 spaces before
  // it, "128+N" gets 2.
  constexpr std::size_t kCodeColumns = 7;
  text.append(kCodeColumns - code.size(), ' ')
      .append(code)
      .append("  ")
      .append(meaning)
      .append("\n");
}

// One file of the output set and what it holds, in the help's two columns.
void AppendFile(std::string& text, std::string_view names, std::string_view what) {
  // Names start after 2 spaces and descriptions after 19 columns. A name of 10 bytes is padded
  // with 7 spaces; from 17 bytes on no gap would remain, so the description goes to a line of its
  // own, indented by 19. Sizes are in bytes, so the columns line up for ASCII names.
  constexpr std::size_t kColumn = 19;
  text.append("  ").append(names);
  if (names.size() + 2 < kColumn)
    text.append(kColumn - 2 - names.size(), ' ');
  else
    text.append("\n").append(kColumn, ' ');
  text.append(what).append("\n");
}

// A second --batch would run one file of the two and drop the other without a word.
constexpr std::string_view kOneBatch = "--batch можно указать только один раз";

// The usage error of an option that takes nothing beside it, naming the first argument that is.
std::string WithNothingElse(std::string_view option, const std::vector<std::string>& args) {
  // Needs at least two arguments, which the caller checks. When the option stands first the extra
  // one is args[1], otherwise args[0]: "-o out --batch-template" names -o.
  const std::string other = args[0] == option ? args[1] : args[0];
  return "с " + std::string(option) + " ничего больше не нужно: " + other;
}

// Takes the limit from the constant that SetJobs checks, so the message and the check cannot drift
// apart.
std::string JobsWanted() {
  return "после -j нужно число от 1 до " + std::to_string(platform::kMostWorkers);
}

// Starts from a fresh Options, so a folder or action read before the mistake does not travel with
// the error.
Options UsageError(std::string why) {
  Options options;
  options.action = Options::kUsageError;
  options.error = std::move(why);
  return options;
}

// The folder named with -o; an empty name names none.
bool SetFolder(std::string_view folder, Options& options) {
  // Returning false leaves the wording to the caller, which knows the spelling used: -o, --output
  // or --output=.
  if (folder.empty()) return false;
  // Replaces an earlier folder, so the last one wins: "-o a -ob" gives b.
  options.output_folder = folder;
  return true;
}

// The number of workers named with -j: a whole number from 1 to the most that can run at once.
bool SetJobs(std::string_view text, Options& options) {
  int jobs = 0;
  for (char c : text) {
    // The limit is tested before another digit is added, which keeps a long run of digits from
    // overflowing int. With a limit of 64, "9999" is refused at its third digit, when jobs is 99.
    if (c < '0' || c > '9' || jobs > platform::kMostWorkers) return false;
    jobs = jobs * 10 + (c - '0');
  }
  // Catches what the loop lets through: an empty text, which leaves 0, and a last digit that
  // passes the limit, such as 65 with a limit of 64. Refusing 0 also keeps it free to mean that no
  // -j was given, which the final checks rely on.
  if (jobs < 1 || jobs > platform::kMostWorkers) return false;
  options.jobs = jobs;
  return true;
}

// What the batch leaves out of a single run's options, and what a single run leaves out of the
// batch's.
Options Checked(Options options, bool file_given) {
  // Tests file_given rather than the name, because "-" counts as a file but leaves figures_file
  // empty.
  if (options.action == Options::kBatch && file_given)
    return UsageError("с --batch файл ответов не нужен: " + options.figures_file);
  if (options.action == Options::kBatch && options.open_page)
    return UsageError("--open не для --batch");
  // kRun is the default action, so this finds a -j with no --batch anywhere on the line: "-j 2" is
  // refused, "-j3 --batch v.csv" is not.
  if (options.action == Options::kRun && options.jobs != 0)
    return UsageError("-j только вместе с --batch");
  return options;
}

// --- The questions: each form takes its words right after its option, so that a negative
// number is one of them rather than an option.

// A number as the command line gives one (a decimal point or comma), in the program's form; none
// when the text is not one number that fits a figure.
std::optional<std::string> NumberOf(std::string_view text) {
  // The number stays text in the normalised form: "1 200,5" becomes "1200.5". Callers parse it
  // again when they need to compare values.
  std::optional<std::string> number = input::TypedNumberText(text);
  // The length is tested first, so a text of more than 64 characters is refused before
  // ParseDecimal sees it. A value for which RoundToReal gives nothing is refused as well.
  if (!number || number->size() > 64 || !calc::RoundToReal(calc::ParseDecimal(*number)))
    return std::nullopt;
  return number;
}

// Callers pass the word as it was typed, not its normalised form, so the message shows what the
// user wrote.
std::string NumberWanted(std::string_view what, std::string_view given) {
  return std::string(what) + ": нужно число, например 3,6 или 1200, а не " + std::string(given);
}

// The keys, the waste shares of the months as their first and last.
std::string KeysList() {
  std::string keys;
  for (const whatif::FigureKey& key : whatif::FigureKeys()) {
    // The test on count keeps plain "waste" in the list: it begins like the months' keys but
    // covers more than one figure.
    const bool inner_month = key.count == 1 && key.key.starts_with("waste") &&
                             key.key != "waste1" && key.key != "waste12";
    if (inner_month) continue;
    // The separator goes in front of a key: nothing before the first, "..." before waste12 and a
    // comma before the rest. The dots stand for the skipped months, so waste12 has to come right
    // after waste1 among the keys that remain.
    keys.append(keys.empty() ? "" : key.key == "waste12" ? "..." : ", ").append(key.key);
  }
  return keys;
}

std::string UnknownFigure(std::string_view given) {
  return "неизвестный показатель " + std::string(given) + " (можно: " + KeysList() + ")";
}

std::string ResultsList() {
  std::string keys;
  for (const calc::YearResult& result : calc::kYearResults)
    keys.append(keys.empty() ? "" : ", ").append(result.key);
  return keys;
}

// The words of a form after its option: args[i + 1] on, i moved past those taken.
struct Words {
  // Both members are references, and i is the loop index of ParseOptions itself: taking a word
  // here is what makes the main loop skip it. Between calls i stands on the last word taken.
  const std::vector<std::string>& args;
  std::size_t& i;
  // Takes the next word whatever it looks like, so "--compare a.txt -b.txt" names a file -b.txt.
  // At the end of the arguments it returns false and changes neither the word nor i.
  bool Next(std::string& word) {
    if (i + 1 == args.size()) return false;
    word = args[++i];
    return true;
  }
  // The next word when it is a number; it stays where it is otherwise.
  std::optional<std::string> NumberNext() {
    // Looks before it takes: after --sensitivity, "f.txt" is no number, so it stays for the main
    // loop, which reads it as the FILE.
    if (i + 1 == args.size()) return std::nullopt;
    std::optional<std::string> number = NumberOf(args[i + 1]);
    if (number) ++i;
    return number;
  }
  // Only looks, and the caller takes the word. The test for an empty word is needed because
  // find_first_not_of finds nothing in an empty string either, which would pass it as digits.
  bool WholeNumberNext() {
    return i + 1 < args.size() && !args[i + 1].empty() &&
           args[i + 1].find_first_not_of("0123456789") == std::string::npos;
  }
};

// A figure's key, named in Russian as well; empty with the error set when it is none.
std::string FigureWord(Words& words, std::string_view option, std::string& error) {
  // The error text doubles as the success flag, so the caller must pass it in empty; with an old
  // message in it a good key would come back as an empty string.
  std::string key;
  if (!words.Next(key))
    error = "после " + std::string(option) + " нужен показатель: " + KeysList();
  else if (!whatif::FindFigure(key))
    error = UnknownFigure(key);
  return error.empty() ? key : std::string();
}

// FROM TO: two numbers, the first below the second.
std::string RangeWords(Words& words, std::string_view option, whatif::Request& request) {
  std::string from, to;
  // Both words are taken before either is judged, so a range cut short is reported as such even
  // when its first word is no number.
  if (!words.Next(from) || !words.Next(to))
    return "после " + std::string(option) + " КЛЮЧ нужны ОТ и ДО";
  const std::optional<std::string> low = NumberOf(from), high = NumberOf(to);
  if (!low) return NumberWanted("ОТ", from);
  if (!high) return NumberWanted("ДО", to);
  // Compares values, not texts: 9 to 10 is accepted although "9" sorts after "10". Equal ends are
  // refused, so "1 1" is an error.
  if (!(calc::ParseDecimal(*low) < calc::ParseDecimal(*high)))
    return "ОТ должно быть меньше ДО: " + from + " " + to;
  request.from = *low;
  request.to = *high;
  return {};
}

std::string SweepWords(Words& words, whatif::Request& request) {
  std::string error;
  request.key = FigureWord(words, "--sweep", error);
  if (!error.empty()) return error;
  if (std::string why = RangeWords(words, "--sweep", request); !why.empty()) return why;
  // STEPS is optional. When the next word is not made of digits alone, steps keeps the default of
  // the Request and the word is left to the main loop, unless it is some other number.
  if (!words.WholeNumberNext()) {
    // A STEPS that is no whole number is not taken for a FILE.
    if (words.i + 1 < words.args.size() && NumberOf(words.args[words.i + 1]))
      return "ШАГОВ: нужно целое число от 2 до " + std::to_string(whatif::kMostSteps) + ", а не " +
             words.args[words.i + 1];
    return {};
  }
  const std::string& steps = words.args[++words.i];
  int count = 0;
  for (char c : steps) {
    count = count * 10 + (c - '0');
    // Stopping past the limit keeps int from overflowing. With a limit of 100000, "10000000"
    // leaves the loop at 1000000, and the test below then refuses it.
    if (count > whatif::kMostSteps) break;
  }
  if (count < 2 || count > whatif::kMostSteps)
    return "ШАГОВ: нужно целое число от 2 до " + std::to_string(whatif::kMostSteps) + ", а не " +
           steps;
  request.steps = count;
  return {};
}

std::string CompareWords(Words& words, whatif::Request& request) {
  std::string a, b;
  // An empty name is refused like a missing one, so both names are non-empty from here on.
  if (!words.Next(a) || !words.Next(b) || a.empty() || b.empty())
    return "после --compare нужны два файла чисел: A B";
  request.files = {a, b};
  return {};
}

std::string SensitivityWords(Words& words, whatif::Request& request) {
  const std::optional<std::string> percent = words.NumberNext();
  // Without a number the default percent stays, and a following word is left for the main loop:
  // "--sensitivity f.txt" keeps 10 and reads f.txt as the FILE.
  if (!percent) return {};
  const calc::Extended value = calc::ParseDecimal(*percent);
  // NumberNext has moved i onto the percent, so args[i] is the word as typed. Zero is refused and
  // 100 is accepted.
  if (!(value > 0) || value > 100)
    return "ПРОЦЕНТ: нужно число больше 0 и не больше 100, а не " + words.args[words.i];
  request.percent = *percent;
  return {};
}

std::string SeekWords(Words& words, whatif::Request& request) {
  std::string goal;
  if (!words.Next(goal)) return "после --seek нужно РЕЗУЛЬТАТ=ЦЕЛЬ (" + ResultsList() + ")";
  const std::size_t equals = goal.find('=');
  // Without an "=" the position is npos and substr gives the whole word, so a bare "revenue" does
  // match a result; the test for npos below is what refuses it.
  const std::string result = goal.substr(0, equals);
  // Becomes the index of the result in kYearResults, or the table's size when no key matches. The
  // request stores this index, so the order of the table matters.
  std::size_t r = 0;
  while (r < calc::kYearResults.size() && calc::kYearResults[r].key != result) ++r;
  if (equals == std::string::npos || r == calc::kYearResults.size())
    return "после --seek нужно РЕЗУЛЬТАТ=ЦЕЛЬ, РЕЗУЛЬТАТ - одно из: " + ResultsList() + ", а не " +
           goal;
  // Must follow the test for npos: there equals + 1 would wrap to 0 and the whole word would be
  // read as the target. The cut is at the first "=", so "netprofit=-1,5" leaves "-1,5".
  const std::optional<std::string> target = NumberOf(goal.substr(equals + 1));
  if (!target) return NumberWanted("ЦЕЛЬ", goal.substr(equals + 1));
  request.result = r;
  request.target = *target;
  return {};
}

std::string ByWords(Words& words, whatif::Request& request) {
  std::string error;
  request.key = FigureWord(words, "--by", error);
  if (!error.empty()) return error;
  // FROM TO when a number follows; a FILE otherwise.
  if (words.i + 1 < words.args.size() && NumberOf(words.args[words.i + 1]))
    return RangeWords(words, "--by", request);
  // With no range, from and to are left untouched, and empty texts there mean that none was given.
  return {};
}

// The form an option asks, if it is one of the questions.
std::optional<whatif::Form> FormOf(std::string_view arg) {
  // Matches whole words only, so "--sweep=raw" is no question and ends as an unknown option.
  if (arg == "--sweep") return whatif::Form::kSweep;
  if (arg == "--compare") return whatif::Form::kCompare;
  if (arg == "--sensitivity") return whatif::Form::kSensitivity;
  if (arg == "--seek") return whatif::Form::kSeek;
  return std::nullopt;
}

std::string FormWords(whatif::Form form, Words& words, whatif::Request& request) {
  switch (form) {
    case whatif::Form::kSweep:
      return SweepWords(words, request);
    case whatif::Form::kCompare:
      return CompareWords(words, request);
    case whatif::Form::kSensitivity:
      return SensitivityWords(words, request);
    case whatif::Form::kSeek:
      return SeekWords(words, request);
  }
  // Not reached for the four forms that FormOf gives.
  return {};
}

// What a question leaves out of a run's options.
Options CheckedQuestion(Options options, bool file_given, bool by_given) {
  whatif::Request& request = options.what_if;
  if (options.open_page) return UsageError("--open не для вопросов (--sweep, --compare, ...)");
  if (options.jobs != 0) return UsageError("-j только вместе с --batch");
  // Only the end of the walk can tell this, since --by may stand on either side of --seek. The
  // opposite case, --by without --seek, is refused in ParseOptions.
  if (request.form == whatif::Form::kSeek && !by_given)
    return UsageError("после --seek РЕЗУЛЬТАТ=ЦЕЛЬ нужно --by КЛЮЧ");
  if (file_given) {
    if (request.form == whatif::Form::kCompare)
      return UsageError("с --compare файлы - это A и B: лишний " + options.figures_file);
    // A file was given but its name is empty: it was "-" or an empty argument.
    if (options.figures_file.empty())
      return UsageError("для вопроса набор - файл чисел, не стандартный ввод");
    // The name moves into the request and figures_file is cleared, because RunWith opens a
    // non-empty figures_file as standard input before it starts a question. Without a FILE the
    // list stays empty.
    request.files = {options.figures_file};
    options.figures_file.clear();
  }
  return options;
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& args) {
  Options options;
  // Accepted only as the sole argument. Beside anything else it reaches the loop, where no branch
  // knows it, and it is refused as an unknown option.
  if (args.size() == 1 && args[0] == platform::kServeWorkerArgument) {
    options.action = Options::kServeWorker;
    return options;
  }
  bool files_only = false;  // after "--"
  // Kept apart from figures_file, which "-" leaves empty: in "- f.txt" the second word is still
  // refused as one file too many.
  bool file_given = false;
  bool by_given = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // A lone "-" and an empty argument are too short to be options, so both are taken as the file.
    const bool option = !files_only && arg.size() > 1 && arg[0] == '-';
    if (!option) {
      if (file_given) return UsageError("лишний аргумент " + std::string(arg));
      file_given = true;
      // "-" means standard input only before "--"; after it, it is a file of that name.
      options.figures_file = arg == "-" && !files_only ? "" : std::string(arg);
    } else if (arg == "--") {
      // From here on option is false for each later word, so a second "--" is taken as a file
      // name.
      files_only = true;
    } else if (arg == "-h" || arg == "--help") {
      // Ends the walk at once: "--help --nonsense" shows the help, while in "-x --help" the
      // unknown option is met first and reported.
      options.action = Options::kHelp;
      return options;
    } else if (arg == "--version" || arg == "--batch-template") {
      // Each prints a text and ends: anything beside it would be ignored without a word.
      if (args.size() > 1) return UsageError(WithNothingElse(arg, args));
      options.action = arg == "--version" ? Options::kVersion : Options::kBatchTemplate;
      return options;
    } else if (arg == "--open") {
      options.open_page = true;
    } else if (arg == "-o" || arg == "--output") {
      if (i + 1 == args.size() || !SetFolder(args[i + 1], options))
        return UsageError("после " + std::string(arg) + " нужна папка");
      // Steps over the folder, which the loop would otherwise read as an option or the FILE.
      ++i;
    } else if (arg.starts_with("--output=")) {
      if (!SetFolder(arg.substr(9), options)) return UsageError("после --output= нужна папка");
    } else if (arg.starts_with("-o") && !arg.starts_with("--")) {
      // The result needs no check: a bare -o was taken by an earlier branch, so at least one
      // character follows.
      SetFolder(arg.substr(2), options);
    } else if (arg == "--batch") {
      if (i + 1 == args.size() || args[i + 1].empty())
        return UsageError("после --batch нужен файл");
      if (options.action == Options::kBatch) return UsageError(std::string(kOneBatch));
      if (options.action == Options::kWhatIf) return UsageError("--batch не для вопросов");
      options.action = Options::kBatch;
      options.batch_file = args[++i];
    } else if (arg.starts_with("--batch=")) {
      // "--batch=" is 8 characters long, so this size means that no name follows.
      if (arg.size() == 8) return UsageError("после --batch= нужен файл");
      if (options.action == Options::kBatch) return UsageError(std::string(kOneBatch));
      if (options.action == Options::kWhatIf) return UsageError("--batch не для вопросов");
      options.action = Options::kBatch;
      options.batch_file = arg.substr(8);
    } else if (const std::optional<whatif::Form> form = FormOf(arg)) {
      if (options.action == Options::kWhatIf)
        return UsageError("один вопрос за раз: " + std::string(arg) + " после другого");
      if (options.action == Options::kBatch)
        return UsageError(std::string(arg) + " не для --batch");
      options.action = Options::kWhatIf;
      // Sets the form alone and keeps the rest of the request: with "--by waste 0 50,5 --seek
      // netprofit=1" the key and range are already in it.
      options.what_if.form = *form;
      Words words{args, i};
      if (std::string why = FormWords(*form, words, options.what_if); !why.empty())
        return UsageError(why);
    } else if (arg == "--by") {
      if (by_given) return UsageError("--by можно указать только один раз");
      by_given = true;
      Words words{args, i};
      if (std::string why = ByWords(words, options.what_if); !why.empty()) return UsageError(why);
    } else if (arg == "-j") {
      if (i + 1 == args.size() || !SetJobs(args[i + 1], options)) return UsageError(JobsWanted());
      ++i;
    } else if (arg.starts_with("-j") && !arg.starts_with("--")) {
      if (!SetJobs(arg.substr(2), options)) return UsageError(JobsWanted());
    } else {
      return UsageError("неизвестный параметр " + std::string(arg));
    }
  }
  // Judged after the walk because --by may come first. It also covers --by with a batch or a plain
  // run.
  if (by_given &&
      (options.action != Options::kWhatIf || options.what_if.form != whatif::Form::kSeek))
    return UsageError("--by только вместе с --seek");
  if (options.action == Options::kWhatIf)
    return CheckedQuestion(std::move(options), file_given, by_given);
  return Checked(std::move(options), file_given);
}

std::string UsageText() {
  std::string text(kUsageHead);
  // The outputs a line for each kind they hold: the four pictures on one.
  const std::vector<Output>& outputs = Outputs();
  for (std::size_t i = 0; i < outputs.size();) {
    std::string names(outputs[i].name);
    std::size_t next = i + 1;
    // Joins only neighbours with the same description, so outputs of one kind must stand together
    // in Outputs() to share a line.
    for (; next < outputs.size() && outputs[next].what == outputs[i].what; ++next)
      names.append(", ").append(outputs[next].name);
    AppendFile(text, names, outputs[i].what);
    i = next;
  }
  text.append(kUsageOptions);
  AppendStatus(text, "0", StatusMeaning(0));
  AppendStatus(text, std::to_string(batch::kSomeSetsFailed), StatusMeaning(batch::kSomeSetsFailed));
  for (int code : platform::kErrorCodes)
    AppendStatus(text, std::to_string(code), StatusMeaning(code));
  // A pattern rather than one code, so its meaning is given here and not by StatusMeaning. Ctrl-C
  // sends signal 2, hence 130.
  AppendStatus(text, "128+N", "прервано сигналом N (130 - Ctrl-C)");
  return text;
}

std::string UsageErrorText(const std::string& why) {
  return "ekonomik: " + why + "\nПодробнее: ekonomik --help\n";
}

}  // namespace app
