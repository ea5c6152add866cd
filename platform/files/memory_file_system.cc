/*
 * Keeps a tree of files in memory, as one flat map from normalized path to node, so that code
 * using FileSystem can be run with failures planned at chosen calls. Each file operation here
 * first passes through Enter, which numbers and logs the call and may refuse it before anything
 * changes; a failure found later goes through Outcome, which marks the same log line. A file's
 * bytes are shared by its node and its open handles, so a handle outlives a rename or delete of
 * the name. Restart drops handles and planned failures but keeps the tree.
 */
#include "platform/files/memory_file_system.h"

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
  // Runs one step past the end so that the last part is closed like the others: for "a/b" the turn
  // at i = 3 pushes "b".
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '/' && path[i] != '\\') {
      part += path[i];
      continue;
    }
    // Works on the text alone, without looking up links. A ".." with nothing before it is dropped:
    // "../x" becomes "x".
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    part.clear();
  }
  std::string normal = !path.empty() && path.front() == '/' ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) normal += (i == 0 ? "" : "/") + parts[i];
  return normal;
}

// "a/b" gives "a", "/a" gives "/" and "a" gives "". Both roots, "" and "/", are their own parent.
std::string ParentOf(const std::string& normal) {
  const std::size_t slash = normal.rfind('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : normal.substr(0, slash);
}

}  // namespace

// Both roots must exist, or the parent checks would refuse a new "x" or "/x".
MemoryFileSystem::MemoryFileSystem() {
  nodes_[""] = {Type::kFolder, nullptr, ""};
  nodes_["/"] = {Type::kFolder, nullptr, ""};
}

void MemoryFileSystem::AddFolder(const std::string& path) {
  nodes_[Normal(path)] = {Type::kFolder, nullptr, ""};
}

// Set-up goes round Enter, so it is neither counted nor refused. Parents are not made: CreateNew
// beside the file still needs AddFolder. The buffer is new, so handles open on an earlier file of
// this name keep the old bytes.
void MemoryFileSystem::AddFile(const std::string& path, std::string bytes) {
  nodes_[Normal(path)] = {Type::kFile, std::make_shared<std::string>(std::move(bytes)), ""};
}

void MemoryFileSystem::AddLink(const std::string& path, std::string target) {
  nodes_[Normal(path)] = {Type::kLink, nullptr, std::move(target)};
}

void MemoryFileSystem::AddDevice(const std::string& path) {
  nodes_[Normal(path)] = {Type::kDevice, nullptr, ""};
}

