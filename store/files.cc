#include "store/files.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/console/console.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/process/error_stop.h"
#include "store/output_set.h"

namespace store {

using platform::AddStopCleanup;
using platform::CheckForSignals;
using platform::ErrorStop;
using platform::FileSystem;
using platform::kAccessDenied;
using platform::kFileNotFound;
using platform::kReadPastEnd;
using platform::MissingFileAdvice;
using platform::StopCause;
using platform::WaitForStop;
namespace {

// Room for the whole report (16 KB), so that each output goes to the system in one write.
constexpr std::size_t kWriteBufferSize = 64 * 1024;
// A piece this large (the page, a chart's pixels) is sent as it is once what waits is sent: copied
// through the buffer it would only touch as many fresh pages of memory again.
constexpr std::size_t kSendAsItIs = 8 * 1024;
// What waits is sent once it reaches kWriteBufferSize, so it never holds more than this.
constexpr std::size_t kUnsentRoom = kWriteBufferSize + kSendAsItIs;

// What waits, as the calls it goes to take it: never from a null pointer, before the first write.
std::string_view Unsent(const File& file) {
  return file.unsent ? std::string_view(file.unsent.get(), file.unsent_size) : "";
}

// The one way a failure of the file layer ends the run.
[[noreturn]] void Stop(const Result& failure) { ErrorStop(failure.code, failure.place); }

void StopOn(const Result& result) {
  if (Failed(result)) Stop(result);
}

[[noreturn]] void FailOn(int code, std::string_view what, std::string_view name,
                         std::string_view why = {}) {
  Stop(FailureOf(code, what, name, why));
}

[[noreturn]] void Fail(int code, std::string_view what, const File& file) {
  FailOn(code, what, file.name);
}

// What the run has made and not yet put in place, and the scratch file whose text a stop sends.
// The signal thread's stop takes the same lock, so a stop never meets a half-made change; after
// a stop has cleaned up, the main flow makes no more and waits for the end.
struct Registry {
  std::recursive_mutex mutex;
  std::vector<OutputSet> sets;    // one a folder
  std::string scratch_temporary;  // the scratch file between its making and its naming
  Handle scratch_folder = kNoHandle;
  File* scratch = nullptr;
  bool stopped = false;
  // What the run's end says once its outputs stand (the page's path), and whether they do.
  std::string placed_line;
  bool placed = false;
  bool left_to_group = false;  // the commit is a batch's, for a group of sets at once
  // A stop waits for the lock: the main flow, between two changes, leaves it the lock.
  std::atomic<bool> stop_waiting{false};
};

// The folders opened for the run, by the path they were opened by: every name in one is made,
// renamed, deleted and looked at through its handle, so that what its path names later does not
// matter. A folder the run has not opened is named by its path.
struct OpenedFolder {
  std::string path;
  Handle handle;
  bool private_to_user = false;  // and so is every file made in it
};
std::mutex opened_mutex;
std::vector<OpenedFolder> opened;

Handle OpenedOrNone(std::string_view folder) {
  std::lock_guard lock(opened_mutex);
  for (const OpenedFolder& f : opened)
    if (f.path == folder) return f.handle;
  return kNoHandle;
}

bool OpenedPrivate(std::string_view folder) {
  std::lock_guard lock(opened_mutex);
  for (const OpenedFolder& f : opened)
    if (f.path == folder) return f.private_to_user;
  return false;
}

// The folder of a path: opened, or kNoHandle.
Handle FolderHandleOf(std::string_view name) { return OpenedOrNone(FolderOf(name)); }

// Opens the folder at path: a folder in one the run holds already is reached through it, not by
// its path again.
Result OpenFolderThroughHeld(const std::string& path, int make_levels, Handle& folder) {
  if (const Handle parent = OpenedOrNone(FolderOf(path)); parent != kNoHandle)
    return OpenFolderIn(parent, path, make_levels > 0, folder);
  return OpenFolderPath(path, make_levels, folder);
}

Handle OpenFolderOnce(const std::string& path, int make_levels) {
  if (const Handle known = OpenedOrNone(path); known != kNoHandle) return known;
  Handle folder = kNoHandle;
  StopOn(OpenFolderThroughHeld(path, make_levels, folder));
  std::lock_guard lock(opened_mutex);
  opened.push_back({path, folder});
  return folder;
}

Registry& Files() {
  static Registry registry;
  return registry;
}

void CleanUpFiles(StopCause cause) {
  Registry& files = Files();
  files.stop_waiting = true;
  std::lock_guard lock(files.mutex);
  files.stopped = true;
  for (OutputSet& set : files.sets) AbandonOutputSet(set);
  // The new set stands: the scratch file would say that the run did not finish.
  if (files.placed && files.scratch) {
    FileCalls().DeleteIfStill(files.scratch->folder, files.scratch->handle,
                              NameIn(files.scratch->folder, files.scratch->name));
    files.scratch = nullptr;
  }
  if (!files.scratch_temporary.empty())
    FileCalls().Delete(files.scratch_folder, NameIn(files.scratch_folder, files.scratch_temporary));
  // Only the main flow may touch the scratch file's buffer: a signal leaves it as it is. Best
  // effort, without the error stop: the stop is already under way.
  if (cause == StopCause::kError && files.scratch && files.scratch->writing) {
    FileCalls().Write(files.scratch->handle, Unsent(*files.scratch));
    files.scratch->unsent_size = 0;
  }
}

// Takes the registry's lock for a change, or never returns once a stop waits for it or has
// cleaned up. Never called with the lock held.
std::unique_lock<std::recursive_mutex> LockRegistry() {
  static const bool cleanup_added = (AddStopCleanup(CleanUpFiles), true);
  (void)cleanup_added;
  if (Files().stop_waiting) WaitForStop();
  std::unique_lock lock(Files().mutex);
  if (Files().stopped) {
    lock.unlock();
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));  // the stop ends the process
  }
  return lock;
}

