// Writes the program's own texts that the end-to-end tests look for, where the program keeps
// them, into the build folder: outputs.txt (the output set's names, a line each) and
// farewell.txt (the farewell line in UTF-8). Usage: program_texts FOLDER
#include <cstdio>
#include <string>

#include "app/driver.h"
#include "platform/text/codepage.h"

namespace {

bool WriteFile(const std::string& path, const std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 64;
  const std::string folder = argv[1];
  std::string outputs;
  for (std::string_view name : app::OutputNames()) outputs.append(name).append("\n");
  const std::string farewell = platform::Cp866ToUtf8(app::kFarewell) + "\n";
  return WriteFile(folder + "/outputs.txt", outputs) &&
                 WriteFile(folder + "/farewell.txt", farewell)
             ? 0
             : 1;
}
