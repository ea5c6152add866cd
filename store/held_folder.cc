#include "store/held_folder.h"

#include <algorithm>

#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/process/error_stop.h"
#include "platform/text/codepage.h"

namespace store {

using platform::kAccessDenied;
using platform::kFolderInUse;
using platform::Utf8ToCp866;

using platform::FileSystem;
using platform::Handle;
using platform::kNoHandle;

namespace {

constexpr std::string_view kOthersLink = "a link of another user in a shared folder";
constexpr std::string_view kOthersFolder = "a folder of another user in a shared folder";
constexpr std::string_view kOthersFile = "another user's, in a shared folder";
constexpr std::string_view kALinkNotOurs = "a link, not a folder of the program's own";
constexpr std::string_view kOthersOwnFolder = "another user's folder";
constexpr std::string_view kLockNotAFile = "the lock file is not a regular file";
constexpr std::string_view kInUse = "another run of ekonomik is using it";
// Made and removed at the start in each folder the run holds. One name, not one a run: a run
// killed between the two leaves it, and the next run, holding the folder, takes it again.
constexpr std::string_view kProbeName = ".ekonomik.probe";

// A step of a walk: the path so far and one more name.
std::string Joined(const std::string& path, const std::string& name) {
  if (path == ".") return name;
  const char last = path.back();
  return path + (last == '/' || last == '\\' ? "" : "/") + name;
}

bool Replaceable(FileSystem::Kind kind) {
  return kind == FileSystem::Kind::kMissing || kind == FileSystem::Kind::kRegular ||
         kind == FileSystem::Kind::kLink;
}

// In a sticky folder (such as /tmp) a name of another user's, root's too, is theirs unless the
// folder is the user's: the system refuses to replace it, which is better found before the run
// than at its end.
bool OthersInStickyFolder(Handle dir, const std::string& name, const FileSystem::Entry& entry,
                          int& code) {
  if (entry.owner == FileSystem::Owner::kThisUser || entry.kind == FileSystem::Kind::kMissing)
    return false;
  const FileSystem::Entry folder =
      FileCalls().Look(dir, dir == kNoHandle ? std::string(FolderOf(name)) : ".", code);
  return code == 0 && folder.sticky && folder.owner != FileSystem::Owner::kThisUser;
}

// Whether a step of a walk may be taken: neither a link nor a folder that another user could
// have put there in place of the user's own.
Result CheckStep(const std::string& path, const FileSystem::Entry& entry,
                 const FileSystem::Entry& in) {
  if (!in.world_writable || entry.owner != FileSystem::Owner::kOtherUser) return {};
  return FailureOf(kAccessDenied, "open folder", path,
                   entry.kind == FileSystem::Kind::kLink ? kOthersLink : kOthersFolder);
}

// The walk's one step from the open folder at to the folder name in it (made when make): the
// folder opened in place of at, which is closed.
Result Step(Handle& at, FileSystem::Entry& here, const std::string& name, const std::string& path,
            bool make, std::string_view what, const std::string& place, bool keep_at = false) {
  int code = 0;
  FileSystem::Entry entry = FileCalls().Look(at, name, code);
  if (code == 0 && entry.kind == FileSystem::Kind::kMissing && make) {
    if ((code = FileCalls().MakeFolder(at, name))) return FailureOf(code, "make folder", path);
    entry = FileCalls().Look(at, name, code);  // made, or made by someone else meanwhile
  }
  if (code != 0) return FailureOf(code, what, place);
  if (entry.kind == FileSystem::Kind::kLink)
    if (Result refused = CheckStep(path, entry, here); Failed(refused)) return refused;
  // A name that was no link is opened as none, so that one put there meanwhile is not followed.
  const bool link = entry.kind == FileSystem::Kind::kLink;
  const Handle next = FileCalls().OpenFolder(at, name, link, code);
  if (next == kNoHandle) return FailureOf(code, what, place);
  code = keep_at ? 0 : FileCalls().Close(at);
  at = next;
  if (code != 0) return FailureOf(code, what, place);
  if (!link) {
    const FileSystem::Entry in = here;
    here = entry;
    return CheckStep(path, entry, in);
  }
  // Through a link: the folder it leads to, in the folder that really holds it.
  FileSystem::Entry parent = FileCalls().Look(at, "..", code);
  if (code == 0) here = FileCalls().Look(at, ".", code);
  if (code != 0) return FailureOf(code, what, place);
  return CheckStep(path, here, parent);
}

// The last separator of either system's paths, or npos: a plain loop, as find_last_of searches
// its set of two for each character.
std::size_t LastSeparator(std::string_view name) {
  for (std::size_t i = name.size(); i-- > 0;)
    if (name[i] == '/' || name[i] == '\\') return i;
  return std::string::npos;
}

}  // namespace

FileSystem& FileCalls() { return platform::CurrentFileSystem(); }

std::string In(std::string_view folder, std::string_view name) {
  std::string path;
  path.reserve(folder.size() + 1 + name.size());
  return path.append(folder).append("/").append(name);
}

// Callers hold the file layer's lock, which keeps the count one at a time.
std::string NextTemporaryName(const std::string& name) {
  static unsigned counter = 0;
  const std::string process = std::to_string(FileCalls().ProcessId());
  const std::string count = std::to_string(counter++);
  const std::string_view folder = FolderOf(name), base = BaseOf(name), end = ".tmp";
  std::string temp_name;
  temp_name.reserve(folder.size() + base.size() + process.size() + count.size() + end.size() + 4);
  temp_name.append(folder).append("/.").append(base).append(".").append(process).append(".");
  return temp_name.append(count).append(end);
}

// The file calls on paths in the folder dir.
int Rename(Handle dir, const std::string& from, const std::string& to) {
  return FileCalls().Replace(dir, NameIn(dir, from), NameIn(dir, to));
}
int Remove(Handle dir, const std::string& path) {
  return FileCalls().Delete(dir, NameIn(dir, path));
}
int SyncFolder(Handle dir, const std::string& folder) {
  if (dir != kNoHandle) return FileCalls().SyncFolder(dir);
  int code = 0;
  const Handle opened = FileCalls().OpenFolder(kNoHandle, folder, true, code);
  if (opened == kNoHandle) return code;
  code = FileCalls().SyncFolder(opened);
  FileCalls().Close(opened);
  return code;
}

bool Present(Handle dir, const std::string& path, int& code) {
  return FileCalls().Look(dir, NameIn(dir, path), code).kind != FileSystem::Kind::kMissing &&
         code == 0;
}

Result FailureOf(int code, std::string_view what, std::string_view name, std::string_view why) {
  // The place is console text, held in cp866 like every text; the name is the system's UTF-8.
  std::string place(what);
  place += " \"" + Utf8ToCp866(name) + "\"";
  if (!why.empty()) place += " (" + std::string(why) + ")";
  return {code, std::move(place)};
}

std::string_view FolderOf(std::string_view name) {
  const std::size_t slash = LastSeparator(name);
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

std::string_view BaseOf(std::string_view name) {
  const std::size_t slash = LastSeparator(name);
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::string NameIn(Handle folder, const std::string& path) {
  return folder == kNoHandle ? path : std::string(BaseOf(path));
}

Result OpenFolderPath(const std::string& path, int make_levels, Handle& folder) {
  folder = kNoHandle;
  const std::vector<std::string> steps = platform::PathSteps(path);
  const std::size_t levels = std::min(static_cast<std::size_t>(make_levels), steps.size() - 1);
  const std::size_t first_made = steps.size() - levels;
  // A failure on the way to the first folder to be made is that folder's: it could not be made.
  std::string to_make = steps.front();
  for (std::size_t i = 1; i <= first_made && i < steps.size(); ++i)
    to_make = Joined(to_make, steps[i]);
  const std::string_view what = levels > 0 ? "make folder" : "open folder";
  int code = 0;
  Handle at = FileCalls().OpenFolder(kNoHandle, steps.front(), true, code);
  if (at == kNoHandle) return FailureOf(code, what, levels > 0 ? to_make : steps.front());
  FileSystem::Entry here = FileCalls().Look(at, ".", code);
  Result result;
  if (code != 0) {
    result = FailureOf(code, what, steps.front());
  } else if (steps.front() == ".") {
    // The working directory: the folder it is in may be a shared one.
    const FileSystem::Entry parent = FileCalls().Look(at, "..", code);
    result = code != 0 ? FailureOf(code, what, ".") : CheckStep(".", here, parent);
  }
  std::string walked = steps.front();
  for (std::size_t i = 1; i < steps.size() && !Failed(result); ++i) {
    walked = Joined(walked, steps[i]);
    result = Step(at, here, steps[i], walked, i >= first_made, what,
                  levels > 0 && i < first_made ? to_make : walked);
  }
  if (Failed(result)) {
    FileCalls().Close(at);
    return result;
  }
  folder = at;
  return {};
}

Result OpenPrivateFolder(Handle parent, const std::string& path, Handle& folder) {
  folder = kNoHandle;
  const std::string name = NameIn(parent, path);
  int code = 0;
  FileSystem::Entry entry = FileCalls().Look(parent, name, code);
  if (code == 0 && entry.kind == FileSystem::Kind::kMissing) {
    if ((code = FileCalls().MakeFolder(parent, name))) return FailureOf(code, "make folder", path);
    entry = FileCalls().Look(parent, name, code);  // made, or made by someone else meanwhile
  }
  if (code != 0) return FailureOf(code, "open folder", path);
  if (entry.kind == FileSystem::Kind::kLink)
    return FailureOf(kAccessDenied, "open folder", path, kALinkNotOurs);
  if (entry.owner != FileSystem::Owner::kThisUser)
    return FailureOf(kAccessDenied, "open folder", path, kOthersOwnFolder);
  const Handle opened = FileCalls().OpenFolder(parent, name, false, code);
  if (opened == kNoHandle) return FailureOf(code, "open folder", path);
  // Looked at again through the opening: what was at the name may have been swapped meanwhile.
  entry = FileCalls().Look(opened, ".", code);
  if (code == 0 && entry.owner != FileSystem::Owner::kThisUser) code = kAccessDenied;
  if (code == 0) code = FileCalls().MakePrivate(opened);
  if (code != 0) {
    FileCalls().Close(opened);
    return FailureOf(code, "open folder", path,
                     entry.owner != FileSystem::Owner::kThisUser ? kOthersOwnFolder : "");
  }
  folder = opened;
  return {};
}

Result OpenFolderIn(Handle parent, const std::string& path, bool make, Handle& folder) {
  folder = kNoHandle;
  const std::string_view what = make ? "make folder" : "open folder";
  int code = 0;
  FileSystem::Entry here = FileCalls().Look(parent, ".", code);
  if (code != 0) return FailureOf(code, what, path);
  Handle at = parent;
  const Result result = Step(at, here, std::string(BaseOf(path)), path, make, what, path, true);
  if (Failed(result)) {
    if (at != parent) FileCalls().Close(at);
    return result;
  }
  folder = at;
  return {};
}

Result HoldOpenFolder(Handle folder, const std::string& path) {
  bool not_regular = false;
  const int code = FileCalls().HoldFolder(folder, not_regular);
  if (code == kFolderInUse) return FailureOf(code, "lock folder", path, kInUse);
  if (code != 0) return FailureOf(code, "lock folder", path, not_regular ? kLockNotAFile : "");
  return {};
}

Result ProveWritable(Handle folder, const std::string& path) {
  const std::string probe = NameIn(folder, In(path, kProbeName));
  for (bool again = false;; again = true) {
    int code = 0;
    bool exists = false;
    const Handle file = FileCalls().CreateNew(folder, probe, false, code, exists);
    if (file != kNoHandle) {
      code = FileCalls().Close(file);
      if (const int deleted = FileCalls().Delete(folder, probe)) code = deleted;
      return code != 0 ? FailureOf(code, "write in folder", path) : Result{};
    }
    if (!exists || again) return FailureOf(code, "write in folder", path);
    // Left by a run killed between the two calls: this run holds the folder, the name is its.
    if ((code = FileCalls().Delete(folder, probe))) return FailureOf(code, "write in folder", path);
  }
}

Result CheckEntry(Handle dir, const std::string& name, FileSystem::Entry& entry) {
  int code = 0;
  entry = FileCalls().Look(dir, NameIn(dir, name), code);
  if (code != 0) return FailureOf(code, "create", name);
  if (!Replaceable(entry.kind)) return FailureOf(kAccessDenied, "create", name, kNotRegular);
  if (OthersInStickyFolder(dir, name, entry, code))
    return FailureOf(kAccessDenied, "create", name, kOthersFile);
  if (code != 0) return FailureOf(code, "create", name);
  return {};
}

Result CheckReplaceableName(Handle folder, const std::string& name) {
  FileSystem::Entry entry;
  return CheckEntry(folder, name, entry);
}

Result MakeTemporary(Handle folder, const std::string& name, bool readable, Handle& handle,
                     std::string& temp_name) {
  for (;;) {
    temp_name = NextTemporaryName(name);
    int code = 0;
    bool exists = false;
    handle = FileCalls().CreateNew(folder, NameIn(folder, temp_name), readable, code, exists);
    if (handle != kNoHandle) return {};
    if (!exists) return FailureOf(code, "create", name);
  }
}

}  // namespace store
