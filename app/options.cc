#include "app/options.h"

#include <string>
#include <string_view>

#include "app/batch.h"
#include "app/driver.h"
#include "platform/process/error_stop.h"
#include "platform/process/spawn.h"

namespace app {
namespace {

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
    "Коды завершения (подробнее - в man ekonomik):\n";

// What an exit status means, in a line of the help; empty for a status the program never ends
// with.
std::string_view StatusMeaning(int code) {
  switch (code) {
    case 0:
      return "все готово";
    case kSomeSetsFailed:
      return "в пакете есть наборы с ошибкой (код каждого - в сводке)";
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
  constexpr std::size_t kCodeColumns = 7;
  text.append(kCodeColumns - code.size(), ' ')
      .append(code)
      .append("  ")
      .append(meaning)
      .append("\n");
}

// One file of the output set and what it holds, in the help's two columns.
void AppendFile(std::string& text, std::string_view names, std::string_view what) {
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
  const std::string other = args[0] == option ? args[1] : args[0];
  return "с " + std::string(option) + " ничего больше не нужно: " + other;
}

std::string JobsWanted() {
  return "после -j нужно число от 1 до " + std::to_string(platform::kMostWorkers);
}

Options UsageError(std::string why) {
  Options options;
  options.action = Options::kUsageError;
  options.error = std::move(why);
  return options;
}

// The folder named with -o; an empty name names none.
bool SetFolder(std::string_view folder, Options& options) {
  if (folder.empty()) return false;
  options.output_folder = folder;
  return true;
}

// The number of workers named with -j: a whole number from 1 to the most that can run at once.
bool SetJobs(std::string_view text, Options& options) {
  int jobs = 0;
  for (char c : text) {
    if (c < '0' || c > '9' || jobs > platform::kMostWorkers) return false;
    jobs = jobs * 10 + (c - '0');
  }
  if (jobs < 1 || jobs > platform::kMostWorkers) return false;
  options.jobs = jobs;
  return true;
}

// What the batch leaves out of a single run's options, and what a single run leaves out of the
// batch's.
Options Checked(Options options, bool file_given) {
  if (options.action == Options::kBatch && file_given)
    return UsageError("с --batch файл ответов не нужен: " + options.figures_file);
  if (options.action == Options::kBatch && options.open_page)
    return UsageError("--open не для --batch");
  if (options.action == Options::kRun && options.jobs != 0)
    return UsageError("-j только вместе с --batch");
  return options;
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& args) {
  Options options;
  if (args.size() == 1 && args[0] == platform::kServeWorkerArgument) {
    options.action = Options::kServeWorker;
    return options;
  }
  bool files_only = false;  // after "--"
  bool file_given = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    const bool option = !files_only && arg.size() > 1 && arg[0] == '-';
    if (!option) {
      if (file_given) return UsageError("лишний аргумент " + std::string(arg));
      file_given = true;
      options.figures_file = arg == "-" && !files_only ? "" : std::string(arg);
    } else if (arg == "--") {
      files_only = true;
    } else if (arg == "-h" || arg == "--help") {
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
      ++i;
    } else if (arg.starts_with("--output=")) {
      if (!SetFolder(arg.substr(9), options)) return UsageError("после --output= нужна папка");
    } else if (arg.starts_with("-o") && !arg.starts_with("--")) {
      SetFolder(arg.substr(2), options);
    } else if (arg == "--batch") {
      if (i + 1 == args.size() || args[i + 1].empty())
        return UsageError("после --batch нужен файл");
      if (options.action == Options::kBatch) return UsageError(std::string(kOneBatch));
      options.action = Options::kBatch;
      options.batch_file = args[++i];
    } else if (arg.starts_with("--batch=")) {
      if (arg.size() == 8) return UsageError("после --batch= нужен файл");
      if (options.action == Options::kBatch) return UsageError(std::string(kOneBatch));
      options.action = Options::kBatch;
      options.batch_file = arg.substr(8);
    } else if (arg == "-j") {
      if (i + 1 == args.size() || !SetJobs(args[i + 1], options)) return UsageError(JobsWanted());
      ++i;
    } else if (arg.starts_with("-j") && !arg.starts_with("--")) {
      if (!SetJobs(arg.substr(2), options)) return UsageError(JobsWanted());
    } else {
      return UsageError("неизвестный параметр " + std::string(arg));
    }
  }
  return Checked(std::move(options), file_given);
}

std::string UsageText() {
  const OutputSet& set = kOutputSet;
  std::string pictures;
  for (std::string_view picture : set.pictures)
    pictures.append(pictures.empty() ? "" : ", ").append(picture);
  std::string text(kUsageHead);
  AppendFile(text, set.page, "страница с формулами (cp1251)");
  AppendFile(text, pictures, "графики себестоимости, прибыли, выручки, рентабельности");
  AppendFile(text, set.figures,
             "введенные числа: ekonomik " + std::string(set.figures) + " повторит расчет");
  AppendFile(text, set.indicators, "все показатели по месяцам для электронной таблицы");
  text.append(kUsageOptions);
  AppendStatus(text, "0", StatusMeaning(0));
  AppendStatus(text, std::to_string(kSomeSetsFailed), StatusMeaning(kSomeSetsFailed));
  for (int code : platform::kErrorCodes)
    AppendStatus(text, std::to_string(code), StatusMeaning(code));
  AppendStatus(text, "128+N", "прервано сигналом N (130 - Ctrl-C)");
  return text;
}

std::string UsageErrorText(const std::string& why) {
  return "ekonomik: " + why + "\nПодробнее: ekonomik --help\n";
}

}  // namespace app