std::map<std::string, std::string> MemoryFileSystem::Listing(const std::string& folder) const {
  const std::string parent = Normal(folder);
  std::map<std::string, std::string> names;
  for (const auto& [path, node] : nodes_) {
    // The roots are skipped by name because ParentOf would list each inside itself.
    if (path == parent || path.empty() || path == "/" || ParentOf(path) != parent) continue;
    // Under "a", "a/b" is cut at 1 + 1 = 2; under "/", which is itself the slash, "/b" is cut at
    // 1.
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

// Calls are numbered from 1 after a Restart. A code of 0 lets the call go on as usual.
void MemoryFileSystem::FailCall(int number, int code) { failures_[number] = code; }

void MemoryFileSystem::CrashAtCall(int number) { crash_at_ = number; }

// The handle counter is not reset, so a handle kept from before the restart does not match a file
// opened after it.
void MemoryFileSystem::Restart() {
  open_.clear();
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

int MemoryFileSystem::Enter(std::string what) {
  ++calls_;
  log_.push_back(std::to_string(calls_) + " " + what);
  // With a crash at call 3, calls 1 and 2 take effect and 3 and later ones are refused until
  // Restart, so the caller's own cleanup cannot alter the tree the crash left.
  if (crash_at_ != 0 && calls_ >= crash_at_) crashed_ = true;
  if (crashed_) return Outcome(kRefused);
  const auto planned = failures_.find(calls_);
  return planned == failures_.end() ? 0 : Outcome(planned->second);
}

// Marks the last log line, so Enter must already have run for this call.
int MemoryFileSystem::Outcome(int code) {
  if (code != 0) log_.back() += " -> " + std::to_string(code);
  return code;
}

// Gives the node itself, a link unfollowed; the pointer holds only until that node is erased.
const MemoryFileSystem::Node* MemoryFileSystem::Find(const std::string& path) const {
  const auto found = nodes_.find(Normal(path));
  return found == nodes_.end() ? nullptr : &found->second;
}

bool MemoryFileSystem::IsFolder(const std::string& path) const {
  const Node* node = Find(path);
  return node && node->type == Type::kFolder;
}

MemoryFileSystem::Open* MemoryFileSystem::OpenFile(Handle file) {
  const auto found = open_.find(file);
  return found == open_.end() ? nullptr : &found->second;
}

Handle MemoryFileSystem::OpenToRead(const std::string& path, int& code, bool& not_regular) {
  not_regular = false;
  if ((code = Enter("OpenToRead " + path))) return kNoHandle;
  const Node* node = Find(path);
  // A link is followed, one step, as open follows it.
  if (node && node->type == Type::kLink) node = Find(ParentOf(Normal(path)) + "/" + node->target);
  if (!node) {
    code = Outcome(IsFolder(ParentOf(Normal(path))) ? kFileNotFound : kPathNotFound);
    return kNoHandle;
  }
  // A folder, a device or a second link ends here.
  if (node->type != Type::kFile) {
    not_regular = true;
    code = Outcome(kAccessDenied);
    return kNoHandle;
  }
  open_[next_handle_] = {node->bytes, path, 0, true, false};
  return next_handle_++;
}

Handle MemoryFileSystem::CreateNew(const std::string& path, bool readable, int& code,
                                   bool& exists) {
  exists = false;
  if ((code = Enter("CreateNew " + path))) return kNoHandle;
  const std::string normal = Normal(path);
  if (!IsFolder(ParentOf(normal))) {
    code = Outcome(kPathNotFound);
    return kNoHandle;
  }
  // A link counts as taken too. MakeTemporary tries another name only when exists is set, since
  // the code alone does not tell this case apart.
  if (Find(normal)) {
    exists = true;
    code = Outcome(kAccessDenied);
    return kNoHandle;
  }
  Node& node = nodes_[normal];
  node = {Type::kFile, std::make_shared<std::string>(), ""};
  open_[next_handle_] = {node.bytes, path, 0, readable, true};
  return next_handle_++;
}

int MemoryFileSystem::Write(Handle file, std::string_view bytes) {
  Open* open = OpenFile(file);
  // Looked up before Enter because the log line needs the name; a handle that is not open is
  // logged as "?".
  const std::string name = open ? open->name : "?";
  if (const int code = Enter("Write " + name + " " + std::to_string(bytes.size()))) return code;
  if (!open || !open->writable) return Outcome(kAccessDenied);
  std::string& data = *open->bytes;
  if (data.size() < open->position) data.resize(open->position);
  // Overwrites up to the end and appends the rest: 5 bytes at position 8 of 10 replace 2 and leave
  // 13.
  data.replace(open->position, std::min(bytes.size(), data.size() - open->position), bytes);
  open->position += bytes.size();
  return 0;
}

long MemoryFileSystem::Read(Handle file, char* into, std::size_t size, int& code) {
  Open* open = OpenFile(file);
  if ((code = Enter("Read " + (open ? open->name : "?")))) return -1;
  if (!open || !open->readable) {
    code = Outcome(kAccessDenied);
    return -1;
  }
  const std::string& data = *open->bytes;
  // At the end this is 0 with code 0, which ends a read loop; only a failure gives -1.
  const std::size_t n =
      open->position >= data.size() ? 0 : std::min(size, data.size() - open->position);
  std::memcpy(into, data.data() + open->position, n);
  open->position += n;
  return static_cast<long>(n);
}

int MemoryFileSystem::Rewind(Handle file) {
  Open* open = OpenFile(file);
  if (const int code = Enter("Rewind " + (open ? open->name : "?"))) return code;
  if (!open) return Outcome(kAccessDenied);
  // Reads and writes share this one position, so reading back what was written needs a Rewind
  // first.
  open->position = 0;
  return 0;
}

// Writes reach the node's bytes at once, so there is nothing to flush; the call matters for its
// number, its log line and its planned failure.
int MemoryFileSystem::Sync(Handle file) {
  Open* open = OpenFile(file);
  if (const int code = Enter("Sync " + (open ? open->name : "?"))) return code;
  return open ? 0 : Outcome(kAccessDenied);
}

int MemoryFileSystem::Close(Handle file) {
  Open* open = OpenFile(file);
  // A refused close leaves the handle open.
  if (const int code = Enter("Close " + (open ? open->name : "?"))) return code;
  if (!open) return Outcome(kAccessDenied);
  open_.erase(file);
  return 0;
}

// Failures also return kOther, so code must be checked before the kind.
FileSystem::Kind MemoryFileSystem::KindOf(const std::string& path, int& code) {
  if ((code = Enter("KindOf " + path))) return Kind::kOther;
  const Node* node = Find(path);
  if (!node) {
    if (IsFolder(ParentOf(Normal(path)))) return Kind::kMissing;
    code = Outcome(kPathNotFound);
    return Kind::kOther;
  }
  if (node->type == Type::kFile) return Kind::kRegular;
  return node->type == Type::kLink ? Kind::kLink : Kind::kOther;
}

int MemoryFileSystem::Replace(const std::string& from, const std::string& to) {
  if (const int code = Enter("Replace " + from + " " + to)) return code;
  const std::string source = Normal(from);
  const std::string target = Normal(to);
  const auto found = nodes_.find(source);
  if (found == nodes_.end() || !IsFolder(ParentOf(target))) return Outcome(kPathNotFound);
  if (IsFolder(target)) return Outcome(kAccessDenied);
  if (source == target) return 0;
  // Copied first, since the erase ends the iterator. The bytes stay shared, so open handles follow
  // the file to its new name.
  Node moved = found->second;
  nodes_.erase(found);
  nodes_[target] = std::move(moved);
  return 0;
}

int MemoryFileSystem::Delete(const std::string& path) {
  if (const int code = Enter("Delete " + path)) return code;
  const auto found = nodes_.find(Normal(path));
  // The commit and recovery code takes kFileNotFound from Delete as already done, which lets
  // recovery run again over its own work.
  if (found == nodes_.end()) return Outcome(kFileNotFound);
  if (found->second.type == Type::kFolder) return Outcome(kAccessDenied);
  nodes_.erase(found);
  return 0;
}

int MemoryFileSystem::DeleteIfStill(Handle file, const std::string& path) {
  if (const int code = Enter("DeleteIfStill " + path)) return code;
  const Open* open = OpenFile(file);
  const auto found = nodes_.find(Normal(path));
  // Compares the buffer's identity, not its content: another file now at path is kept even if its
  // bytes are equal, and the result is still 0.
  if (open && found != nodes_.end() && found->second.bytes == open->bytes) nodes_.erase(found);
  return 0;
}

int MemoryFileSystem::SyncFolder(const std::string& folder) {
  if (const int code = Enter("SyncFolder " + folder)) return code;
  return IsFolder(folder) ? 0 : Outcome(kPathNotFound);
}

int MemoryFileSystem::MakeFolder(const std::string& path) {
  if (const int code = Enter("MakeFolder " + path)) return code;
  const std::string normal = Normal(path);
  if (IsFolder(normal)) return 0;
  // Makes one level only; a missing parent and a non-folder at the name give the same code.
  if (Find(normal) || !IsFolder(ParentOf(normal))) return Outcome(kPathNotFound);
  nodes_[normal] = {Type::kFolder, nullptr, ""};
  return 0;
}

int MemoryFileSystem::HoldFolder(const std::string& path) {
  if (const int code = Enter("HoldFolder " + path)) return code;
  return IsFolder(path) ? 0 : Outcome(kPathNotFound);
}

int MemoryFileSystem::UseAsStandardInput(const std::string& path) {
  if (const int code = Enter("UseAsStandardInput " + path)) return code;
  const Node* node = Find(path);
  // A link is not followed here, so one that leads to a file is refused.
  return node && node->type == Type::kFile ? 0 : Outcome(kFileNotFound);
}

}  // namespace platform
