// Helpers shared by the unit tests: a console fed from a script, and a scratch folder.
#pragma once

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "calc/extended.h"
#include "platform/console/console.h"

namespace testing_support {

// A console whose input lines and keys come from the test and whose output is recorded as cp866.
class ScriptedConsole : public platform::Console {
 public:
  struct Cell {
    int row, column;
    std::uint8_t code, attribute;
  };

  std::deque<std::string> lines;  // cp866
  std::deque<int> keys;
  std::string output;  // every Write and WriteLine ("\n" for a line end)
  std::vector<Cell> cells;
  int clears = 0;
  bool typed_by_hand = false;  // as a person at the keyboard, who gets a typo back

  void ClearWindow() override { ++clears; }
  bool TypedByHand() const override { return typed_by_hand; }
  void Write(std::string_view text) override { output.append(text); }
  void WriteLine(std::string_view text) override {
    output.append(text);
    output += "\n";
  }
  int ReadKey() override;
  bool ReadLine(std::string& line) override;
  void SetWindow(int, int, int, int) override {}
  void SetTextColor(int) override {}
  void PutCell(int row, int column, std::uint8_t code, std::uint8_t attribute) override {
    cells.push_back({row, column, code, attribute});
  }
  void WriteErrorLine(std::string_view text) override;
  void Restore() override {}
  bool ShowsCells() const override { return true; }
};

// Installs a ScriptedConsole for the life of the object.
class ScopedConsole {
 public:
  ScopedConsole() { platform::UseConsole(&console); }
  ~ScopedConsole() { platform::UseConsole(nullptr); }
  ScriptedConsole console;
};

// A fresh empty folder that is the working directory for the life of the object.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

std::string ReadWholeFile(const std::filesystem::path& path);
void WriteWholeFile(const std::filesystem::path& path, const std::string& bytes);

// The nearest double, for the tests that compare with a tolerance.
double ToDouble(calc::Extended value);

// Resets the indicator set to its state at start.
void ResetIndicators();

}  // namespace testing_support
