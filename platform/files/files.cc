#include "platform/files/files.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/text/codepage.h"
#include "platform/process/error_stop.h"
#include "platform/files/file_system.h"

namespace platform {
namespace {

constexpr std::size_t kWriteBufferSize = 16384;

[[noreturn]] void FailOn(int code, std::string_view what, std::string_view name,
                         std::string_view why = {}) {
  // The place is console text, held in cp866 like every text; the name is the OS's UTF-8.
  std::string place(what);
  place += " \"" + Utf8ToCp866(name) + "\"";
  if (!why.empty()) place += " (" + std::string(why) + ")";
  ErrorStop(code, place);
}

[[noreturn]] void Fail(int code, std::string_view what, const File& file) {
  FailOn(code, what, file.name);
}

constexpr std::string_view kNotRegular = "not a regular file";

// What the run has made and not yet put in place, and the scratch file whose text a stop sends.
// The signal thread's stop takes the same lock, so a stop never meets a half-made change; after
// a stop has removed the files, the main flow makes no more and waits for the end.
struct Registry {
  std::recursive_mutex mutex;
  std::vector<std::string> temporary;  // outputs being written or waiting for the commit
  std::vector<File> closed_outputs;    // their names, in the order closed
  File* scratch = nullptr;
  bool stopped = false;
};

Registry& Files() {
  static Registry registry;
  return registry;
}

void CleanUpFiles(StopCause cause) {
  Registry& files = Files();
  std::lock_guard lock(files.mutex);
  files.stopped = true;
  for (const std::string& name : files.temporary) os::Delete(name);
  files.temporary.clear();
  // Only the main flow may touch the scratch file's buffer: a signal leaves it as it is. Best
  // effort, without the error stop: the stop is already under way.
  if (cause == StopCause::kError && files.scratch && files.scratch->writing) {
    os::Write(files.scratch->handle, files.scratch->buffer);
    files.scratch->buffer.clear();
  }
}

// Takes the registry's lock for a change, or never returns once a stop has removed the files.
std::unique_lock<std::recursive_mutex> LockRegistry() {
  static const bool cleanup_added = (AddStopCleanup(CleanUpFiles), true);
  (void)cleanup_added;
  std::unique_lock lock(Files().mutex);
  if (Files().stopped) {
    lock.unlock();
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));  // the stop ends the process
  }
  return lock;
}