OutputSet& SetOf(const std::string& name) {
  const std::string_view folder = FolderOf(name);
  for (OutputSet& set : Files().sets)
    if (set.folder == folder) return set;
  OutputSet set{std::string(folder), {}};
  set.dir = OpenedOrNone(folder);
  set.private_files = OpenedPrivate(folder);
  Files().sets.push_back(std::move(set));
  return Files().sets.back();
}

void Send(File& file, std::string_view bytes) {
  if (!file.temp_name.empty()) file.sum.Add(bytes);
  if (const int code = FileCalls().Write(file.handle, bytes)) {
    // What was sent stays in the file; the rest is lost with the run.
    file.unsent_size = 0;
    Fail(code, "write", file);
  }
}

void Flush(File& file) {
  Send(file, Unsent(file));
  file.unsent_size = 0;
}

bool FillReadBuffer(File& file) {
  if (file.at_end) return false;
  char chunk[16384];
  int code = 0;
  const long n = FileCalls().Read(file.handle, chunk, sizeof chunk, code);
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

// The advice of a missing resource would not speak of a file the user named.
[[noreturn]] void StopOnMissing(const std::string& name) {
  ErrorStop(kFileNotFound, FailureOf(kFileNotFound, "open", name).place, MissingFileAdvice());
}

}  // namespace

void OpenForReading(File& file, std::string_view name) {
  if (!OpenIfPresent(file, name)) StopOnMissing(file.name);
}

