/*
 * Turns the text of a desktop settings file or a password file into a folder path, and orders the
 * places where resources are sought. Both parsers work on text the caller has already read. They
 * consume it line by line through a shrinking view, pass over lines of another form, and return an
 * empty string when nothing fits.
 */
#include "platform/files/folders.h"

#include "platform/files/paths.h"
#include "platform/process/error_stop.h"

namespace platform {

std::string DocumentsFromUserDirs(std::string_view text, std::string_view home) {
  constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=\"";
  std::string found;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a newline must empty the view here: npos + 1 wraps to 0, and the same
    // line would come round for ever.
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
      // Dropping five characters keeps the slash: $HOME/Docs with the home /home/u gives
      // /home/u/Docs.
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
    // The break leaves count at the index of the last field, so seven fields give 6, a shorter
    // line gives less, and a seventh colon runs the loop out to 7.
    for (; count < 7; ++count) {
      const std::size_t colon = line.find(':');
      fields[count] = line.substr(0, colon);
      if (colon == std::string_view::npos) break;
      line.remove_prefix(colon + 1);
    }
    // Exactly seven fields, the last without a colon after it; the first line of the id counts.
    if (count != 6 || fields[2] != id) continue;
    // The search ends at this line even when its home is refused; a later line with the same id is
    // not tried.
    return !fields[5].empty() && fields[5].front() == '/' ? std::string(fields[5]) : "";
  }
  return "";
}

std::string ResourceFolder(std::size_t index) {
  if (index == 0) return ".";
  const std::string exe = ExecutableFolder();
  if (exe.empty()) return "";
  if (index == 1) return exe;
  return index == 2 ? exe + "/../share/ekonomik" : "";
}

}  // namespace platform
