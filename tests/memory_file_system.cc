/*
 * Keeps a whole file system in one map from normal path to node, so that code written against
 * FileSystem can run without a disk and be made to fail or die at a chosen call. The setup methods
 * fill the map directly. An operation on files turns its handle and name into a path, passes
 * through Enter, which numbers and logs the call and may refuse it, and only then looks at or
 * changes the map. File contents are shared between a node and its open handles, so an open file
 * outlives renaming and deletion. Restart drops what a process would lose and keeps the nodes.
 */
#include "tests/memory_file_system.h"

#include <algorithm>
#include <cstring>

#include "platform/process/error_stop.h"

namespace platform {
namespace {

// One spelling a path: "a/./b//c" and "a/b/c" are one name; "/" stays in front of an absolute
// one, and the working folder is "".
std::string Normal(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  // The loop runs one step past the end so that the last part, which no separator follows, is
  // flushed like the others.
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '/' && path[i] != '\\') {
      part += path[i];
      continue;
    }
    if (part == "..") {
      // A ".." with nothing before it is dropped, so "/../a" is "/a" and "../a" is "a": no path
      // climbs above its start.
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    part.clear();
  }
  std::string normal = !path.empty() && (path.front() == '/' || path.front() == '\\') ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) normal += (i == 0 ? "" : "/") + parts[i];
  return normal;
}

// Expects a path already made normal: "/a/b" gives "/a", "/a" gives "/", and a bare "a" gives "",
// the working folder.
std::string ParentOf(const std::string& normal) {
  const std::size_t slash = normal.rfind('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : normal.substr(0, slash);
}

// A name in a folder; the working folder is "", which a path from it does not begin with "/".
std::string Join(const std::string& folder, const std::string& name) {
  return Normal(folder.empty() ? name : folder + "/" + name);
}

}  // namespace

MemoryFileSystem::MemoryFileSystem() {
  // Both starting points exist from the outset. The working folder takes the default mode, while
  // "/" belongs to root and is not writable, so a test that creates something directly under "/"
  // gets kAccessDenied.
  nodes_[""] = {Type::kFolder, nullptr, "", Owner::kThisUser, {}};
  nodes_["/"] = {Type::kFolder, nullptr, "", Owner::kRoot, {Owner::kRoot, false, false, false}};
}

void MemoryFileSystem::AddFolder(const std::string& path) { AddFolder(path, FolderMode()); }

// Replaces whatever had this name. Parents are not created: a path whose parent was never added is
// answered with kPathNotFound by the calls that check the parent.
void MemoryFileSystem::AddFolder(const std::string& path, FolderMode mode) {
  nodes_[Normal(path)] = {Type::kFolder, nullptr, "", mode.owner, mode};
}

void MemoryFileSystem::AddFile(const std::string& path, std::string bytes, Owner owner) {
  // A new shared string is made each time, so a handle opened on an earlier file of this name
  // keeps the earlier bytes.
  nodes_[Normal(path)] = {
      Type::kFile, std::make_shared<std::string>(std::move(bytes)), "", owner, {}};
}

void MemoryFileSystem::AddLink(const std::string& path, std::string target, Owner owner) {
  nodes_[Normal(path)] = {Type::kLink, nullptr, std::move(target), owner, {}};
}

void MemoryFileSystem::AddDevice(const std::string& path) {
  nodes_[Normal(path)] = {Type::kDevice, nullptr, "", Owner::kRoot, {}};
}

// Makes HoldFolder answer kFolderInUse for this folder. The mark survives Restart, since it stands
// for another process.
void MemoryFileSystem::HoldElsewhere(const std::string& folder) {
  held_elsewhere_.insert(Normal(folder));
}

