#include "app/options.h"

#include <string_view>

#include "app/driver.h"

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
    "Коды завершения: 0 - все готово; 2, 3, 5, 100, 101, 106, 203, 205 - ошибка\n"
    "(см. man ekonomik); 64 - неверные аргументы; 75 - папку занимает другой\n"
    "запуск ekonomik.\n";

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

}  // namespace

Options ParseOptions(const std::vector<std::string>& args) {
  Options options;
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
    } else if (arg == "--version") {
      options.action = Options::kVersion;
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
    } else {
      return UsageError("неизвестный параметр " + std::string(arg));
    }
  }
  return options;
}

std::string UsageText() {
  const OutputSet& set = kOutputSet;
  std::string pictures;
  for (std::string_view picture : set.pictures)
    pictures.append(pictures.empty() ? "" : ", ").append(picture);
  std::string text(kUsageHead);
  AppendFile(text, set.page, "страница с формулами (cp1251)");
  AppendFile(text, pictures, "графики себестоимости, прибыли, выручки, рентабельности");
  AppendFile(text, set.figures, "введенные числа: ekonomik " + std::string(set.figures) +
                                    " повторит расчет");
  AppendFile(text, set.indicators, "все показатели по месяцам для электронной таблицы");
  return text.append(kUsageOptions);
}

std::string UsageErrorText(const std::string& why) {
  return "ekonomik: " + why + "\nПодробнее: ekonomik --help\n";
}

}  // namespace app
