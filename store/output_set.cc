#include "store/output_set.h"

#include <algorithm>

#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/process/error_stop.h"
#include "platform/text/codepage.h"
#include "store/commit_record.h"

namespace store {

using platform::FileSystem;
using platform::kAccessDenied;
using platform::kFileNotFound;
using platform::Utf8ToCp866;
namespace {

constexpr std::string_view kNewSetInPlace = "the new files are in place";
constexpr std::string_view kNewSetAtNextStart = "the new files are put in place at the next start";
constexpr std::string_view kRecordInTheWay = "an earlier run's commit is not finished";
constexpr std::string_view kNotARecord = "not a commit record of ekonomik; nothing was changed";
constexpr std::string_view kFinishing = "finishing an earlier run's commit";
constexpr std::string_view kUndoing = "undoing an earlier run's commit";
constexpr std::string_view kOthersRecord = "another user's; nothing was changed";
constexpr std::string_view kNotStaged = "no whole record of a set left to its group";
// A record is a line an output; anything longer is not one.
constexpr std::size_t kLongestRecord = 65536;

Output* Find(OutputSet& set, const std::string& temp_name) {
  for (Output& output : set.outputs)
    if (output.temp_name == temp_name) return &output;
  return nullptr;
}

Result StartRecord(OutputSet& set, const std::string& name) {
  const std::string record = In(set.folder, kRecordName);
  int code = 0;
  bool exists = false;
  set.record = FileCalls().CreateNew(set.dir, NameIn(set.dir, record), false, code, exists);
  if (set.record == kNoHandle)
    return FailureOf(code, "create", name, exists ? kRecordInTheWay : "");
  set.record_made = true;
  if (set.private_files && (code = FileCalls().MakePrivate(set.record)))
    return FailureOf(code, "create", record);
  if ((code = FileCalls().Write(set.record, RecordHeader())))
    return FailureOf(code, "write", record);
  return {};
}

// The record names the temporary before it is made, so that no kill leaves one it does not
// name; a name taken already is passed over without being written down.
Result MakeListedTemporary(OutputSet& set, const std::string& name, Handle& handle,
                           std::string& temp_name) {
  for (;;) {
    temp_name = NextTemporaryName(name);
    // What the calls on the temporary are given, made once for both.
    const std::string temp_in_dir = NameIn(set.dir, temp_name);
    int code = 0;
    const bool taken =
        FileCalls().Look(set.dir, temp_in_dir, code).kind != FileSystem::Kind::kMissing;
    if (code != 0) return FailureOf(code, "create", name);
    if (taken) continue;
    // Beside the temporary, in the set's folder: its path made from the temporary's path.
    std::string backup_name = BackupNameOf(temp_name);
    if ((code = FileCalls().Write(
             set.record, RecordLine(BaseOf(name), BaseOf(temp_name), BaseOf(backup_name)))))
      return FailureOf(code, "write", In(set.folder, kRecordName));
    bool exists = false;
    handle = FileCalls().CreateNew(set.dir, temp_in_dir, false, code, exists);
    if (handle != kNoHandle) {
      set.outputs.push_back({name, temp_name, std::move(backup_name)});
      if (set.private_files && (code = FileCalls().MakePrivate(handle))) {
        set.outputs.back().handle = handle;  // closed by the stop
        return FailureOf(code, "create", name);
      }
      return {};
    }
    if (!exists) return FailureOf(code, "create", name);
  }
}

// Looks at every final name before anything is changed: what is there and may it be replaced.
Result CheckFinalNames(OutputSet& set) {
  for (Output& output : set.outputs) {
    if (!output.complete) return FailureOf(kAccessDenied, "commit", output.name, "not complete");
    FileSystem::Entry entry;
    if (Result checked = CheckEntry(set.dir, output.name, entry); Failed(checked)) return checked;
    output.had_old = entry.kind != FileSystem::Kind::kMissing;
  }
  return {};
}

void CloseOutputs(OutputSet& set) {
  for (Output& output : set.outputs) {
    if (output.handle != kNoHandle) FileCalls().Close(output.handle);
    output.handle = kNoHandle;
  }
}

// Waits for the write-back EndOutput started of one: on the disk and closed.
Result SyncOutput(OutputSet& set, Output& output) {
  if (const int code = FileCalls().Sync(output.handle)) {
    CloseOutputs(set);
    return FailureOf(code, "write", output.name);
  }
  const Handle handle = output.handle;
  output.handle = kNoHandle;
  if (const int code = FileCalls().Close(handle)) {
    CloseOutputs(set);
    return FailureOf(code, "close", output.name);
  }
  return {};
}

// The end line, with each new file's sum, makes the record whole: from here a kill means the new
// set. Its write-back starts beside the outputs', so that all of them reach the disk in one wait.
// The names are checked first, so that a bad one changes nothing.
Result SealRecord(OutputSet& set) {
  if (set.record == kNoHandle || set.stage != OutputSet::Stage::kWriting) return {};
  if (const Result checked = CheckFinalNames(set); Failed(checked)) return checked;
  std::vector<FileSum> sums;
  sums.reserve(set.outputs.size());
  for (const Output& output : set.outputs) sums.push_back(output.sum);
  set.stage = OutputSet::Stage::kCommitting;
  int code = FileCalls().Write(set.record, RecordEnd(sums));
  if (code == 0) code = FileCalls().StartWriteBack(set.record);
  return code != 0 ? FailureOf(code, "write", In(set.folder, kRecordName)) : Result{};
}

// Waits for the record's write-back and closes it.
Result SyncRecord(OutputSet& set) {
  if (int code = FileCalls().Sync(set.record))
    return FailureOf(code, "write", In(set.folder, kRecordName));
  const Handle handle = set.record;
  set.record = kNoHandle;
  if (int code = FileCalls().Close(handle))
    return FailureOf(code, "close", In(set.folder, kRecordName));
  return {};
}

// Puts back what the commit changed, the last change first. Every state it passes through is
// one a whole record finishes, so a kill meanwhile still ends with one set.
bool UndoRenames(OutputSet& set) {
  for (auto output = set.outputs.rbegin(); output != set.outputs.rend(); ++output) {
    if (output->placed && output->exchanged) {
      int code = 0;
      if (!FileCalls().Exchange(set.dir, NameIn(set.dir, output->temp_name),
                                NameIn(set.dir, output->name), code))
        return false;
      output->placed = output->exchanged = false;
    }
    if (output->placed) {
      if (Rename(set.dir, output->name, output->temp_name) != 0) return false;
      output->placed = false;
    }
    if (output->aside) {
      if (Rename(set.dir, output->backup_name, output->name) != 0) return false;
      output->aside = false;
    }
  }
  return true;
}

// The new file at the name and the old one at the temporary's, in one step; false, nothing
// changed, where the folder's system cannot.
bool ExchangeInPlace(OutputSet& set, Output& output, int& code) {
  code = 0;
  if (set.cannot_exchange) return false;
  if (FileCalls().Exchange(set.dir, NameIn(set.dir, output.temp_name), NameIn(set.dir, output.name),
                           code)) {
    output.placed = output.exchanged = true;
    return true;
  }
  set.cannot_exchange = code == 0;
  return false;
}

Result PutInPlace(OutputSet& set) {
  for (Output& output : set.outputs) {
    if (output.had_old) {
      int code = 0;
      if (ExchangeInPlace(set, output, code)) continue;
      if (code != 0) return FailureOf(code, "replace", output.name);
      if ((code = Rename(set.dir, output.name, output.backup_name)))
        return FailureOf(code, "replace", output.name);
      output.aside = true;
    }
    if (int code = Rename(set.dir, output.temp_name, output.name))
      return FailureOf(code, "replace", output.name);
    output.placed = true;
  }
  return {};
}

// The backups first: while the record is there, a kill is finished by the next start.
Result RemoveBackupsAndRecord(OutputSet& set) {
  for (const Output& output : set.outputs) {
    if (!output.had_old) continue;
    const std::string& old = output.exchanged ? output.temp_name : output.backup_name;
    if (int code = Remove(set.dir, old); code != 0 && code != kFileNotFound)
      return FailureOf(code, "delete", old, kNewSetInPlace);
  }
  const std::string record = In(set.folder, kRecordName);
  if (int code = Remove(set.dir, record)) return FailureOf(code, "delete", record, kNewSetInPlace);
  if (int code = SyncFolder(set.dir, set.folder))
    return FailureOf(code, "sync folder", set.folder, kNewSetInPlace);
  return {};
}

void RemoveTemporaries(const OutputSet& set) {
  for (const Output& output : set.outputs)
    if (!output.placed) Remove(set.dir, output.temp_name);
}

// The record at path, a regular file: it is never followed through a link.
Result ReadRecord(Handle dir, const std::string& path, CommitRecord& record) {
  int code = 0;
  bool not_regular = false;
  const Handle file = FileCalls().OpenToRead(dir, NameIn(dir, path), false, code, not_regular);
  if (file == kNoHandle) return FailureOf(code, "recover", path, not_regular ? kNotARecord : "");
  std::string text;
  char chunk[4096];
  long n = 0;
  while (text.size() <= kLongestRecord &&
         (n = FileCalls().Read(file, chunk, sizeof chunk, code)) > 0)
    text.append(chunk, static_cast<std::size_t>(n));
  FileCalls().Close(file);
  if (n < 0) return FailureOf(code, "recover", path);
  if (text.size() > kLongestRecord || !ParseRecord(text, record))
    return FailureOf(kAccessDenied, "recover", path, kNotARecord);
  return {};
}

// Whether the file at path holds sum; false too when it cannot be read. A link at the name is
// not followed, and no more is read than one byte past the size the record gives: whatever was
// put at a temporary's name is never read to its end.
bool Holds(Handle dir, const std::string& path, const FileSum& sum) {
  int code = 0;
  bool not_regular = false;
  const Handle file = FileCalls().OpenToRead(dir, NameIn(dir, path), false, code, not_regular);
  if (file == kNoHandle) return false;
  ContentSum read;
  char chunk[16384];
  long n = 0;
  std::uint64_t size = 0;
  while (size <= sum.size && (n = FileCalls().Read(file, chunk, sizeof chunk, code)) > 0) {
    read.Add({chunk, static_cast<std::size_t>(n)});
    size += static_cast<std::uint64_t>(n);
  }
  FileCalls().Close(file);
  return n >= 0 && size == sum.size && read.Sum() == sum;
}

// Whether a whole record's new files hold what its end line says: after a crash of the system a
// file may be cut short or hold zeros where its data never reached the disk. Once one of them is
// in place, the renames had begun, which they do only when all are on the disk: a temporary gone
// (renamed to its name), or one holding the old file while its name holds the new (the two
// exchanged).
Result HoldTheirSums(Handle dir, const std::string& folder, const CommitRecord& record,
                     bool& held) {
  bool begun = false;
  held = true;
  for (const RecordEntry& entry : record.entries) {
    int code = 0;
    const std::string temp = In(folder, entry.temp_name);
    const bool present = Present(dir, temp, code);
    if (code != 0) return FailureOf(code, "recover", temp);
    if (!present) {
      begun = true;
    } else if (entry.sum && !Holds(dir, temp, *entry.sum)) {
      if (Holds(dir, In(folder, entry.name), *entry.sum))
        begun = true;
      else
        held = false;
    }
  }
  held = held || begun;
  return {};
}

// The new files not yet in place, and their names, on the disk before any of them is: a run
// killed after its end line, before its own syncs, may have left them in memory only.
Result SyncRecorded(Handle dir, const std::string& folder, const CommitRecord& record) {
  for (const RecordEntry& entry : record.entries) {
    const std::string temp = In(folder, entry.temp_name);
    if (int code = FileCalls().SyncExisting(dir, NameIn(dir, temp));
        code != 0 && code != kFileNotFound)
      return FailureOf(code, "write", temp, kFinishing);
  }
  if (int code = SyncFolder(dir, folder)) return FailureOf(code, "sync folder", folder, kFinishing);
  return {};
}

// Every new file not yet in place put there over whatever is at its name, then the old ones
// removed, at their backups' names or, where the two were exchanged, at the temporaries'. Each
// step looks before it acts, so that it can be run again from any point.
Result FinishRecorded(Handle dir, const std::string& folder, const CommitRecord& record) {
  if (const Result synced = SyncRecorded(dir, folder, record); Failed(synced)) return synced;
  for (const RecordEntry& entry : record.entries) {
    const std::string name = In(folder, entry.name), temp = In(folder, entry.temp_name);
    if (entry.sum && Holds(dir, name, *entry.sum)) continue;  // in place already
    int code = 0;
    if (Present(dir, temp, code)) code = Rename(dir, temp, name);
    if (code != 0) return FailureOf(code, "replace", name, kFinishing);
  }
  for (const RecordEntry& entry : record.entries) {
    for (const std::string& old : {entry.backup_name, entry.temp_name}) {
      const std::string path = In(folder, old);
      if (int code = Remove(dir, path); code != 0 && code != kFileNotFound)
        return FailureOf(code, "delete", path, kFinishing);
    }
  }
  return {};
}

// Every old file put back from where it was moved aside, and every temporary removed.
Result UndoRecorded(Handle dir, const std::string& folder, const CommitRecord& record) {
  for (const RecordEntry& entry : record.entries) {
    const std::string name = In(folder, entry.name), temp = In(folder, entry.temp_name),
                      backup = In(folder, entry.backup_name);
    int code = 0;
    const bool old_aside = Present(dir, backup, code);
    if (code != 0 || (old_aside && (code = Rename(dir, backup, name))))
      return FailureOf(code, "replace", name, kUndoing);
    if (code = Remove(dir, temp); code != 0 && code != kFileNotFound)
      return FailureOf(code, "delete", temp, kUndoing);
  }
  return {};
}

// The record at path when it is one of the program's own; present tells whether any is there.
Result ReadOwnRecord(Handle dir, const std::string& path, bool& present, CommitRecord& record) {
  int code = 0;
  const FileSystem::Entry entry = FileCalls().Look(dir, NameIn(dir, path), code);
  present = entry.kind != FileSystem::Kind::kMissing;
  if (code != 0) return FailureOf(code, "recover", path);
  if (!present) return {};
  // A link or anything else at the record's name is not followed.
  if (entry.kind != FileSystem::Kind::kRegular)
    return FailureOf(kAccessDenied, "recover", path, kNotARecord);
  // Another user's record names files of this user's for that user's content.
  if (entry.owner != FileSystem::Owner::kThisUser)
    return FailureOf(kAccessDenied, "recover", path, kOthersRecord);
  return ReadRecord(dir, path, record);
}

Result Recover(Handle dir, const std::string& folder, std::string_view record_name) {
  const std::string path = In(folder, record_name);
  CommitRecord record;
  bool present = false;
  if (const Result read = ReadOwnRecord(dir, path, present, record); Failed(read) || !present)
    return read;
  int code = 0;
  bool held = true;
  if (record.whole && record_name == kRecordName)
    if (const Result checked = HoldTheirSums(dir, folder, record, held); Failed(checked))
      return checked;
  const bool finish = record.whole && record_name == kRecordName && held;
  const Result done =
      finish ? FinishRecorded(dir, folder, record) : UndoRecorded(dir, folder, record);
  if (Failed(done)) return done;
  if ((code = Remove(dir, path)))
    return FailureOf(code, "delete", path, finish ? kFinishing : kUndoing);
  if ((code = SyncFolder(dir, folder))) return FailureOf(code, "sync folder", folder);
  return {};
}

}  // namespace

Result BeginOutput(OutputSet& set, const std::string& name, Handle& handle,
                   std::string& temp_name) {
  if (set.record == kNoHandle) {
    if (const Result started = StartRecord(set, name); Failed(started)) return started;
  }
  return MakeListedTemporary(set, name, handle, temp_name);
}

Result EndOutput(OutputSet& set, const std::string& temp_name, Handle handle, const FileSum& sum) {
  Output* output = Find(set, temp_name);
  output->handle = handle;
  output->sum = sum;
  if (const int code = FileCalls().StartWriteBack(handle))
    return FailureOf(code, "write", output->name);
  output->complete = true;
  return {};
}

Result SyncNextOutput(OutputSet& set, bool& done) {
  done = false;
  if (set.outputs.empty()) {
    done = true;
    return {};
  }
  if (const Result sealed = SealRecord(set); Failed(sealed)) return sealed;
  for (Output& output : set.outputs)
    if (output.handle != kNoHandle) return SyncOutput(set, output);
  if (set.record != kNoHandle) return SyncRecord(set);
  done = true;
  return {};
}

Result CommitOutputSet(OutputSet& set) {
  if (set.outputs.empty()) return {};
  // Each output and the record on the disk, and their names in the folder, before any rename.
  for (bool done = false; !done;)
    if (const Result synced = SyncNextOutput(set, done); Failed(synced)) return synced;
  if (int code = SyncFolder(set.dir, set.folder)) return FailureOf(code, "sync folder", set.folder);
  if (Result placed = PutInPlace(set); Failed(placed)) {
    if (UndoRenames(set)) return placed;
    set.stage = OutputSet::Stage::kLeftForRecovery;
    placed.place += " (" + std::string(kNewSetAtNextStart) + ")";
    return placed;
  }
  set.stage = OutputSet::Stage::kDone;
  if (const Result removed = RemoveBackupsAndRecord(set); Failed(removed)) return removed;
  set.outputs.clear();
  return {};
}

void AbandonOutputSet(OutputSet& set) {
  CloseOutputs(set);
  if (set.record != kNoHandle) FileCalls().Close(set.record);
  set.record = kNoHandle;
  const std::string record = In(set.folder, kRecordName);
  switch (set.stage) {
    case OutputSet::Stage::kWriting:
      RemoveTemporaries(set);
      // Only a record this run made: one that was in the way is an earlier run's, whose
      // temporaries it names.
      if (set.record_made) Remove(set.dir, record);
      break;
    case OutputSet::Stage::kCommitting: {
      // The record may be whole: renamed first, so that a kill among the removals below is
      // undone rather than finished with temporaries gone.
      const std::string undone = In(set.folder, kUndoneRecordName);
      if (!UndoRenames(set) || Rename(set.dir, record, undone) != 0) break;
      RemoveTemporaries(set);
      Remove(set.dir, undone);
      break;
    }
    case OutputSet::Stage::kLeftForRecovery:
    case OutputSet::Stage::kDone:
      break;
  }
  set.outputs.clear();
}

Result StageOutputSet(OutputSet& set) {
  if (set.outputs.empty()) return {};
  if (const Result sealed = SealRecord(set); Failed(sealed)) return sealed;
  // Whole from here: whatever becomes of this run, the next start finishes the set or undoes it.
  set.stage = OutputSet::Stage::kLeftForRecovery;
  const std::string record = In(set.folder, kRecordName);
  const Handle handle = set.record;
  set.record = kNoHandle;
  if (const int code = FileCalls().Close(handle)) {
    CloseOutputs(set);
    return FailureOf(code, "close", record);
  }
  for (Output& output : set.outputs) {
    const Handle file = output.handle;
    output.handle = kNoHandle;
    if (const int code = FileCalls().Close(file)) {
      CloseOutputs(set);
      return FailureOf(code, "close", output.name);
    }
  }
  set.outputs.clear();
  return {};
}

Result PlaceStagedSet(const std::string& folder, Handle dir) {
  const std::string path = In(folder, kRecordName);
  CommitRecord record;
  bool present = false;
  if (const Result read = ReadOwnRecord(dir, path, present, record); Failed(read)) return read;
  if (!present || !record.whole) return FailureOf(kAccessDenied, "commit", path, kNotStaged);
  for (const RecordEntry& entry : record.entries) {
    const std::string name = In(folder, entry.name), temp = In(folder, entry.temp_name);
    int code = 0;
    if (Present(dir, temp, code)) code = Rename(dir, temp, name);
    if (code != 0) return FailureOf(code, "replace", name);
  }
  return {};
}

Result ClearStagedSet(const std::string& folder, Handle dir) {
  const std::string path = In(folder, kRecordName);
  if (const int code = Remove(dir, path); code != 0 && code != kFileNotFound)
    return FailureOf(code, "delete", path, kNewSetInPlace);
  return {};
}

Result RecoverOutputSet(const std::string& folder, Handle dir) {
  // An undone record first: it is what a stop left before the run after it could begin.
  if (const Result undone = Recover(dir, folder, kUndoneRecordName); Failed(undone)) return undone;
  return Recover(dir, folder, kRecordName);
}

}  // namespace store