std::map<std::string, std::string> MemoryFileSystem::Listing(const std::string& folder) const {
  const std::string parent = Normal(folder);
  std::map<std::string, std::string> names;
  for (const auto& [path, node] : nodes_) {
    if (path == parent || path.empty() || path == "/" || ParentOf(path) != parent) continue;
    // Cuts the parent and its slash off the path: "a/b" under "a" drops 2 characters, "/b" under
    // "/" drops 1, and "b" in the working folder drops none.
    const std::string name = path.substr(parent.empty() ? 0 : parent.size() + (parent != "/"));
    switch (node.type) {
      case Type::kFile:
        names[name] = *node.bytes;
        break;
      case Type::kLink:
        names[name] = "-> " + node.target;
        break;
      case Type::kFolder:
        names[name] = "<folder>";
        break;
      case Type::kDevice:
        names[name] = "<device>";
        break;
    }
  }
  return names;
}

// Calls are numbered from 1, counting from the last Restart, which also clears the plan; so a
// failure for the next run is set after Restart, not before it.
void MemoryFileSystem::FailCall(int number, int code) { failures_[number] = code; }

void MemoryFileSystem::CrashAtCall(int number) { crash_at_ = number; }

// Acts as a new process on the same disk. Nodes, folders held elsewhere and the log stay, and so
// does the handle counter, so a handle from before the restart is never given out again and is
// simply unknown.
void MemoryFileSystem::Restart() {
  open_.clear();
  folders_.clear();
  held_.clear();
  failures_.clear();
  crash_at_ = 0;
  crashed_ = false;
  calls_ = 0;
  log_.push_back("-- start");
}

std::string MemoryFileSystem::LogText() const {
  std::string text;
  for (const std::string& line : log_) text += line + "\n";
  return text;
}

// Returns 0 when the operation may go on. Otherwise the code is already in the log and the caller
// returns it as it is, before changing anything, so a planned failure has no partial effect.
int MemoryFileSystem::Enter(std::string what) {
  ++calls_;
  log_.push_back(std::to_string(calls_) + " " + what);
  // The crash lasts: the chosen call and each one after it are refused until Restart, as a killed
  // process would do nothing more.
  if (crash_at_ != 0 && calls_ >= crash_at_) crashed_ = true;
  if (crashed_) return Outcome(kRefused);
  const auto planned = failures_.find(calls_);
  return planned == failures_.end() ? 0 : Outcome(planned->second);
}

// Adds the code to the latest log line, as in "3 Sync a -> 5", so it belongs to the call that
// Enter logged last. An error found after Enter goes through here once; a second time would write
// the code twice.
int MemoryFileSystem::Outcome(int code) {
  if (code != 0) log_.back() += " -> " + std::to_string(code);
  return code;
}

std::string MemoryFileSystem::PathOf(Handle folder, const std::string& name) const {
  // Without a folder handle the name counts from the working folder, and an absolute name ignores
  // the handle.
  if (folder == kNoHandle || (!name.empty() && name.front() == '/')) return Normal(name);
  const auto found = folders_.find(folder);
  // A handle that is no folder's names nothing there is.
  if (found == folders_.end()) return "/<closed>/" + name;
  return Join(found->second, name);
}

// A relative target counts from the link's own folder, not the working folder: link "a/b/l" with
// target "../c" leads to "a/c".
std::string MemoryFileSystem::TargetOf(const std::string& link_path, const Node& link) const {
  if (!link.target.empty() && link.target.front() == '/') return Normal(link.target);
  return Join(ParentOf(link_path), link.target);
}

const MemoryFileSystem::Node* MemoryFileSystem::Find(const std::string& path) const {
  const auto found = nodes_.find(Normal(path));
  return found == nodes_.end() ? nullptr : &found->second;
}

bool MemoryFileSystem::IsFolder(const std::string& path) const {
  const Node* node = Find(path);
  return node && node->type == Type::kFolder;
}

// Gives the bare code without logging it, so callers pass a failure through Outcome.
int MemoryFileSystem::WritableFolder(const std::string& path) const {
  const Node* node = Find(path);
  if (!node || node->type != Type::kFolder) return kPathNotFound;
  return node->mode.writable ? 0 : kAccessDenied;
}

