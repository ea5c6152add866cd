// ekonomik: the monthly economics of one production unit for a year.
#include <string>
#include <string_view>
#include <vector>

#include "app/driver.h"
#include "platform/console/console.h"
#include "platform/events/signals.h"
#include "platform/files/files.h"
#include "platform/files/folders.h"
#include "platform/process/arguments.h"
#include "platform/process/error_stop.h"
#include "platform/process/streams.h"

namespace {

constexpr std::string_view kUsageHead =
    "Использование: ekonomik [-o ПАПКА] [ФАЙЛ]\n"
    "\n"
    "Считает помесячно за год экономические показатели производства. Спрашивает, для какого\n"
    "браузера страница (i: Internet Explorer, любая другая клавиша: Opera), затем 27 исходных\n"
    "чисел: сырье и материалы, возвратные отходы за каждый месяц (в процентах), покупные изделия,\n"
    "заработную плату основных рабочих, расходы на подготовку производства, стоимость ОПФ на\n"
    "начало года, ввод оборудования (март, июнь, июль, август), вывод оборудования (февраль,\n"
    "апрель, сентябрь, октябрь, декабрь) и процент цеховых расходов. Суммы в тысячах рублей,\n"
    "десятичный разделитель - точка.\n"
    "\n";

constexpr std::string_view kUsageTail =
    " в папку Экономик в папке документов (XDG_DOCUMENTS_DIR,\n"
    "обычно ~/Документы или ~/Documents).\n"
    "\n"
    "  ФАЙЛ                  читать ответы из файла, как из ekonomik < ФАЙЛ: первая строка -\n"
    "                        ответ о браузере, затем по одному числу в строке (так устроен\n"
    "                        figures.txt прошлого запуска)\n"
    "  -o, --output ПАПКА    писать страницу и графики в эту папку\n"
    "      --help            показать этот текст\n"
    "      --version         показать версию\n"
    "\n"
    "Коды завершения: 0 - все готово; 2, 3, 5, 100, 101, 106, 205 - ошибка (см. man ekonomik);\n"
    "64 - неверные аргументы; 75 - папку занимает другой запуск ekonomik.\n";

// The help text; the files it names are those of the driver's output set.
std::string Usage() {
  const app::OutputSet& set = app::kOutputSet;
  std::string pictures;
  for (std::string_view picture : set.pictures)
    pictures.append(pictures.empty() ? "" : ", ").append(picture);
  std::string text(kUsageHead);
  text.append("Пишет страницу ").append(set.page).append(" с формулами, четыре графика (");
  text.append(pictures).append("),\nвведенные числа ").append(set.figures).append(kUsageTail);
  return text;
}

// Writes the text to standard output as it is (no line end changed on any system); a text that
// cannot be written is an error like any other.
int Show(std::string_view text) {
  if (!platform::WriteAll(platform::StandardOutput(), text))
    platform::ErrorStop(platform::kDiskWriteError, "console output");
  return 0;
}

int UsageError(std::string_view why) {
  platform::WriteAll(platform::StandardError(), "ekonomik: " + std::string(why) + "\n\n" + Usage());
  return platform::kUsageError;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args = platform::Arguments(argc, argv);
  std::string figures_file;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--help") return Show(Usage());
    if (arg == "--version") return Show(std::string("ekonomik ") + EKONOMIK_VERSION + "\n");
    if (arg == "-o" || arg == "--output") {
      if (++i == args.size() || args[i].empty())
        return UsageError("после " + std::string(arg) + " нужна папка");
      platform::ChooseOutputFolder(args[i]);
    } else if (arg.substr(0, 9) == "--output=" && arg.size() > 9) {
      platform::ChooseOutputFolder(std::string(arg.substr(9)));
    } else if (arg.size() > 1 && arg[0] == '-') {
      return UsageError("неизвестный параметр " + std::string(arg));
    } else if (figures_file.empty()) {
      figures_file = arg;
    } else {
      return UsageError("лишний аргумент " + std::string(arg));
    }
  }
  platform::HandleSignals();
  if (!figures_file.empty()) platform::UseAsStandardInput(figures_file);
  platform::ChooseConsole();
  app::RunProgram();
  platform::EndProcess(0);
}
