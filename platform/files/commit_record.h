// The commit record of an output set: a hidden file in the output folder naming, for each output,
// its final name, the temporary it is written under and the hidden name its old file is kept at
// while the set is put in place. A line a temporary is written as the temporary is made; the end
// line, written and sent to the disk once every temporary is complete, makes the record whole.
// A whole record is finished at the next start, a torn one undone: so a kill at any instant
// leaves one whole set behind.
//
//   ekonomik commit record
//   index.html<TAB>.index.html.4242.0.tmp<TAB>.index.html.4242.0.old
//   ...
//   end 7
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// In the output folder.
inline constexpr std::string_view kRecordName = ".ekonomik-commit";
// The record once its commit has been undone, while the temporaries are removed.
inline constexpr std::string_view kUndoneRecordName = ".ekonomik-undone";

// Names within the output folder, without a folder.
struct RecordEntry {
  std::string name;
  std::string temp_name;
  std::string backup_name;
};

struct CommitRecord {
  std::vector<RecordEntry> entries;
  bool whole = false;  // the end line is there: every temporary it names is complete
};

// The hidden name a file's old version is kept at, beside its temporary's.
std::string BackupNameOf(std::string_view temp_name);

std::string RecordHeader();
std::string RecordLine(const RecordEntry& entry);
std::string RecordEnd(std::size_t entries);

// Reads a record's text, whole or torn (cut anywhere, as a crash leaves it). False for anything
// this program does not write: a name with a folder in it, a temporary or backup name not made
// from its final name, a line after the end. Such a record is never acted on.
bool ParseRecord(std::string_view text, CommitRecord& record);

}  // namespace platform