MemoryFileSystem::Open* MemoryFileSystem::OpenFile(Handle file) {
  const auto found = open_.find(file);
  return found == open_.end() ? nullptr : &found->second;
}

Handle MemoryFileSystem::OpenFolder(Handle folder, const std::string& name, bool follow,
                                    int& code) {
  std::string path = PathOf(folder, name);
  if ((code = Enter("OpenFolder " + path + (follow ? "" : " (no link)")))) return kNoHandle;
  const Node* node = Find(path);
  if (node && node->type == Type::kLink) {
    if (!follow) {
      code = Outcome(kPathNotFound);
      return kNoHandle;
    }
    // Only one link is followed; a link to another link then fails the folder test below. The
    // target's path is what gets stored, so names opened through this handle are found in the real
    // folder.
    path = TargetOf(path, *node);
    node = Find(path);
  }
  if (!node || node->type != Type::kFolder) {
    code = Outcome(kPathNotFound);
    return kNoHandle;
  }
  // Files and folders draw from one counter, so a handle is in at most one of the two maps and
  // Close can tell which kind it has.
  folders_[next_handle_] = path;
  return next_handle_++;
}

Handle MemoryFileSystem::OpenToRead(Handle folder, const std::string& name, bool follow, int& code,
                                    bool& not_regular) {
  not_regular = false;
  std::string path = PathOf(folder, name);
  if ((code = Enter("OpenToRead " + path))) return kNoHandle;
  const Node* node = Find(path);
  // A link is followed, one step, as open follows it; or refused, as O_NOFOLLOW refuses it.
  if (node && node->type == Type::kLink && !follow) {
    not_regular = true;
    code = Outcome(kAccessDenied);
    return kNoHandle;
  }
  if (node && node->type == Type::kLink) node = Find(TargetOf(path, *node));
  if (!node) {
    // Tells a missing file in an existing folder from a missing folder. For a link that leads
    // nowhere, the folder looked at is the link's own.
    code = Outcome(IsFolder(ParentOf(path)) ? kFileNotFound : kPathNotFound);
    return kNoHandle;
  }
  if (node->type != Type::kFile) {
    not_regular = true;
    code = Outcome(kAccessDenied);
    return kNoHandle;
  }
  // The handle shares the node's bytes, so a later Replace or Delete of the name does not disturb
  // the reader. The name kept for the log is the one asked for, even when a link was followed.
  open_[next_handle_] = {node->bytes, path, 0, true, false};
  return next_handle_++;
}

Handle MemoryFileSystem::CreateNew(Handle folder, const std::string& name, bool readable, int& code,
                                   bool& exists) {
  exists = false;
  const std::string path = PathOf(folder, name);
  if ((code = Enter("CreateNew " + path))) return kNoHandle;
  if ((code = WritableFolder(ParentOf(path)))) {
    code = Outcome(code);
    return kNoHandle;
  }
  // A link counts as existing and is not followed. The code is the same as for a folder that may
  // not be written, so exists is what tells the two apart.
  if (Find(path)) {
    exists = true;
    code = Outcome(kAccessDenied);
    return kNoHandle;
  }
  Node& node = nodes_[path];
  node = {Type::kFile, std::make_shared<std::string>(), "", Owner::kThisUser, {}};
  // Node and handle share one string, so what is written shows in the file at once, before any
  // Sync or Close.
  open_[next_handle_] = {node.bytes, path, 0, readable, true};
  return next_handle_++;
}

int MemoryFileSystem::Write(Handle file, std::string_view bytes) {
  Open* open = OpenFile(file);
  const std::string name = open ? open->name : "?";
  if (const int code = Enter("Write " + name + " " + std::to_string(bytes.size()))) return code;
  if (!open || !open->writable) return Outcome(kAccessDenied);
  std::string& data = *open->bytes;
  // Fills any gap with zero bytes first, because replace throws when the position lies beyond the
  // end.
  if (data.size() < open->position) data.resize(open->position);
  // Overwrites what overlaps and appends the rest: with "abcdef" at position 4, writing "XYZ"
  // replaces 2 characters by 3 and leaves "abcdXYZ".
  data.replace(open->position, std::min(bytes.size(), data.size() - open->position), bytes);
  open->position += bytes.size();
  return 0;
}

