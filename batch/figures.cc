#include "batch/figures.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "input/input_dialogue.h"
#include "platform/console/console.h"
#include "platform/process/streams.h"
#include "platform/text/codepage.h"

namespace batch {
namespace {

// A console that answers the dialogue from a list of lines and shows nothing: the parent reads
// a set's figures exactly as its worker does, without a second copy of their order.
class FiguresConsole : public platform::Console {
 public:
  explicit FiguresConsole(const std::vector<std::string>& lines) : lines_(lines) {}
  void ClearWindow() override {}
  void Write(std::string_view) override {}
  void WriteLine(std::string_view) override {}
  int ReadKey() override { return platform::kInputEnded; }
  bool ReadLine(std::string& line) override {
    if (next_ == lines_.size()) return false;
    line = lines_[next_++];
    return true;
  }
  void SetWindow(int, int, int, int) override {}
  void SetTextColor(int) override {}
  void PutCell(int, int, std::uint8_t, std::uint8_t) override {}
  void WriteErrorLine(std::string_view text) override {
    platform::WriteAll(platform::StandardError(), platform::Cp866ToUtf8(text) + "\n");
  }
  void Restore() override {}

 private:
  const std::vector<std::string>& lines_;
  std::size_t next_ = 0;
};

}  // namespace

void ReadFigures(const std::vector<std::string>& figures) {
  FiguresConsole console(figures);
  platform::UseConsole(&console);
  input::InputDialogue();
  platform::UseConsole(nullptr);
}

std::vector<std::string> FigureNames() {
  const std::vector<std::string> zeros(256, "0");
  ReadFigures(zeros);
  std::vector<std::string> names;
  for (const input::TypedFigure& figure : input::TypedFigures)
    names.push_back(platform::Cp866ToUtf8(figure.name));
  return names;
}

}  // namespace batch
