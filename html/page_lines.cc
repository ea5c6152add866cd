#include "html/page_lines.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "html/convert_report_line.h"
#include "store/files.h"

namespace html {
namespace {

// A report's 433 lines, 141 of them distinct on the example, fill fewer than half of these (more
// are made when a report has more), and the texts of its distinct lines with their page lines
// about this many bytes, so that a run makes each once.
constexpr std::size_t kFirstEntries = 512;
constexpr std::size_t kFirstTexts = 64 * 1024;
static_assert(kShortString + store::kLineEnd.size() <= UINT16_MAX,
              "a page line's size in an entry");

std::uint64_t HashOf(std::string_view text) {
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15u;
  std::uint64_t hash = text.size();
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    hash = std::rotl((hash ^ word) * kMultiplier, 29);
  }
  std::uint64_t rest = 0;
  if (i < text.size() && text.size() >= 8) {
    // The last eight bytes, some of them hashed already, in one load.
    std::memcpy(&rest, text.data() + text.size() - 8, sizeof rest);
  } else {
    for (; i < text.size(); ++i) rest = rest << 8 | static_cast<unsigned char>(text[i]);
  }
  return (hash ^ rest) * kMultiplier;
}

// The first place looked at for a hash (its top half): its top bits, which the last
// multiplication mixes best.
std::size_t HomeOf(std::uint32_t hash, std::size_t size) {
  return static_cast<std::size_t>(hash >> (32 - std::countr_zero(size)));
}

PageLines::Entry& FreeOrEqual(PageLines& lines, std::uint32_t hash, std::string_view report_line) {
  const std::size_t mask = lines.entries.size() - 1;
  for (std::size_t i = HomeOf(hash, lines.entries.size());; i = (i + 1) & mask) {
    PageLines::Entry& entry = lines.entries[i];
    if (!entry.taken) return entry;
    // Every entry's texts lie inside texts, so they are compared where they are.
    if (entry.hash == hash && entry.report_size == report_line.size() &&
        std::memcmp(lines.texts.data() + entry.at, report_line.data(), report_line.size()) == 0)
      return entry;
  }
}

// Twice the places, every entry at its place among them; kept at most half full, so that a look
// ends soon at a free one.
void Grow(PageLines& lines) {
  std::vector<PageLines::Entry> old(std::max(kFirstEntries, lines.entries.size() * 2));
  old.swap(lines.entries);
  const std::size_t mask = lines.entries.size() - 1;
  for (const PageLines::Entry& entry : old) {
    if (!entry.taken) continue;
    std::size_t i = HomeOf(entry.hash, lines.entries.size());
    while (lines.entries[i].taken) i = (i + 1) & mask;
    lines.entries[i] = entry;
  }
}

void Make(PageLines& lines, PageLines::Entry& entry, std::uint32_t hash,
          std::string_view report_line) {
  entry = {hash, static_cast<std::uint32_t>(lines.texts.size()),
           static_cast<std::uint32_t>(report_line.size()), 0, true};
  ++lines.taken;
  lines.texts += report_line;
  std::string& page_line = lines.work;
  page_line.assign(report_line);
  if (!ConvertReportLineInPlace(page_line, lines.page_width)) return;
  page_line += store::kLineEnd;
  lines.texts += page_line;
  entry.page_size = static_cast<std::uint16_t>(page_line.size());
}

}  // namespace

void StartPageLines(PageLines& lines, int page_width) {
  lines = PageLines{};
  lines.page_width = page_width;
  lines.entries.resize(kFirstEntries);
  lines.texts.reserve(kFirstTexts);
}

std::string_view PageLineOf(PageLines& lines, std::string_view report_line) {
  const auto hash = static_cast<std::uint32_t>(HashOf(report_line) >> 32);
  PageLines::Entry* entry = &FreeOrEqual(lines, hash, report_line);
  if (!entry->taken) {
    // Only a new line may need more places; growing moves the entries, so its place is found
    // again among them.
    if (2 * (lines.taken + 1) > lines.entries.size()) {
      Grow(lines);
      entry = &FreeOrEqual(lines, hash, report_line);
    }
    Make(lines, *entry, hash, report_line);
  }
  return {lines.texts.data() + entry->at + entry->report_size, entry->page_size};
}

}  // namespace html