// Returns the number of bytes read, 0 at the end of the file, or -1 with the reason in code.
long MemoryFileSystem::Read(Handle file, char* into, std::size_t size, int& code) {
  Open* open = OpenFile(file);
  if ((code = Enter("Read " + (open ? open->name : "?")))) return -1;
  if (!open || !open->readable) {
    code = Outcome(kAccessDenied);
    return -1;
  }
  const std::string& data = *open->bytes;
  const std::size_t n =
      open->position >= data.size() ? 0 : std::min(size, data.size() - open->position);
  std::memcpy(into, data.data() + open->position, n);
  open->position += n;
  bytes_read_ += n;
  return static_cast<long>(n);
}

int MemoryFileSystem::Rewind(Handle file) {
  Open* open = OpenFile(file);
  if (const int code = Enter("Rewind " + (open ? open->name : "?"))) return code;
  if (!open) return Outcome(kAccessDenied);
  open->position = 0;
  return 0;
}

int MemoryFileSystem::StartWriteBack(Handle file) {
  Open* open = OpenFile(file);
  if (const int code = Enter("StartWriteBack " + (open ? open->name : "?"))) return code;
  return open ? 0 : Outcome(kAccessDenied);
}

// The bytes are in the node already, so this changes nothing stored. Its worth to a test is the
// log line, which shows the order of syncs, and the chance to make it fail.
int MemoryFileSystem::Sync(Handle file) {
  Open* open = OpenFile(file);
  if (const int code = Enter("Sync " + (open ? open->name : "?"))) return code;
  return open ? 0 : Outcome(kAccessDenied);
}

// Works by name without following links: a link or a folder gives kAccessDenied.
int MemoryFileSystem::SyncExisting(Handle folder, const std::string& name) {
  const std::string path = PathOf(folder, name);
  if (const int code = Enter("SyncExisting " + path)) return code;
  const Node* node = Find(path);
  if (!node) return Outcome(kFileNotFound);
  return node->type == Type::kFile ? 0 : Outcome(kAccessDenied);
}

int MemoryFileSystem::Close(Handle file) {
  Open* open = OpenFile(file);
  const auto folder = folders_.find(file);
  const std::string name = open ? open->name : folder != folders_.end() ? folder->second : "?";
  // A failed close lets go of the file all the same, as the system's does; a kill does not.
  if (const int code = Enter("Close " + name)) {
    if (code != kRefused) {
      open_.erase(file);
      folders_.erase(file);
    }
    return code;
  }
  if (open) {
    open_.erase(file);
    return 0;
  }
  if (folder == folders_.end()) return Outcome(kAccessDenied);
  folders_.erase(folder);
  return 0;
}

FileSystem::Entry MemoryFileSystem::Look(Handle folder, const std::string& name, int& code) {
  const std::string path = PathOf(folder, name);
  Entry entry;
  if ((code = Enter("Look " + path))) {
    entry.kind = Kind::kOther;
    return entry;
  }
  const Node* node = Find(path);
  // A name that is absent from an existing folder is an answer, not an error: code stays 0 and the
  // entry keeps its defaults. Only a missing parent folder sets a code.
  if (!node) {
    if (!IsFolder(ParentOf(path))) {
      code = Outcome(kPathNotFound);
      entry.kind = Kind::kOther;
    }
    return entry;
  }
  // The node is described as it stands, so a link is reported as a link with its own owner, not
  // its target's.
  entry.owner = node->owner;
  switch (node->type) {
    case Type::kFile:
      entry.kind = Kind::kRegular;
      break;
    case Type::kLink:
      entry.kind = Kind::kLink;
      break;
    case Type::kFolder:
      entry.kind = Kind::kFolder;
      entry.world_writable = node->mode.world_writable;
      entry.sticky = node->mode.sticky;
      break;
    case Type::kDevice:
      entry.kind = Kind::kOther;
      break;
  }
  return entry;
}

