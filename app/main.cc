// ekonomik: the monthly economics of one production unit for a year.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/driver.h"
#include "platform/console.h"
#include "platform/error_stop.h"
#include "platform/signals.h"

namespace {

constexpr const char* kUsage =
    "Usage: ekonomik\n"
    "\n"
    "Asks which browser the page is for (i: Internet Explorer, any other key: Opera), then 27\n"
    "source figures: raw materials, returnable waste for each month (percent), purchased\n"
    "components, base wages, preparation costs, fixed assets at the start of the year, equipment\n"
    "put into service (March, June, July, August) and taken out (February, April, September,\n"
    "October, December), and the workshop overhead rate (percent).\n"
    "\n"
    "Writes the formula report as index.html and four charts (spol.bmp, pv.bmp, vr.bmp, rp.bmp)\n"
    "into $HOME/Documents/Экономик. Reads 8x8.fnt and hd.dat from the working directory.\n"
    "Figures may be piped in: the first line answers the browser question, one figure a line.\n"
    "\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

// Writes the text to standard output; a text that cannot be written is an error like any other.
int Show(const std::string& text) {
  if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0)
    platform::ErrorStop(platform::kDiskWriteError, "console output");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) return Show(kUsage);
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
      return Show(std::string("ekonomik ") + EKONOMIK_VERSION + "\n");
    std::fputs(kUsage, stderr);
    return platform::kUsageError;
  }
  platform::HandleSignals();
  platform::ChooseConsole();
  app::RunProgram();
  platform::EndProcess(0);
}
