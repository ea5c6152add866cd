// The folders a run holds. A folder is opened once, walking its path name by name and refusing
// what another user could have put on the way in a shared folder; then held by its lock file,
// proved writable, and every name in it made, renamed, deleted and looked at through that
// opening, so that what its path names later does not matter. Every step gives back its result
// rather than stopping the run, so that what a failure at any call leaves can be tested in the
// same process; files.cc turns a failure into the error stop.
#pragma once

#include <string>
#include <string_view>

#include "platform/files/file_system.h"
#include "platform/process/handle.h"

namespace store {

using platform::Handle;
using platform::kNoHandle;

// What a step gives back: code 0, or the run's code of its failure and the place of the failure
// as the error line shows it (cp866).
struct Result {
  int code = 0;
  std::string place;
};
inline bool Failed(const Result& result) { return result.code != 0; }

// Why a name that is there cannot be read or replaced.
inline constexpr std::string_view kNotRegular = "not a regular file";

// The failure of what was done to name (the system's UTF-8), with a note when one helps.
Result FailureOf(int code, std::string_view what, std::string_view name, std::string_view why = {});

// The folder of a path and its last name: views into name (or a constant), which the caller keeps.
std::string_view FolderOf(std::string_view name);
std::string_view BaseOf(std::string_view name);
// The path of name in folder.
std::string In(std::string_view folder, std::string_view name);
// What a file call is given for the path: its name in the open folder, or the path itself when
// the folder is kNoHandle.
std::string NameIn(Handle folder, const std::string& path);

// The file system every call of the store goes through: the system's, or the twin a test has
// put in its place.
platform::FileSystem& FileCalls();

// Opens the folder at path, walking it from its start one name at a time and making its last
// make_levels folders when they are missing. Refused, naming the step: a link of another user
// (not root) in a folder anyone may write in, and a folder of another user whose own folder
// anyone may write in: in a shared folder such as /tmp either could send the files elsewhere.
Result OpenFolderPath(const std::string& path, int make_levels, Handle& folder);
// Opens the folder at path, whose own folder is the open folder parent, as one more step of a walk
// (OpenFolderPath) from there: made when missing with make, refused as a walk refuses a step.
Result OpenFolderIn(Handle parent, const std::string& path, bool make, Handle& folder);

// Opens the folder name in the open folder parent (at path), made when missing, as a folder of
// the program's own: never through a link, refused unless it is the user's, and made the user's
// alone (0700). For the batch's workers' folders, which another user must neither give nor read.
Result OpenPrivateFolder(Handle parent, const std::string& path, Handle& folder);

// Holds the open folder for the run by its lock file: kFolderInUse while another run holds it.
Result HoldOpenFolder(Handle folder, const std::string& path);
// Makes a file in the folder and removes it: a folder the run cannot write in is found before
// the first question rather than after the last.
Result ProveWritable(Handle folder, const std::string& path);

// A failure unless name (a path in folder, which is open or kNoHandle) is missing, a regular file
// or a symbolic link, and one the user may replace: what the run may replace.
Result CheckReplaceableName(Handle folder, const std::string& name);
// The same, with what is at the name.
Result CheckEntry(Handle folder, const std::string& name, platform::FileSystem::Entry& entry);

// A new file's temporary name beside name (".NAME.PID.N.tmp"); callers hold the file layer's
// lock, which keeps the count one at a time.
std::string NextTemporaryName(const std::string& name);
// A new file beside name, made exclusively so that nothing at the temporary name is ever
// followed or reused.
Result MakeTemporary(Handle folder, const std::string& name, bool readable, Handle& handle,
                     std::string& temp_name);

// The file calls on paths in the folder dir (open, or kNoHandle for paths as they stand).
int Rename(Handle dir, const std::string& from, const std::string& to);
int Remove(Handle dir, const std::string& path);
int SyncFolder(Handle dir, const std::string& folder);
bool Present(Handle dir, const std::string& path, int& code);

}  // namespace store
