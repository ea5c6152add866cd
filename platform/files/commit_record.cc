/*
 * Builds the text of a commit record and reads it back: a header line, one tab-separated line for
 * each entry, then an end line with the entry count. RecordHeader, RecordLine and RecordEnd each
 * give one piece, and ParseRecord accepts them only in that order. It rebuilds the expected end
 * line and backup names with the same functions that write them, so the two sides cannot drift
 * apart.
 */
#include "platform/files/commit_record.h"

#include <algorithm>

namespace platform {
namespace {

constexpr std::string_view kHeader = "ekonomik commit record";
constexpr std::string_view kEnd = "end ";
constexpr std::string_view kTemporaryEnd = ".tmp";
constexpr std::string_view kBackupEnd = ".old";

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A name in the output folder that the run writes: no folder, nothing hidden, nothing a system
// reads as more than a name.
bool PlainName(std::string_view name) {
  // Refusing control characters also keeps tabs and newlines, the record's own separators, out of
  // names. The cast lets bytes of 0x80 and above pass where char is signed.
  if (name.empty() || name.front() == '.') return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    return c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20;
  });
}

// ".NAME.PID.N.tmp", the temporary made for NAME.
bool TemporaryOf(std::string_view temp_name, std::string_view name) {
  // This length keeps the indexing below in range and the ending clear of the dot after the name.
  // For A.TXT and .A.TXT.812.0.tmp, numbers becomes 812.0.
  if (temp_name.size() < name.size() + 2 + kTemporaryEnd.size()) return false;
  if (temp_name[0] != '.' || temp_name.substr(1, name.size()) != name) return false;
  if (temp_name[name.size() + 1] != '.' || !temp_name.ends_with(kTemporaryEnd)) return false;
  std::string_view numbers = temp_name.substr(name.size() + 2);
  numbers.remove_suffix(kTemporaryEnd.size());
  const std::size_t dot = numbers.find('.');
  return dot != std::string_view::npos && AllDigits(numbers.substr(0, dot)) &&
         AllDigits(numbers.substr(dot + 1));
}

bool ParseEntry(std::string_view line, RecordEntry& entry) {
  const std::size_t first = line.find('\t');
  // Without the npos test, first + 1 would wrap to 0 and search the line again.
  const std::size_t second = first == std::string_view::npos ? first : line.find('\t', first + 1);
  if (second == std::string_view::npos) return false;
  entry.name = line.substr(0, first);
  entry.temp_name = line.substr(first + 1, second - first - 1);
  entry.backup_name = line.substr(second + 1);
  return PlainName(entry.name) && TemporaryOf(entry.temp_name, entry.name) &&
         entry.backup_name == BackupNameOf(entry.temp_name);
}

// The backup name needs no comparison, since ParseEntry has tied it to temp_name.
bool Listed(const CommitRecord& record, const RecordEntry& entry) {
  return std::any_of(record.entries.begin(), record.entries.end(), [&](const RecordEntry& e) {
    return e.name == entry.name || e.temp_name == entry.temp_name;
  });
}

}  // namespace

std::string BackupNameOf(std::string_view temp_name) {
  std::string_view stem = temp_name;
  if (stem.ends_with(kTemporaryEnd)) stem.remove_suffix(kTemporaryEnd.size());
  return std::string(stem) + std::string(kBackupEnd);
}

std::string RecordHeader() { return std::string(kHeader) + "\n"; }

std::string RecordLine(const RecordEntry& entry) {
  return entry.name + "\t" + entry.temp_name + "\t" + entry.backup_name + "\n";
}

std::string RecordEnd(std::size_t entries) {
  return std::string(kEnd) + std::to_string(entries) + "\n";
}

// True does not mean complete: a torn record, even an empty text, gives true with whole still
// false. After false, record may hold the entries read so far.
bool ParseRecord(std::string_view text, CommitRecord& record) {
  record = CommitRecord{};
  const std::size_t header_end = text.find('\n');
  // Cut within its first line: nothing named yet.
  if (header_end == std::string_view::npos) return RecordHeader().starts_with(text);
  if (text.substr(0, header_end) != kHeader) return false;
  text.remove_prefix(header_end + 1);
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // Tested before the torn case, so even a stray byte without a newline is refused here.
    if (record.whole) return false;                  // nothing follows the end
    if (end == std::string_view::npos) return true;  // a line cut short: torn, not acted on
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (line.starts_with(kEnd)) {
      // The count too, so that a line lost from the middle is not taken for a whole record.
      if (std::string(line) + "\n" != RecordEnd(record.entries.size())) return false;
      record.whole = true;
      continue;
    }
    RecordEntry entry;
    if (!ParseEntry(line, entry) || Listed(record, entry)) return false;
    record.entries.push_back(std::move(entry));
  }
  // Text that stops exactly between two lines also gets here, with whole false.
  return true;
}

}  // namespace platform
