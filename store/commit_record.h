// The commit record of an output set: a hidden file in the output folder naming, for each output,
// its final name, the temporary it is written under and the hidden name its old file is kept at
// while the set is put in place, where the system cannot exchange the old file and the new one
// in one step (where it can, the old file is at the temporary's name once the new one is in
// place). A line a temporary is written as the temporary is made; the end line, written once
// every temporary is complete, gives each one's size and sum, so that it goes to the disk
// together with them rather than after them: the record is whole when its end line is there and
// every new file, at its temporary's name or at its own, holds what the line says. A whole
// record is finished at the next start, a torn one undone: so a kill or a crash at any instant
// leaves one whole set behind.
//
//   ekonomik commit record 2
//   index.html<TAB>.index.html.4242.0.tmp<TAB>.index.html.4242.0.old
//   ...
//   end 7 38070:1f0c...e2 26462:...
//
// Earlier versions' records, headed "ekonomik commit record", never hold an old file at a
// temporary's name, and are read alike. An end line without sums, as still earlier versions
// wrote it once the temporaries were on the disk, makes the record whole by itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace store {

// In the output folder.
inline constexpr std::string_view kRecordName = ".ekonomik-commit";
// The record once its commit has been undone, while the temporaries are removed.
inline constexpr std::string_view kUndoneRecordName = ".ekonomik-undone";

// What a file holds, in brief: its size and a sum of its bytes that tells a file cut short,
// filled with zeros or with other data (a crash's leftovers) from the one written.
struct FileSum {
  std::uint64_t size = 0;
  std::uint64_t value = 0;
  bool operator==(const FileSum&) const = default;
};

// A file's sum made as it is written, piece by piece: the same however the bytes are cut.
class ContentSum {
 public:
  void Add(std::string_view bytes);
  FileSum Sum() const;

 private:
  static constexpr std::size_t kBlock = 32;  // four words mixed side by side
  void MixBlock(const char* block);
  std::uint64_t lanes_[4] = {1, 2, 3, 4};
  std::uint64_t size_ = 0;
  char pending_[kBlock] = {};
  std::size_t pending_size_ = 0;
};

// Names within the output folder, without a folder.
struct RecordEntry {
  std::string name;
  std::string temp_name;
  std::string backup_name;
  std::optional<FileSum> sum;  // of the new file, where the end line gives it
};

struct CommitRecord {
  std::vector<RecordEntry> entries;
  bool whole = false;  // the end line is there (each new file then checked against its sum)
};

// The hidden name a file's old version is kept at, beside its temporary's (a name or a path).
std::string BackupNameOf(std::string_view temp_name);

std::string RecordHeader();
std::string RecordLine(const RecordEntry& entry);
std::string RecordLine(std::string_view name, std::string_view temp_name,
                       std::string_view backup_name);
// The end line with each entry's sum (every entry must have one).
std::string RecordEnd(const std::vector<RecordEntry>& entries);
// The same with the sums of the entries, in their order.
std::string RecordEnd(const std::vector<FileSum>& sums);
// The end line without sums, as earlier versions wrote it.
std::string RecordEnd(std::size_t entries);

// The final names a record may name: the program's own outputs, given once at the start. A
// record naming any other file is not the program's, and is never acted on.
void SetOwnNames(std::vector<std::string> names);
bool IsOwnName(std::string_view name);

// Reads a record's text, whole or torn (cut anywhere, as a crash leaves it). False for anything
// this program does not write: a name not its own (IsOwnName) or with a folder in it, a temporary
// or backup name not made from its final name, a line after the end. Such a record is never acted
// on.
bool ParseRecord(std::string_view text, CommitRecord& record);

}  // namespace store
