#include "platform/files/folders.h"

#include "platform/files/files.h"
#include "platform/files/paths.h"
#include "platform/process/error_stop.h"

namespace platform {
namespace {

// Settled once for the run and kept: the lock taken at the start, the check of the names, every
// file of the output set and the closing line must all name the same folder, and the documents
// folder is looked up only once.
std::string output;
// Whether output is the program's own folder in the documents folder, which may be missing too.
bool in_documents = false;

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

std::string HomeFromPasswd(std::string_view passwd, unsigned long uid) {
  const std::string id = std::to_string(uid);
  while (!passwd.empty()) {
    const std::size_t end = passwd.find('\n');
    std::string_view line = passwd.substr(0, end);
    passwd = end == std::string_view::npos ? std::string_view() : passwd.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    std::string_view fields[7];
    std::size_t count = 0;
    for (; count < 7; ++count) {
      const std::size_t colon = line.find(':');
      fields[count] = line.substr(0, colon);
      if (colon == std::string_view::npos) break;
      line.remove_prefix(colon + 1);
    }
    // Exactly seven fields, the last without a colon after it; the first line of the id counts.
    if (count != 6 || fields[2] != id) continue;
    return !fields[5].empty() && fields[5].front() == '/' ? std::string(fields[5]) : "";
  }
  return "";
}

void ChooseOutputFolder(std::string folder) {
  // Made absolute, so that the error lines and the closing line name it wherever one stands.
  in_documents = false;
  output = folder.empty() ? folder : AbsolutePath(std::move(folder));
}

const std::string& OutputFolder() {
  if (output.empty()) {
    output = DocumentsFolder() + "/Экономик";
    in_documents = true;
  }
  return output;
}

std::string OutputPath(std::string_view name) { return OutputFolder() + "/" + std::string(name); }

void MakeOutputFolder() {
  // The documents folder, all of the path before the program's own folder, may be missing on a
  // fresh account. Made as the path is walked, and opened for the run.
  const std::string& folder = OutputFolder();  // settles in_documents
  OpenFolder(folder, in_documents ? 2 : 1);
}

std::string ResourceFolder(std::size_t index) {
  if (index == 0) return ".";
  const std::string exe = ExecutableFolder();
  if (exe.empty()) return "";
  if (index == 1) return exe;
  return index == 2 ? exe + "/../share/ekonomik" : "";
}

}  // namespace platform
