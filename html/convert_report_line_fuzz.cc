// Fuzzes ConvertReportLine over arbitrary lines of up to 255 bytes and both page widths: a page
// line is a short string of at most 255 bytes, and anything but a heading holds an "=".
#include <cstdint>
#include <cstdlib>
#include <string>

#include "calc/indicator_set.h"
#include "html/convert_report_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int width = data[0] % 2 ? calc::kWidePageWidth : calc::kNarrowPageWidth;
  const std::string line(reinterpret_cast<const char*>(data + 1),
                         std::min<std::size_t>(size - 1, 255));
  const std::optional<std::string> page = html::ConvertReportLine(line, width);
  if (!page) return 0;
  if (page->size() > 255) std::abort();
  const bool heading = page->rfind("\r<h5>", 0) == 0;
  if (!heading && page->find('=') == std::string::npos) std::abort();
  return 0;
}
