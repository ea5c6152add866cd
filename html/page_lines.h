// The page lines made from report lines, kept so that a report line met again is not converted
// again: most of a month's lines are those of the month before, word for word, and a conversion
// costs many times a look.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace html {

struct PageLines {
  // Sixteen bytes: a run touches few pages of them.
  struct Entry {
    std::uint32_t hash = 0;  // the line's hash, its top half
    std::uint32_t at = 0;    // in texts: the report line, then its page line with its line end
    std::uint32_t report_size = 0;
    std::uint16_t page_size = 0;  // at most a short string and a line end
    bool taken = false;
  };
  int page_width = 0;
  std::vector<Entry> entries;  // by hash, each taken one at the first free place from its own
  std::size_t taken = 0;
  std::string texts;
  std::string work;  // the line being converted, in storage kept from line to line
};

// A store for the lines of a page of this width.
void StartPageLines(PageLines& lines, int page_width);

// The page line that ConvertReportLine makes of report_line, followed by the line end, or an empty
// text where it makes none. Valid until the next call.
std::string_view PageLineOf(PageLines& lines, std::string_view report_line);

}  // namespace html