bool OpenIfPresent(File& file, std::string_view name) {
  file = File{};
  file.name = name;
  int code = 0;
  bool not_regular = false;
  const Handle folder = FolderHandleOf(file.name);
  file.handle = FileCalls().OpenToRead(folder, NameIn(folder, file.name), true, code, not_regular);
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

namespace {

// The names already looked at by the main flow. An output made at one of them is not looked at
// again when it is made: the commit looks at every name before anything is replaced.
std::vector<std::string> looked_at;

bool LookedAt(std::string_view name) {
  return std::find(looked_at.begin(), looked_at.end(), name) != looked_at.end();
}

void LookAt(const std::string& path) { StopOn(CheckReplaceableName(FolderHandleOf(path), path)); }

}  // namespace

void CheckReplaceable(std::string_view name) {
  std::string path(name);
  LookAt(path);
  if (!LookedAt(path)) looked_at.push_back(std::move(path));
}

void CreateScratch(File& file, std::string_view name) {
  CheckForSignals();  // what came while the figures were read and worked out
  file = File{};
  file.name = name;
  CheckReplaceable(file.name);
  auto lock = LockRegistry();
  std::string temp_name;
  file.folder = FolderHandleOf(file.name);
  StopOn(MakeTemporary(file.folder, file.name, true, file.handle, temp_name));
  Files().scratch_temporary = temp_name;
  Files().scratch_folder = file.folder;
  if (const int replaced = FileCalls().Replace(file.folder, NameIn(file.folder, temp_name),
                                               NameIn(file.folder, file.name)))
    Fail(replaced, "create", file);
  Files().scratch_temporary.clear();
  file.writing = true;
  Files().scratch = &file;
}

void RewindForReading(File& file) {
  Flush(file);
  file.writing = false;
  if (const int code = FileCalls().Rewind(file.handle)) Fail(code, "read", file);
  file.read_pos = 0;
  file.at_end = false;
}

void DeleteScratch(File& file) {
  {
    auto lock = LockRegistry();
    if (Files().scratch == &file) Files().scratch = nullptr;
  }
  const int code =
      FileCalls().DeleteIfStill(file.folder, file.handle, NameIn(file.folder, file.name));
  FileCalls().Close(file.handle);
  file.handle = kNoHandle;
  if (code != 0) Fail(code, "delete", file);
}

void CreateOutput(File& file, std::string_view name) {
  file = File{};
  file.name = name;
  if (!LookedAt(file.name)) LookAt(file.name);
  auto lock = LockRegistry();
  StopOn(BeginOutput(SetOf(file.name), file.name, file.handle, file.temp_name));
  file.writing = true;
}

namespace {

// A piece WriteBytes does not simply add to the buffer: a large one, one that fills the buffer,
// or the file's first. Kept out of line, so that the common piece pays nothing for it.
[[gnu::noinline]] void WriteAside(File& file, std::string_view bytes) {
  if (bytes.size() >= kSendAsItIs) {
    if (file.unsent_size > 0) Flush(file);
    return Send(file, bytes);
  }
  // Left as it comes, not zeroed: what is written fills it.
  if (!file.unsent) file.unsent.reset(new char[kUnsentRoom]);
  file.unsent_size += bytes.copy(file.unsent.get() + file.unsent_size, bytes.size());
  if (file.unsent_size >= kWriteBufferSize) Flush(file);
}

}  // namespace

void WriteBytes(File& file, std::string_view bytes) {
  // Most pieces are a few bytes of a line: copied after what waits, with room left for them.
  if (bytes.size() < kSendAsItIs && file.unsent &&
      bytes.size() < kWriteBufferSize - file.unsent_size) {
    file.unsent_size += bytes.copy(file.unsent.get() + file.unsent_size, bytes.size());
    return;
  }
  WriteAside(file, bytes);
}

void WriteTextLine(File& file, std::string_view text) {
  WriteBytes(file, text);
  WriteBytes(file, kLineEnd);
}

void CloseFile(File& file) {
  if (file.handle == kNoHandle) return;
  if (file.writing) Flush(file);
  const Handle handle = file.handle;
  file.handle = kNoHandle;
  if (!file.temp_name.empty()) {
    auto lock = LockRegistry();
    StopOn(EndOutput(SetOf(file.name), file.temp_name, handle, file.sum.Sum()));
    return;
  }
  if (const int code = FileCalls().Close(handle)) Fail(code, "close", file);
}

void CommitOutputs() {
  // The outputs are waited for one at a time, the lock let go between them, so that a signal
  // meanwhile finds the old set standing rather than waiting for all of them and the renames.
  // Left to a group, they are not waited for here at all.
  for (std::size_t i = 0; !Files().left_to_group; ++i) {
    auto lock = LockRegistry();
    if (i == Files().sets.size()) break;
    for (bool done = false; !done;) {
      StopOn(SyncNextOutput(Files().sets[i], done));
      lock.unlock();
      lock = LockRegistry();
    }
  }
  CheckForSignals();  // what came while the outputs were written: the old set still stands
  auto lock = LockRegistry();
  std::vector<OutputSet>& sets = Files().sets;
  if (Files().left_to_group) {
    for (OutputSet& set : sets) StopOn(StageOutputSet(set));
    sets.clear();
    return;
  }
  for (OutputSet& set : sets) StopOn(CommitOutputSet(set));
  std::erase_if(sets, [](const OutputSet& set) { return set.outputs.empty(); });
  // From here a stop, such as a signal that waited for the commit, says where the new set is.
  Files().placed = true;
  if (!Files().placed_line.empty()) platform::SetClosingLine(Files().placed_line);
}

void LeaveCommitToGroup() {
  auto lock = LockRegistry();
  Files().left_to_group = true;
}

bool CanCommitInGroups(std::string_view folder) {
  const Handle held = OpenedOrNone(folder);
  int code = 0;
  return held != kNoHandle && !FileCalls().InMemory(held) &&
         FileCalls().SyncFileSystem(held, code) && code == 0;
}

std::vector<Result> CommitGroup(std::string_view folder, const std::vector<std::string>& sets) {
  auto lock = LockRegistry();
  const std::string path(folder);
  std::vector<Result> results(sets.size());
  std::vector<Handle> dirs(sets.size(), kNoHandle);
  int code = 0;
  // Every file the sets' runs wrote, their records and their names, on the disk at once.
  FileCalls().SyncFileSystem(OpenedOrNone(path), code);
  for (std::size_t i = 0; i < sets.size(); ++i) {
    Result& result = results[i];
    if (code != 0) result = FailureOf(code, "sync", path);
    if (!Failed(result)) result = OpenFolderThroughHeld(sets[i], 0, dirs[i]);
    if (!Failed(result)) result = HoldOpenFolder(dirs[i], sets[i]);
    if (!Failed(result)) result = PlaceStagedSet(sets[i], dirs[i]);
  }
  // The renames on the disk before the records go: until then a crash is finished by them.
  FileCalls().SyncFileSystem(OpenedOrNone(path), code);
  for (std::size_t i = 0; i < sets.size(); ++i) {
    if (!Failed(results[i]) && code != 0) results[i] = FailureOf(code, "sync", path);
    if (!Failed(results[i])) results[i] = ClearStagedSet(sets[i], dirs[i]);
    if (dirs[i] == kNoHandle) continue;
    FileCalls().LetGoOfFolder(dirs[i]);
    FileCalls().Close(dirs[i]);
  }
  return results;
}

void SetPlacedLine(std::string line) {
  auto lock = LockRegistry();
  Files().placed_line = std::move(line);
}

void RecoverOutputs(std::string_view folder) {
  const std::string path(folder);
  auto lock = LockRegistry();
  StopOn(RecoverOutputSet(path, OpenedOrNone(path)));
}

void OpenFolder(std::string_view name, int make_levels) {
  OpenFolderOnce(std::string(name), make_levels);
}

void OpenPrivateFolder(std::string_view name) {
  const std::string path(name);
  if (OpenedOrNone(path) != kNoHandle) return;
  Handle folder = kNoHandle;
  StopOn(store::OpenPrivateFolder(FolderHandleOf(path), path, folder));
  std::lock_guard lock(opened_mutex);
  opened.push_back({path, folder, true});
}

Handle OpenedFolderHandle(std::string_view name) { return OpenedOrNone(name); }

void AdoptFolder(std::string_view name, Handle folder) {
  const std::string path(name);
  if (folder == kNoHandle || OpenedOrNone(path) != kNoHandle) return;
  std::lock_guard lock(opened_mutex);
  opened.push_back({path, folder});
}

void LockFolder(std::string_view name) {
  const std::string path(name);
  StopOn(HoldOpenFolder(OpenFolderOnce(path, 0), path));
}

std::string OpenedFolderPath(std::string_view name) {
  const Handle folder = OpenedOrNone(name);
  return folder == kNoHandle ? "" : FileCalls().FolderPath(folder);
}

std::string ShownPath(const std::string& path) {
  return platform::NativePath(path, OpenedFolderPath(FolderOf(path)));
}

void ProveWritable(std::string_view name) {
  const std::string path(name);
  StopOn(ProveWritable(OpenFolderOnce(path, 0), path));
}

void UseAsStandardInput(std::string_view name) {
  const std::string path(name);
  bool is_folder = false;
  const int code = FileCalls().UseAsStandardInput(path, is_folder);
  if (is_folder) FailOn(kAccessDenied, "open", path, kNotRegular);
  if (code == kFileNotFound) StopOnMissing(path);
  if (code != 0) FailOn(code, "open", path);
}

void UseFileSystem(platform::FileSystem* files) {
  platform::SetCurrentFileSystem(files);
  std::lock_guard lock(opened_mutex);
  opened.clear();
}

}  // namespace store
