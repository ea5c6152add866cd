#include "store/commit_record.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace store {
namespace {

// A record may leave an old file at its temporary's name, which versions before the exchange of
// the two do not know: they see no record of theirs in it, and touch nothing.
constexpr std::string_view kHeader = "ekonomik commit record 2";
// The records of those versions, each old file kept at its backup's name: read as ever.
constexpr std::string_view kEarlierHeader = "ekonomik commit record";
constexpr std::string_view kEnd = "end ";
constexpr std::string_view kTemporaryEnd = ".tmp";
constexpr std::string_view kBackupEnd = ".old";

constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15;  // odd, its bits spread

std::uint64_t Mixed(std::uint64_t sum, std::uint64_t word) {
  sum = (sum ^ word) * kMix;
  return sum ^ (sum >> 31);
}

// Eight bytes as a number, the first the lowest, on every processor alike: one load where the
// processor keeps numbers so (all this program is built for).
std::uint64_t Word(const char* bytes) {
  std::uint64_t word = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&word, bytes, sizeof word);
  } else {
    for (int i = 7; i >= 0; --i) word = word << 8 | static_cast<unsigned char>(bytes[i]);
  }
  return word;
}

constexpr char kHex[] = "0123456789abcdef";

// "SIZE:SUM", the sum in sixteen hexadecimal digits.
void AppendSumText(std::string& text, const FileSum& sum) {
  text.append(std::to_string(sum.size)).append(":");
  char digits[16];
  for (int i = 0; i < 16; ++i) digits[i] = kHex[(sum.value >> (60 - 4 * i)) & 0xF];
  text.append(digits, sizeof digits);
}

bool ParseNumber(std::string_view text, std::uint64_t& number, int base) {
  if (text.empty() || text.size() > (base == 16 ? 16u : 19u)) return false;
  number = 0;
  for (char c : text) {
    const char* digit = std::strchr(kHex, c);
    if (c == '\0' || !digit || digit - kHex >= base) return false;
    number = number * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit - kHex);
  }
  return true;
}

// "SIZE:SUM", the sum in sixteen hexadecimal digits.
bool ParseSum(std::string_view text, FileSum& sum) {
  const std::size_t colon = text.find(':');
  return colon != std::string_view::npos && text.size() - colon - 1 == 16 &&
         ParseNumber(text.substr(0, colon), sum.size, 10) &&
         ParseNumber(text.substr(colon + 1), sum.value, 16);
}

// The end line: "end N", then nothing or exactly N sums, one for each entry in its order. The
// count too, so that a line lost from the middle is not taken for a whole record.
bool ParseEnd(std::string_view line, CommitRecord& record) {
  const std::string count = std::to_string(record.entries.size());
  line.remove_prefix(kEnd.size());
  if (!line.starts_with(count)) return false;
  line.remove_prefix(count.size());
  if (line.empty()) return true;
  for (RecordEntry& entry : record.entries) {
    if (!line.starts_with(' ')) return false;
    line.remove_prefix(1);
    const std::size_t next = std::min(line.find(' '), line.size());
    FileSum sum;
    if (!ParseSum(line.substr(0, next), sum)) return false;
    entry.sum = sum;
    line.remove_prefix(next);
  }
  return line.empty();
}

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A name in the output folder that the run writes: no folder, nothing hidden, nothing a system
// reads as more than a name.
bool PlainName(std::string_view name) {
  if (name.empty() || name.front() == '.') return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    return c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20;
  });
}

// ".NAME.PID.N.tmp", the temporary made for NAME.
bool TemporaryOf(std::string_view temp_name, std::string_view name) {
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
  const std::size_t second = first == std::string_view::npos ? first : line.find('\t', first + 1);
  if (second == std::string_view::npos) return false;
  entry.name = line.substr(0, first);
  entry.temp_name = line.substr(first + 1, second - first - 1);
  entry.backup_name = line.substr(second + 1);
  return IsOwnName(entry.name) && PlainName(entry.name) &&
         TemporaryOf(entry.temp_name, entry.name) &&
         entry.backup_name == BackupNameOf(entry.temp_name);
}

bool Listed(const CommitRecord& record, const RecordEntry& entry) {
  return std::any_of(record.entries.begin(), record.entries.end(), [&](const RecordEntry& e) {
    return e.name == entry.name || e.temp_name == entry.temp_name;
  });
}

std::vector<std::string> own_names;

}  // namespace

void SetOwnNames(std::vector<std::string> names) { own_names = std::move(names); }

bool IsOwnName(std::string_view name) {
  return std::find(own_names.begin(), own_names.end(), name) != own_names.end();
}