int MemoryFileSystem::Replace(Handle folder, const std::string& from, const std::string& to) {
  const std::string source = PathOf(folder, from);
  const std::string target = PathOf(folder, to);
  if (const int code = Enter("Replace " + source + " " + target)) return code;
  const auto found = nodes_.find(source);
  if (found == nodes_.end() || !IsFolder(ParentOf(target))) return Outcome(kPathNotFound);
  if (const int code = WritableFolder(ParentOf(target))) return Outcome(code);
  // An existing file or link at the target is overwritten, but a folder never is.
  if (IsFolder(target)) return Outcome(kAccessDenied);
  if (source == target) return 0;
  // The node is copied out before the erase ends its life. Its bytes stay shared, so a handle open
  // on the source now writes to the file under its new name.
  Node moved = found->second;
  nodes_.erase(found);
  nodes_[target] = std::move(moved);
  return 0;
}

bool MemoryFileSystem::Exchange(Handle folder, const std::string& a, const std::string& b,
                                int& code) {
  const std::string first = PathOf(folder, a);
  const std::string second = PathOf(folder, b);
  code = 0;
  if ((code = Enter("Exchange " + first + " " + second))) return false;
  // False with code 0 says that this file system cannot exchange names, which a caller can tell
  // from a failure, where code is set. The call has still been counted and logged.
  if (!exchanges) return false;
  const auto one = nodes_.find(first), other = nodes_.find(second);
  if (one == nodes_.end() || other == nodes_.end()) {
    code = Outcome(kFileNotFound);
    return false;
  }
  if ((code = WritableFolder(ParentOf(first)))) {
    code = Outcome(code);
    return false;
  }
  // Whole nodes change places, with owner and type, and open handles stay with their bytes under
  // the other name.
  std::swap(one->second, other->second);
  return true;
}

int MemoryFileSystem::Delete(Handle folder, const std::string& name) {
  const std::string path = PathOf(folder, name);
  if (const int code = Enter("Delete " + path)) return code;
  const auto found = nodes_.find(path);
  if (found == nodes_.end()) return Outcome(kFileNotFound);
  if (const int code = WritableFolder(ParentOf(path))) return Outcome(code);
  if (found->second.type == Type::kFolder) return Outcome(kAccessDenied);
  // Removes the name alone; a handle still open keeps the bytes alive through its shared pointer.
  nodes_.erase(found);
  return 0;
}

int MemoryFileSystem::DeleteIfStill(Handle folder, Handle file, const std::string& name) {
  const std::string path = PathOf(folder, name);
  if (const int code = Enter("DeleteIfStill " + path)) return code;
  const Open* open = OpenFile(file);
  const auto found = nodes_.find(path);
  // Compares the shared pointers, not the contents: another file with equal text that has taken
  // the name since is left alone, and the call still returns 0.
  if (open && found != nodes_.end() && found->second.bytes == open->bytes) nodes_.erase(found);
  return 0;
}

int MemoryFileSystem::SyncFolder(Handle folder) {
  const auto found = folders_.find(folder);
  if (const int code = Enter("SyncFolder " + (found == folders_.end() ? "?" : found->second)))
    return code;
  return found != folders_.end() && IsFolder(found->second) ? 0 : Outcome(kPathNotFound);
}

int MemoryFileSystem::MakeFolder(Handle folder, const std::string& name) {
  const std::string path = PathOf(folder, name);
  if (const int code = Enter("MakeFolder " + path)) return code;
  // A folder that is already there counts as success, but a file or link of that name does not.
  // One level is made at a time, so the parent must exist.
  if (IsFolder(path)) return 0;
  if (Find(path) || !IsFolder(ParentOf(path))) return Outcome(kPathNotFound);
  if (const int code = WritableFolder(ParentOf(path))) return Outcome(code);
  nodes_[path] = {Type::kFolder, nullptr, "", Owner::kThisUser, {}};
  return 0;
}

