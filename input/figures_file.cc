#include "input/figures_file.h"

#include <utility>

#include "calc/indicator_set.h"
#include "input/input_dialogue.h"
#include "platform/console/console.h"
#include "platform/console/input_reader.h"
#include "platform/text/codepage.h"
#include "store/files.h"

namespace input {
namespace {

// A console without a screen or a person: the dialogue's lines come from a source, and what it
// writes goes nowhere. Only the error stop's line is shown, on standard error, as before any
// console is chosen.
template <typename Source>
class SilentConsole : public platform::Console {
 public:
  explicit SilentConsole(Source& source) : source_(source) {}
  void ClearWindow() override {}
  void Write(std::string_view) override {}
  void WriteLine(std::string_view) override {}
  int ReadKey() override { return source_.Key(); }
  bool ReadLine(std::string& line) override { return source_.Line(line); }
  void SetWindow(int, int, int, int) override {}
  void SetTextColor(int) override {}
  void PutCell(int, int, std::uint8_t, std::uint8_t) override {}
  void WriteErrorLine(std::string_view text) override {
    platform::WriteAll(platform::StandardError(), platform::Cp866ToUtf8(text) + "\n");
  }
  void Restore() override {}

 private:
  Source& source_;
};

struct ListedLines {
  const std::vector<std::string>& lines;
  std::size_t next = 0;
  int Key() { return platform::kInputEnded; }
  bool Line(std::string& line) {
    if (next == lines.size()) return false;
    line = lines[next++];
    return true;
  }
};

// A file's lines as the stream console reads standard input from a file.
struct FileLines {
  platform::InputReader reader;
  int Key() { return platform::ReadKeyFromLine(reader); }
  bool Line(std::string& line) {
    std::string utf8;
    if (!reader.GetLine(utf8)) return false;
    line = platform::Utf8ToCp866(utf8);
    return true;
  }
};

template <typename Source>
void RunDialogue(Source& source) {
  SilentConsole<Source> console(source);
  platform::UseConsole(&console);
  InputDialogue();
  platform::UseConsole(nullptr);
}

}  // namespace

void ReadFigureLines(const std::vector<std::string>& lines) {
  ListedLines source{lines};
  RunDialogue(source);
}

int ReadFiguresFile(std::string_view path) {
  store::File file;
  store::OpenForReading(file, path);
  FileLines source{platform::InputReader(file.handle)};
  const int key = source.Key();
  RunDialogue(source);
  store::CloseFile(file);
  return key;
}

const std::vector<std::string>& FigureNames() {
  static const std::vector<std::string> names = [] {
    const calc::Indicators kept = calc::IndicatorSet;
    std::vector<TypedFigure> typed = std::move(TypedFigures);
    // More zeros than there are figures: the dialogue takes as many as it asks for.
    ReadFigureLines(std::vector<std::string>(256, "0"));
    std::vector<std::string> result;
    for (const TypedFigure& figure : TypedFigures) result.push_back(FigureName(figure));
    calc::IndicatorSet = kept;
    TypedFigures = std::move(typed);
    return result;
  }();
  return names;
}

}  // namespace input