std::string BackupNameOf(std::string_view temp_name) {
  std::string_view stem = temp_name;
  if (stem.ends_with(kTemporaryEnd)) stem.remove_suffix(kTemporaryEnd.size());
  std::string backup_name;
  backup_name.reserve(stem.size() + kBackupEnd.size());
  return backup_name.append(stem).append(kBackupEnd);
}

void ContentSum::MixBlock(const char* block) {
  for (int lane = 0; lane < 4; ++lane) lanes_[lane] = Mixed(lanes_[lane], Word(block + 8 * lane));
}

void ContentSum::Add(std::string_view bytes) {
  size_ += bytes.size();
  if (pending_size_ > 0) {
    const std::size_t taken = std::min(kBlock - pending_size_, bytes.size());
    std::memcpy(pending_ + pending_size_, bytes.data(), taken);
    pending_size_ += taken;
    bytes.remove_prefix(taken);
    if (pending_size_ < kBlock) return;
    MixBlock(pending_);
    pending_size_ = 0;
  }
  // The lanes kept apart from the object while the blocks go by: written through the object they
  // would be stored and loaded again at every block, as the bytes might be the lanes' own.
  std::uint64_t a = lanes_[0], b = lanes_[1], c = lanes_[2], d = lanes_[3];
  for (; bytes.size() >= kBlock; bytes.remove_prefix(kBlock)) {
    const char* block = bytes.data();
    a = Mixed(a, Word(block));
    b = Mixed(b, Word(block + 8));
    c = Mixed(c, Word(block + 16));
    d = Mixed(d, Word(block + 24));
  }
  lanes_[0] = a, lanes_[1] = b, lanes_[2] = c, lanes_[3] = d;
  std::memcpy(pending_, bytes.data(), bytes.size());
  pending_size_ = bytes.size();
}

FileSum ContentSum::Sum() const {
  ContentSum last = *this;
  if (last.pending_size_ > 0) {  // the last block made whole with zeros: the size tells them
    std::memset(last.pending_ + last.pending_size_, 0, kBlock - last.pending_size_);
    last.MixBlock(last.pending_);
  }
  std::uint64_t value = Mixed(0, size_);
  for (std::uint64_t lane : last.lanes_) value = Mixed(value, lane);
  return {size_, value};
}

std::string RecordHeader() { return std::string(kHeader) + "\n"; }

std::string RecordLine(const RecordEntry& entry) {
  return RecordLine(entry.name, entry.temp_name, entry.backup_name);
}

std::string RecordLine(std::string_view name, std::string_view temp_name,
                       std::string_view backup_name) {
  std::string line;
  line.reserve(name.size() + temp_name.size() + backup_name.size() + 3);
  return line.append(name)
      .append("\t")
      .append(temp_name)
      .append("\t")
      .append(backup_name)
      .append("\n");
}

std::string RecordEnd(const std::vector<RecordEntry>& entries) {
  std::vector<FileSum> sums;
  for (const RecordEntry& entry : entries) sums.push_back(entry.sum.value());
  return RecordEnd(sums);
}

std::string RecordEnd(const std::vector<FileSum>& sums) {
  // Room for the longest sums, so that the line is made in one piece.
  std::string line;
  line.reserve(kEnd.size() + 21 + sums.size() * (1 + 20 + 1 + 16) + 1);
  line.append(kEnd).append(std::to_string(sums.size()));
  for (const FileSum& sum : sums) AppendSumText(line.append(" "), sum);
  return line.append("\n");
}

std::string RecordEnd(std::size_t entries) {
  return std::string(kEnd) + std::to_string(entries) + "\n";
}

bool ParseRecord(std::string_view text, CommitRecord& record) {
  record = CommitRecord{};
  const std::size_t header_end = text.find('\n');
  // Cut within its first line: nothing named yet.
  if (header_end == std::string_view::npos) return RecordHeader().starts_with(text);
  if (const std::string_view header = text.substr(0, header_end);
      header != kHeader && header != kEarlierHeader)
    return false;
  text.remove_prefix(header_end + 1);
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (record.whole) return false;                  // nothing follows the end
    if (end == std::string_view::npos) return true;  // a line cut short: torn, not acted on
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (line.starts_with(kEnd)) {
      if (!ParseEnd(line, record)) return false;
      record.whole = true;
      continue;
    }
    RecordEntry entry;
    if (!ParseEntry(line, entry) || Listed(record, entry)) return false;
    record.entries.push_back(std::move(entry));
  }
  return true;
}

}  // namespace store