int MemoryFileSystem::MakePrivate(Handle handle) {
  const auto folder = folders_.find(handle);
  const Open* open = OpenFile(handle);
  const std::string path = folder != folders_.end() ? folder->second : open ? open->name : "?";
  if (const int code = Enter("MakePrivate " + path)) return code;
  // The node is looked up by the path recorded when the handle was opened, for files and folders
  // alike; an unknown handle becomes "?" and ends in kAccessDenied.
  const auto node = nodes_.find(path);
  if (node == nodes_.end()) return Outcome(kAccessDenied);
  if (node->second.owner != Owner::kThisUser) return Outcome(kAccessDenied);
  node->second.private_to_user = true;
  return 0;
}

// Takes the path as it stands, in the spelling Normal gives. A name that is not there is not
// private.
bool MemoryFileSystem::IsPrivate(const std::string& path) const {
  const auto node = nodes_.find(path);
  return node != nodes_.end() && node->second.private_to_user;
}

// Ends the hold but leaves the lock file in place. Holds are kept by path, so closing the folder's
// handle does not end one; this call or Restart does.
int MemoryFileSystem::LetGoOfFolder(Handle folder) {
  const auto found = folders_.find(folder);
  if (const int code = Enter("LetGoOfFolder " + (found == folders_.end() ? "?" : found->second)))
    return code;
  if (found != folders_.end()) held_.erase(found->second);
  return 0;
}

// Returns true in every case, meaning the call is supported; whether it worked is in code.
bool MemoryFileSystem::SyncFileSystem(Handle folder, int& code) {
  const auto found = folders_.find(folder);
  code = Enter("SyncFileSystem " + (found == folders_.end() ? "?" : found->second));
  return true;
}

int MemoryFileSystem::HoldFolder(Handle folder, bool& not_regular) {
  not_regular = false;
  const auto found = folders_.find(folder);
  const std::string path = found == folders_.end() ? "?" : found->second;
  if (const int code = Enter("HoldFolder " + path)) return code;
  if (found == folders_.end()) return Outcome(kAccessDenied);
  // Holding a folder again succeeds at once, without looking at the lock file.
  if (held_.count(path)) return 0;
  const std::string lock = Join(path, std::string(kLockName));
  if (const Node* node = Find(lock)) {
    if (node->type != Type::kFile) {
      not_regular = true;
      return Outcome(kAccessDenied);
    }
  } else {
    // Write access is needed only to create the lock file; with one already there, a folder that
    // is not writable can be held.
    if (const int code = WritableFolder(path)) return Outcome(code);
    nodes_[lock] = {Type::kFile, std::make_shared<std::string>(), "", Owner::kThisUser, {}};
  }
  // Tested after the lock file is made, so a refusal with kFolderInUse can leave a new lock file
  // behind.
  if (held_elsewhere_.count(path)) return Outcome(kFolderInUse);
  held_.insert(path);
  return 0;
}

// Gives a path only when it is absolute; a folder opened relative to the working folder, or an
// unknown handle, gives "". It does not pass through Enter, so it never shifts the numbers of
// planned failures.
std::string MemoryFileSystem::FolderPath(Handle folder) {
  const auto found = folders_.find(folder);
  return found == folders_.end() || found->second.empty() || found->second.front() != '/'
             ? ""
             : found->second;
}

int MemoryFileSystem::UseAsStandardInput(const std::string& path, bool& is_folder) {
  is_folder = false;
  if (const int code = Enter("UseAsStandardInput " + path)) return code;
  const Node* node = Find(path);
  if (node && node->type == Type::kFolder) {
    is_folder = true;
    return Outcome(kAccessDenied);
  }
  // Only a regular file will do. Links are not followed here, so a link is answered like a missing
  // file.
  return node && node->type == Type::kFile ? 0 : Outcome(kFileNotFound);
}

}  // namespace platform