std::string FolderOf(const std::string& name) {
  const std::size_t slash = name.find_last_of("/\\");
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

std::string BaseOf(const std::string& name) {
  const std::size_t slash = name.find_last_of("/\\");
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// A new file beside name, made exclusively so that nothing at the temporary name is ever
// followed or reused.
Handle MakeTemporary(const std::string& name, bool readable, std::string& temp_name, int& code) {
  static unsigned counter = 0;
  const std::string stem =
      FolderOf(name) + "/." + BaseOf(name) + "." + std::to_string(os::ProcessId());
  for (;;) {
    temp_name = stem + "." + std::to_string(counter++) + ".tmp";
    bool exists = false;
    const Handle handle = os::CreateNew(temp_name, readable, code, exists);
    if (handle != kNoHandle || !exists) return handle;
  }
}

void Flush(File& file) {
  if (const int code = os::Write(file.handle, file.buffer)) {
    // What was sent stays in the file; the rest is lost with the run.
    file.buffer.clear();
    Fail(code, "write", file);
  }
  file.buffer.clear();
}

bool FillReadBuffer(File& file) {
  if (file.at_end) return false;
  char chunk[16384];
  int code = 0;
  const long n = os::Read(file.handle, chunk, sizeof chunk, code);
  if (n < 0) Fail(code, "read", file);
  if (n == 0) {
    file.at_end = true;
    return false;
  }
  file.buffer.erase(0, file.read_pos);
  file.read_pos = 0;
  file.buffer.append(chunk, static_cast<std::size_t>(n));
  return true;
}

}  // namespace

void OpenForReading(File& file, std::string_view name) {
  if (!OpenIfPresent(file, name)) Fail(kFileNotFound, "open", file);
}

bool OpenIfPresent(File& file, std::string_view name) {
  file = File{};
  file.name = name;
  int code = 0;
  bool not_regular = false;
  file.handle = os::OpenToRead(file.name, code, not_regular);
  if (file.handle != kNoHandle) return true;
  if (not_regular) FailOn(kAccessDenied, "open", file.name, kNotRegular);
  if (code == kFileNotFound) return false;
  Fail(code, "open", file);
}

void ReadExact(File& file, void* destination, std::size_t count) {
  char* out = static_cast<char*>(destination);
  while (count > 0) {
    if (file.read_pos == file.buffer.size() && !FillReadBuffer(file))
      Fail(kReadPastEnd, "read", file);
    const std::size_t take = std::min(count, file.buffer.size() - file.read_pos);
    file.buffer.copy(out, take, file.read_pos);
    file.read_pos += take;
    out += take;
    count -= take;
  }
}

bool AtEnd(File& file) { return file.read_pos == file.buffer.size() && !FillReadBuffer(file); }

void ReadTextLine(File& file, std::string& line, std::size_t max_length) {
  line.clear();
  bool cut = false;
  while (!AtEnd(file)) {
    const std::string_view rest = std::string_view(file.buffer).substr(file.read_pos);
    const std::size_t end = rest.find('\n');
    const std::string_view piece = rest.substr(0, end);
    const std::size_t room = max_length - line.size();
    if (piece.size() > room) cut = true;
    line.append(piece.substr(0, room));
    file.read_pos += end == std::string_view::npos ? rest.size() : end + 1;
    if (end != std::string_view::npos) break;
  }
  // A CR belongs to the line end unless the line was cut before it.
  if (!cut && !line.empty() && line.back() == '\r') line.pop_back();
}

void CheckReplaceable(std::string_view name) {
  const std::string path(name);
  int code = 0;
  const os::Kind kind = os::KindOf(path, code);
  if (code != 0) FailOn(code, "create", path);
  if (kind == os::Kind::kOther) FailOn(kAccessDenied, "create", path, kNotRegular);
}

void CreateScratch(File& file, std::string_view name) {
  file = File{};
  file.name = name;
  CheckReplaceable(file.name);
  auto lock = LockRegistry();
  std::string temp_name;
  int code = 0;
  file.handle = MakeTemporary(file.name, true, temp_name, code);
  if (file.handle == kNoHandle) Fail(code, "create", file);
  Files().temporary.push_back(temp_name);
  if (const int replaced = os::Replace(temp_name, file.name)) Fail(replaced, "create", file);
  Files().temporary.pop_back();
  file.writing = true;
  Files().scratch = &file;
}

void RewindForReading(File& file) {
  Flush(file);
  file.writing = false;
  if (const int code = os::Rewind(file.handle)) Fail(code, "read", file);
  file.read_pos = 0;
  file.at_end = false;
}

void DeleteScratch(File& file) {
  {
    auto lock = LockRegistry();
    if (Files().scratch == &file) Files().scratch = nullptr;
  }
  const int code = os::DeleteIfStill(file.handle, file.name);
  os::Close(file.handle);
  file.handle = kNoHandle;
  if (code != 0) Fail(code, "delete", file);
}

void CreateOutput(File& file, std::string_view name) {
  file = File{};
  file.name = name;
  CheckReplaceable(file.name);
  auto lock = LockRegistry();
  int code = 0;
  file.handle = MakeTemporary(file.name, false, file.temp_name, code);
  if (file.handle == kNoHandle) Fail(code, "create", file);
  Files().temporary.push_back(file.temp_name);
  file.writing = true;
}

void WriteBytes(File& file, std::string_view bytes) {
  file.buffer.append(bytes);
  if (file.buffer.size() >= kWriteBufferSize) Flush(file);
}

void WriteTextLine(File& file, std::string_view text) {
  WriteBytes(file, text);
  WriteBytes(file, "\r\n");
}

void CloseFile(File& file) {
  if (file.handle == kNoHandle) return;
  if (file.writing) Flush(file);
  const bool output = !file.temp_name.empty();
  // An output must be on the disk before it replaces the last good one.
  if (output) {
    if (const int code = os::Sync(file.handle)) Fail(code, "write", file);
  }
  const Handle handle = file.handle;
  file.handle = kNoHandle;
  if (const int code = os::Close(handle)) Fail(code, "close", file);
  if (output) {
    auto lock = LockRegistry();
    File closed;
    closed.name = file.name;
    closed.temp_name = file.temp_name;
    Files().closed_outputs.push_back(std::move(closed));
  }
}

void CommitOutputs() {
  auto lock = LockRegistry();
  Registry& files = Files();
  // Every name is checked before the first is replaced, so a bad one changes nothing.
  for (const File& output : files.closed_outputs) CheckReplaceable(output.name);
  std::vector<std::string> folders;
  for (const File& output : files.closed_outputs) {
    if (const int code = os::Replace(output.temp_name, output.name)) Fail(code, "replace", output);
    std::erase(files.temporary, output.temp_name);
    const std::string folder = FolderOf(output.name);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end())
      folders.push_back(folder);
  }
  files.closed_outputs.clear();
  for (const std::string& folder : folders) {
    if (const int code = os::SyncFolder(folder)) FailOn(code, "sync folder", folder);
  }
}

void MakeFolder(std::string_view name) {
  const std::string path(name);
  if (const int code = os::MakeFolder(path)) FailOn(code, "make folder", path);
}

void LockFolder(std::string_view name) {
  const std::string path(name);
  const int code = os::HoldFolder(path);
  if (code == kFolderInUse)
    FailOn(kFolderInUse, "lock folder", path, "another run of ekonomik is using it");
  if (code != 0) FailOn(code, "lock folder", path);
}

void UseAsStandardInput(std::string_view name) {
  const std::string path(name);
  if (const int code = os::UseAsStandardInput(path)) FailOn(code, "open", path);
}

std::string HomeDirectory() { return os::HomeFolder(); }

}  // namespace platform
