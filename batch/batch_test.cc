/*
 * Checks the text forms a batch writes, CSV fields, HTML and URLs, and that its template's example
 * row passes the batch's own row reader.
 */
#include "batch/batch.h"

#include <gtest/gtest.h>

#include "batch/summary.h"
#include "platform/process/error_stop.h"

namespace batch {
namespace {

TEST(BatchTest, TheSummaryQuotesEscapesAndEncodes) {
  EXPECT_EQ(CsvField("plain"), "plain");
  EXPECT_EQ(CsvField("a;b"), "\"a;b\"");
  EXPECT_EQ(CsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
  // The quoted separator must stay inside the first field, and each doubled quote must come back
  // as one.
  EXPECT_EQ(SplitFields(CsvField("x;\"y\"") + ";z"), (std::vector<std::string>{"x;\"y\"", "z"}))
      << "read back as written";
  EXPECT_EQ(HtmlEscaped("<a href=\"x\">&'"), "&lt;a href=&quot;x&quot;&gt;&amp;&#39;");
  EXPECT_EQ(UrlEncoded("a b#%?&"), "a%20b%23%25%3F%26");
  EXPECT_EQ(UrlEncoded("Ия"), "%D0%98%D1%8F");
  EXPECT_EQ(UrlEncoded("v1.5_x-y~"), "v1.5_x-y~");
}

TEST(BatchTest, TheTemplateIsAHeadingAndARowTheBatchTakes) {
  const std::string text = BatchTemplate();
  ASSERT_TRUE(text.starts_with("\xEF\xBB\xBF"));
  const std::size_t end = text.find("\r\n");
  ASSERT_NE(end, std::string::npos);
  // Skips the three bytes of the byte order mark, which would otherwise join the first heading.
  const std::vector<std::string> heading = SplitFields(text.substr(3, end - 3));
  // Four bytes fewer than remain from end: the CR LF after the heading and the one closing the
  // row.
  const std::string example = text.substr(end + 2, text.size() - end - 4);
  ASSERT_TRUE(text.ends_with("\r\n"));
  const std::vector<std::string> fields = SplitFields(example);
  EXPECT_EQ(heading.size(), fields.size());
  const BatchRow row = ReadRow(fields, heading.size() - 2);
  EXPECT_EQ(row.code, 0) << row.problem;
  EXPECT_EQ(row.figures.size(), 27u);
}

}  // namespace
}  // namespace batch
