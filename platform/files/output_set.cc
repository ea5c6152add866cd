#include "platform/files/output_set.h"

#include <algorithm>

#include "platform/files/commit_record.h"
#include "platform/files/file_system.h"
#include "platform/process/error_stop.h"
#include "platform/text/codepage.h"

namespace platform {
namespace {

constexpr std::string_view kNotRegular = "not a regular file";
constexpr std::string_view kNewSetInPlace = "the new files are in place";
constexpr std::string_view kNewSetAtNextStart = "the new files are put in place at the next start";
constexpr std::string_view kRecordInTheWay = "an earlier run's commit is not finished";
constexpr std::string_view kNotARecord = "not a commit record of ekonomik; nothing was changed";
constexpr std::string_view kFinishing = "finishing an earlier run's commit";
constexpr std::string_view kUndoing = "undoing an earlier run's commit";
// A record is a line an output; anything longer is not one.
constexpr std::size_t kLongestRecord = 65536;

FileSystem& Os() { return CurrentFileSystem(); }

std::string In(const std::string& folder, std::string_view name) {
  return folder + "/" + std::string(name);
}

// Callers hold the file layer's lock, which keeps the count one at a time.
std::string NextTemporaryName(const std::string& name) {
  static unsigned counter = 0;
  return FolderOf(name) + "/." + BaseOf(name) + "." + std::to_string(Os().ProcessId()) + "." +
         std::to_string(counter++) + ".tmp";
}

Output* Find(OutputSet& set, const std::string& temp_name) {
  for (Output& output : set.outputs)
    if (output.temp_name == temp_name) return &output;
  return nullptr;
}

bool Present(const std::string& path, int& code) {
  return Os().KindOf(path, code) != FileSystem::Kind::kMissing && code == 0;
}

Result StartRecord(OutputSet& set, const std::string& name) {
  const std::string record = In(set.folder, kRecordName);
  int code = 0;
  bool exists = false;
  set.record = Os().CreateNew(record, false, code, exists);
  if (set.record == kNoHandle)
    return FailureOf(code, "create", name, exists ? kRecordInTheWay : "");
  if ((code = Os().Write(set.record, RecordHeader()))) return FailureOf(code, "write", record);
  return {};
}

// The record names the temporary before it is made, so that no kill leaves one it does not
// name; a name taken already is passed over without being written down.
Result MakeListedTemporary(OutputSet& set, const std::string& name, Handle& handle,
                           std::string& temp_name) {
  for (;;) {
    temp_name = NextTemporaryName(name);
    int code = 0;
    const bool taken = Present(temp_name, code);
    if (code != 0) return FailureOf(code, "create", name);
    if (taken) continue;
    const std::string backup_name = In(set.folder, BackupNameOf(BaseOf(temp_name)));
    const RecordEntry entry = {BaseOf(name), BaseOf(temp_name), BaseOf(backup_name)};
    if ((code = Os().Write(set.record, RecordLine(entry))))
      return FailureOf(code, "write", In(set.folder, kRecordName));
    bool exists = false;
    handle = Os().CreateNew(temp_name, false, code, exists);
    if (handle != kNoHandle) {
      set.outputs.push_back({name, temp_name, backup_name});
      return {};
    }
    if (!exists) return FailureOf(code, "create", name);
  }
}

// Looks at every final name before anything is changed: what is there and may it be replaced.
Result CheckFinalNames(OutputSet& set) {
  for (Output& output : set.outputs) {
    if (!output.closed) return FailureOf(kAccessDenied, "commit", output.name, "not complete");
    int code = 0;
    const FileSystem::Kind kind = Os().KindOf(output.name, code);
    if (code != 0) return FailureOf(code, "create", output.name);
    if (kind == FileSystem::Kind::kOther)
      return FailureOf(kAccessDenied, "create", output.name, kNotRegular);
    output.had_old = kind != FileSystem::Kind::kMissing;
  }
  return {};
}

// The end line makes the record whole: from here a kill means the new set.
Result SealRecord(OutputSet& set) {
  const std::string record = In(set.folder, kRecordName);
  set.stage = OutputSet::Stage::kCommitting;
  if (int code = Os().Write(set.record, RecordEnd(set.outputs.size())))
    return FailureOf(code, "write", record);
  if (int code = Os().Sync(set.record)) return FailureOf(code, "write", record);
  const Handle handle = set.record;
  set.record = kNoHandle;
  if (int code = Os().Close(handle)) return FailureOf(code, "close", record);
  // The record's name and the temporaries' must be on the disk before any rename.
  if (int code = Os().SyncFolder(set.folder)) return FailureOf(code, "sync folder", set.folder);
  return {};
}

// Puts back what the commit changed, the last change first. Every state it passes through is
// one a whole record finishes, so a kill meanwhile still ends with one set.
bool UndoRenames(OutputSet& set) {
  for (auto output = set.outputs.rbegin(); output != set.outputs.rend(); ++output) {
    if (output->placed) {
      if (Os().Replace(output->name, output->temp_name) != 0) return false;
      output->placed = false;
    }
    if (output->aside) {
      if (Os().Replace(output->backup_name, output->name) != 0) return false;
      output->aside = false;
    }
  }
  return true;
}

Result PutInPlace(OutputSet& set) {
  for (Output& output : set.outputs) {
    if (output.had_old) {
      if (int code = Os().Replace(output.name, output.backup_name))
        return FailureOf(code, "replace", output.name);
      output.aside = true;
    }
    if (int code = Os().Replace(output.temp_name, output.name))
      return FailureOf(code, "replace", output.name);
    output.placed = true;
  }
  return {};
}

// The backups first: while the record is there, a kill is finished by the next start.
Result RemoveBackupsAndRecord(OutputSet& set) {
  for (const Output& output : set.outputs) {
    if (!output.had_old) continue;
    if (int code = Os().Delete(output.backup_name); code != 0 && code != kFileNotFound)
      return FailureOf(code, "delete", output.backup_name, kNewSetInPlace);
  }
  const std::string record = In(set.folder, kRecordName);
  if (int code = Os().Delete(record)) return FailureOf(code, "delete", record, kNewSetInPlace);
  if (int code = Os().SyncFolder(set.folder))
    return FailureOf(code, "sync folder", set.folder, kNewSetInPlace);
  return {};
}

void RemoveTemporaries(const OutputSet& set) {
  for (const Output& output : set.outputs)
    if (!output.placed) Os().Delete(output.temp_name);
}

// The record at path, a regular file: it is never followed through a link.
Result ReadRecord(const std::string& path, CommitRecord& record) {
  int code = 0;
  bool not_regular = false;
  const Handle file = Os().OpenToRead(path, code, not_regular);
  if (file == kNoHandle) return FailureOf(code, "recover", path, not_regular ? kNotARecord : "");
  std::string text;
  char chunk[4096];
  long n = 0;
  while (text.size() <= kLongestRecord && (n = Os().Read(file, chunk, sizeof chunk, code)) > 0)
    text.append(chunk, static_cast<std::size_t>(n));
  Os().Close(file);
  if (n < 0) return FailureOf(code, "recover", path);
  if (text.size() > kLongestRecord || !ParseRecord(text, record))
    return FailureOf(kAccessDenied, "recover", path, kNotARecord);
  return {};
}

// Every new file not yet in place put there over whatever is at its name, then the old ones
// removed. Each step looks before it acts, so that it can be run again from any point.
Result FinishRecorded(const std::string& folder, const CommitRecord& record) {
  for (const RecordEntry& entry : record.entries) {
    const std::string name = In(folder, entry.name), temp = In(folder, entry.temp_name);
    int code = 0;
    if (Present(temp, code)) code = Os().Replace(temp, name);
    if (code != 0) return FailureOf(code, "replace", name, kFinishing);
  }
  for (const RecordEntry& entry : record.entries) {
    const std::string backup = In(folder, entry.backup_name);
    if (int code = Os().Delete(backup); code != 0 && code != kFileNotFound)
      return FailureOf(code, "delete", backup, kFinishing);
  }
  return {};
}

// Every old file put back from where it was moved aside, and every temporary removed.
Result UndoRecorded(const std::string& folder, const CommitRecord& record) {
  for (const RecordEntry& entry : record.entries) {
    const std::string name = In(folder, entry.name), temp = In(folder, entry.temp_name),
                      backup = In(folder, entry.backup_name);
    int code = 0;
    const bool old_aside = Present(backup, code);
    if (code != 0 || (old_aside && (code = Os().Replace(backup, name))))
      return FailureOf(code, "replace", name, kUndoing);
    if (code = Os().Delete(temp); code != 0 && code != kFileNotFound)
      return FailureOf(code, "delete", temp, kUndoing);
  }
  return {};
}

Result Recover(const std::string& folder, std::string_view record_name) {
  const std::string path = In(folder, record_name);
  int code = 0;
  const FileSystem::Kind kind = Os().KindOf(path, code);
  if (code != 0) return FailureOf(code, "recover", path);
  if (kind == FileSystem::Kind::kMissing) return {};
  // A link or anything else at the record's name is not followed.
  if (kind != FileSystem::Kind::kRegular)
    return FailureOf(kAccessDenied, "recover", path, kNotARecord);
  CommitRecord record;
  if (const Result read = ReadRecord(path, record); Failed(read)) return read;
  const bool finish = record.whole && record_name == kRecordName;
  const Result done = finish ? FinishRecorded(folder, record) : UndoRecorded(folder, record);
  if (Failed(done)) return done;
  if ((code = Os().Delete(path)))
    return FailureOf(code, "delete", path, finish ? kFinishing : kUndoing);
  if ((code = Os().SyncFolder(folder))) return FailureOf(code, "sync folder", folder);
  return {};
}

}  // namespace

Result FailureOf(int code, std::string_view what, std::string_view name, std::string_view why) {
  // The place is console text, held in cp866 like every text; the name is the system's UTF-8.
  std::string place(what);
  place += " \"" + Utf8ToCp866(name) + "\"";
  if (!why.empty()) place += " (" + std::string(why) + ")";
  return {code, std::move(place)};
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

Result CheckReplaceableName(const std::string& name) {
  int code = 0;
  const FileSystem::Kind kind = Os().KindOf(name, code);
  if (code != 0) return FailureOf(code, "create", name);
  if (kind == FileSystem::Kind::kOther)
    return FailureOf(kAccessDenied, "create", name, kNotRegular);
  return {};
}

Result MakeTemporary(const std::string& name, bool readable, Handle& handle,
                     std::string& temp_name) {
  for (;;) {
    temp_name = NextTemporaryName(name);
    int code = 0;
    bool exists = false;
    handle = Os().CreateNew(temp_name, readable, code, exists);
    if (handle != kNoHandle) return {};
    if (!exists) return FailureOf(code, "create", name);
  }
}

Result BeginOutput(OutputSet& set, const std::string& name, Handle& handle,
                   std::string& temp_name) {
  if (set.record == kNoHandle) {
    if (const Result started = StartRecord(set, name); Failed(started)) return started;
  }
  return MakeListedTemporary(set, name, handle, temp_name);
}

Result EndOutput(OutputSet& set, const std::string& temp_name, Handle handle) {
  Output* output = Find(set, temp_name);
  // An output must be on the disk before it replaces the last good one.
  if (const int code = Os().Sync(handle)) {
    Os().Close(handle);
    return FailureOf(code, "write", output->name);
  }
  if (const int code = Os().Close(handle)) return FailureOf(code, "close", output->name);
  output->closed = true;
  return {};
}

Result CommitOutputSet(OutputSet& set) {
  if (set.outputs.empty()) return {};
  if (const Result checked = CheckFinalNames(set); Failed(checked)) return checked;
  if (const Result sealed = SealRecord(set); Failed(sealed)) return sealed;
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
  if (set.record != kNoHandle) Os().Close(set.record);
  set.record = kNoHandle;
  const std::string record = In(set.folder, kRecordName);
  switch (set.stage) {
    case OutputSet::Stage::kWriting:
      RemoveTemporaries(set);
      Os().Delete(record);
      break;
    case OutputSet::Stage::kCommitting: {
      // The record may be whole: renamed first, so that a kill among the removals below is
      // undone rather than finished with temporaries gone.
      const std::string undone = In(set.folder, kUndoneRecordName);
      if (!UndoRenames(set) || Os().Replace(record, undone) != 0) break;
      RemoveTemporaries(set);
      Os().Delete(undone);
      break;
    }
    case OutputSet::Stage::kLeftForRecovery:
    case OutputSet::Stage::kDone:
      break;
  }
  set.outputs.clear();
}

Result RecoverOutputSet(const std::string& folder) {
  // An undone record first: it is what a stop left before the run after it could begin.
  if (const Result undone = Recover(folder, kUndoneRecordName); Failed(undone)) return undone;
  return Recover(folder, kRecordName);
}

}  // namespace platform
