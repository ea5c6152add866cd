#include "platform/files/folders.h"

#include "platform/process/error_stop.h"
#include "platform/files/files.h"
#include "platform/files/paths.h"

namespace platform {
namespace {

std::string documents;  // settled with the output folder, when that is not given
std::string output;

}  // namespace

std::string DocumentsFromUserDirs(std::string_view text, std::string_view home) {
  constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=\"";
  std::string found;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.substr(0, kKey.size()) != kKey) continue;
    line.remove_prefix(kKey.size());
    const std::size_t close = line.find('"');
    if (close == std::string_view::npos) continue;
    const std::string_view value = line.substr(0, close);
    // Only the two forms xdg-user-dirs writes: $HOME, or $HOME/..., or an absolute path.
    if (value == "$HOME") {
      found = home;
    } else if (value.substr(0, 6) == "$HOME/") {
      found = std::string(home) + std::string(value.substr(5));
    } else if (!value.empty() && value.front() == '/') {
      found = value;
    }
  }
  return found;  // the last line that names one, as xdg-user-dirs reads it
}

void ChooseOutputFolder(std::string folder) {
  // Made absolute, so that the error lines and the closing line name it wherever one stands.
  documents.clear();
  output = folder.empty() ? folder : AbsolutePath(std::move(folder));
}

const std::string& OutputFolder() {
  if (output.empty()) {
    documents = DocumentsFolder();
    output = documents + "/Экономик";
  }
  return output;
}

void MakeOutputFolder() {
  OutputFolder();
  // The documents folder above the program's own may be missing on a fresh account.
  if (!documents.empty()) MakeFolder(documents);
  MakeFolder(output);
}

std::vector<std::string> ResourceFolders() {
  std::vector<std::string> folders = {"."};
  const std::string exe = ExecutableFolder();
  if (!exe.empty()) {
    folders.push_back(exe);
    folders.push_back(exe + "/../share/ekonomik");
  }
  return folders;
}

}  // namespace platform
