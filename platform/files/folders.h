// Where the run's files go and where its resource files are found: the one place of that policy.
// Paths are the operating system's own bytes (UTF-8).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The user's documents folder, by the XDG user-dirs convention: XDG_DOCUMENTS_DIR from the
// environment, else the one named in user-dirs.dirs under XDG_CONFIG_HOME (~/.config when that is
// unset), else $HOME/Documents. A HOME that is not set is error 3.
std::string DocumentsFolder();

// The documents folder a user-dirs.dirs text names, as xdg-user-dirs writes it
// (XDG_DOCUMENTS_DIR="$HOME/Документы" or an absolute path); empty when it names none.
std::string DocumentsFromUserDirs(std::string_view text, std::string_view home);

// The home folder of the account with the user id uid in a text of the password file's form
// (name:password:uid:gid:comment:home:shell a line); empty when no line is that account's or its
// home is not an absolute path.
std::string HomeFromPasswd(std::string_view passwd, unsigned long uid);

// The folders a resource file is looked for in, in order: the working directory, the folder of
// the executable, and the installed data folder ../share/ekonomik beside it. The one at index,
// or "" past the last: the program's own folder is asked for only when a resource is not found
// in the working directory.
std::string ResourceFolder(std::size_t index);

}  // namespace platform
