/*
 * Checks the batch's text functions against literal cases. A line goes through SplitFields to
 * become fields, ReadRow turns the fields into a set or a code with a problem text, NameProblem
 * and FoldedName judge the set's name, and CsvField, HtmlEscaped and UrlEncoded produce the forms
 * the summary needs. Where cases sit in a table, the loop prints the case's why text on failure.
 * The last test joins the parts: the template must pass through the same SplitFields and ReadRow
 * as a user's file.
 */
#include "app/batch.h"

#include <gtest/gtest.h>

#include "platform/process/error_stop.h"

namespace app {
namespace {

// The separator and the quote are the two characters with a meaning here, and the quote has it
// only at the start of a field, blanks aside. N separators outside quotes give N+1 fields, so ";;"
// is three and an empty line is one.
TEST(BatchTest, FieldsAsASpreadsheetWritesThem) {
  const struct {
    const char* why;
    std::string_view line;
    std::vector<std::string> want;
  } cases[] = {
      {"plain fields", "a;b;c", {"a", "b", "c"}},
      {"empty fields are fields", ";;", {"", "", ""}},
      {"an empty line is one empty field", "", {""}},
      {"a quoted field holds ;", "\"a;b\";c", {"a;b", "c"}},
      {"a doubled quote is one quote", "\"say \"\"hi\"\"\";x", {"say \"hi\"", "x"}},
      {"blanks before the opening quote are dropped", "  \"a;b\";c", {"a;b", "c"}},
      {"a quote inside an unquoted field is kept", "ab\"c;d", {"ab\"c", "d"}},
      {"a decimal comma is not a separator", "3,6;1,5", {"3,6", "1,5"}},
      {"UTF-8 passes as it is", "Иванов;i", {"Иванов", "i"}},
  };
  // EXPECT rather than ASSERT, so one wrong case does not hide the ones after it.
  for (const auto& c : cases) EXPECT_EQ(SplitFields(c.line), c.want) << c.why;
}

// A row of the example's figures with one field replaced.
std::vector<std::string> Row(std::size_t index = 0, std::string field = "") {
  std::vector<std::string> fields = {"set", "i"};
  // Figure n lands at index n + 1, after the name and the key. Row(4, ...) therefore replaces the
  // third figure, whose plain value is "3" and which ReadRow returns as figures[2].
  for (int i = 0; i < 27; ++i) fields.push_back(std::to_string(i + 1));
  // Index 0 means "replace nothing", so the name cannot be changed this way; the tests that need
  // another name assign fields[0] themselves. The index must stay below 29, the size of the row.
  if (index > 0) fields[index] = std::move(field);
  return fields;
}

// Figures stay text: "3,6" comes back as "3.6" and "1e-60" unchanged, although its value counts as
// 0. The 65 digits would also be too large for a Real, yet the wanted code is kInvalidNumber, so
// the length has to be judged before the size.
TEST(BatchTest, ARowReadAsASetOrRefusedWithItsCode) {
  const struct {
    const char* why;
    std::vector<std::string> fields;
    int code;            // 0: the row is a set
    std::string figure;  // for a set: the third figure as the worker reads it
  } cases[] = {
      {"the plain row", Row(), 0, "3"},
      {"a decimal comma becomes the point", Row(4, "3,6"), 0, "3.6"},
      {"blanks around a figure are dropped", Row(4, " 2.5\t"), 0, "2.5"},
      {"an exponent, a sign", Row(4, "-1e3"), 0, "-1e3"},
      {"a figure too small is 0, not an error", Row(4, "1e-60"), 0, "1e-60"},
      {"a figure that is not a number", Row(4, "abc"), platform::kInvalidNumber, ""},
      {"a figure with a blank inside", Row(4, "12 abc"), platform::kInvalidNumber, ""},
      {"two separators", Row(4, "1,5.2"), platform::kInvalidNumber, ""},
      {"an empty figure", Row(4, ""), platform::kInvalidNumber, ""},
      {"longer than the reader takes", Row(4, std::string(65, '1')), platform::kInvalidNumber, ""},
      {"a figure too large for a Real", Row(4, "3e38"), platform::kRealOverflow, ""},
      {"the key in upper case", Row(1, "O"), 0, "3"},
      {"a key that is neither i nor o", Row(1, "x"), platform::kUsageError, ""},
  };
  for (const auto& c : cases) {
    const BatchRow row = ReadRow(c.fields, 27);
    EXPECT_EQ(row.code, c.code) << c.why << ": " << row.problem;
    // A problem text and a nonzero code go together: a refused row must explain itself, and an
    // accepted one must carry no text.
    EXPECT_EQ(row.code == 0, row.problem.empty()) << c.why;
    // Both codes are tested because a row wrongly refused has no figures worth comparing; the
    // mismatch is already reported above.
    if (c.code == 0 && row.code == 0) {
      // ASSERT guards the index below. It leaves the whole test, so the remaining cases are not
      // run after a wrong count.
      ASSERT_EQ(row.figures.size(), 27u) << c.why;
      EXPECT_EQ(row.figures[2], c.figure) << c.why;
    }
  }
  // The table compares codes and figures alone, so the name and the key of a good row are checked
  // here.
  BatchRow named = ReadRow(Row(), 27);
  EXPECT_EQ(named.name, "set");
  EXPECT_EQ(named.key, 'i');
  EXPECT_EQ(ReadRow(Row(1, "o"), 27).key, 'o');
}

TEST(BatchTest, TheFieldCountAndTheName) {
  std::vector<std::string> fields = Row();
  // The rest of the row is valid, so the refusal can come from the name alone.
  fields[0] = "..";
  EXPECT_EQ(ReadRow(fields, 27).code, platform::kUsageError) << "a name that leaves the folder";
  fields = Row();
  // Leaves 26 figures; too few has its own code, different from the one for too many.
  fields.pop_back();
  EXPECT_EQ(ReadRow(fields, 27).code, platform::kReadPastEnd) << "a figure missing";
  fields = Row();
  fields.push_back("");
  fields.push_back(" ");
  EXPECT_EQ(ReadRow(fields, 27).code, 0) << "empty fields a spreadsheet pads with";
  // The two blank fields are still in place, so "28" stands behind them. Trailing fields are
  // forgiven only while they are blank: text after the padding makes the row too long.
  fields.push_back("28");
  EXPECT_EQ(ReadRow(fields, 27).code, platform::kUsageError) << "a figure too many";
}

// Names are held to the rules of both Unix and Windows on every system. Device names are matched
// in any case and with an extension, but not as a mere beginning, hence CONSOLE passes. Dots and
// blanks are refused at the end, not inside. The bytes C0 AF are an overlong UTF-8 form of the
// slash, and D0 alone is a lead byte without its continuation.
TEST(BatchTest, ANameMustBeAPlainFolderNameEverywhere) {
  const std::string too_long(256, 'a');  // outlives the table, which only views it
  const struct {
    const char* why;
    std::string_view name;
    bool ok;
  } cases[] = {
      {"Latin", "student-01", true},
      {"Russian, with blanks inside", "Иванов И. И", true},
      {"a dot inside", "v1.5", true},
      {"a device name inside a longer one", "CONSOLE", true},
      {"COM0 is no device", "COM0", true},
      {"empty", "", false},
      {"the folder itself", ".", false},
      {"the folder above", "..", false},
      {"hidden, and where the workers keep their folders", ".ekonomik-batch", false},
      {"a slash leads elsewhere", "a/b", false},
      {"a backslash leads elsewhere on Windows", "a\\b", false},
      {"a path up", "../x", false},
      {"a control character", "a\tb", false},
      {"DEL", "a\x7F", false},
      {"a line end", "a\nb", false},
      {"<", "a<b", false},
      {">", "a>b", false},
      {":", "c:x", false},
      {"a quote", "a\"b", false},
      {"|", "a|b", false},
      {"?", "a?", false},
      {"*", "*", false},
      {"a trailing dot", "name.", false},
      {"a trailing blank", "name ", false},
      {"CON", "CON", false},
      {"nul in lower case", "nul", false},
      {"a device with an extension", "aux.txt", false},
      {"COM1", "COM1", false},
      {"lpt9", "lpt9", false},
      {"the summary's name", "summary.csv", false},
      {"the summary's page, in another case", "Summary.HTML", false},
      {"not UTF-8", "\xC0\xAF", false},
      {"a cut UTF-8 sequence", "\xD0", false},
      {"longer than a name may be", too_long, false},
  };
  // NameProblem answers with an empty text for a good name, so emptiness is the verdict; the
  // wording is not fixed by this test.
  for (const auto& c : cases) EXPECT_EQ(NameProblem(c.name).empty(), c.ok) << c.why;
  // Together with the 256 letters in the table this pins the limit from both sides.
  EXPECT_TRUE(NameProblem(std::string(255, 'a')).empty()) << "the longest name";
}

// Upper and lower case do not differ by one fixed step in UTF-8: А (D0 90) becomes а (D0 B0), but
// Я (D0 AF) becomes я (D1 8F), and Ё (D0 81) becomes ё (D1 91). A fold that changed the second
// byte alone would miss the last two.
TEST(BatchTest, NamesThatShareAFolderWhereCaseIsIgnored) {
  const struct {
    const char* why;
    std::string_view a, b;
    bool same;
  } cases[] = {
      {"Latin", "Student", "student", true},
      {"Russian, from both rows of UTF-8 (А-П and Р-Я)", "ИВАНОВ", "иванов", true},
      {"Ё, which stands apart from the rest", "ЁЖИК", "ёжик", true},
      {"the last letter", "Яблоко", "яблоко", true},
      {"a Latin name and its Russian spelling", "ivanov", "иванов", false},
      {"two names", "a1", "a2", false},
  };
  // Two folded names are compared with each other, not with a literal, so folding to either case
  // would satisfy the test.
  for (const auto& c : cases) EXPECT_EQ(FoldedName(c.a) == FoldedName(c.b), c.same) << c.why;
}

TEST(BatchTest, TheSummaryQuotesEscapesAndEncodes) {
  EXPECT_EQ(CsvField("plain"), "plain");
  EXPECT_EQ(CsvField("a;b"), "\"a;b\"");
  EXPECT_EQ(CsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
  // A round trip: what CsvField quotes, SplitFields must give back, with the separator and the
  // quotes intact.
  EXPECT_EQ(SplitFields(CsvField("x;\"y\"") + ";z"), (std::vector<std::string>{"x;\"y\"", "z"}))
      << "read back as written";
  // The ampersand is the delicate one: replaced after the others, it would turn "&lt;" into
  // "&amp;lt;".
  EXPECT_EQ(HtmlEscaped("<a href=\"x\">&'"), "&lt;a href=&quot;x&quot;&gt;&amp;&#39;");
  EXPECT_EQ(UrlEncoded("a b#%?&"), "a%20b%23%25%3F%26");
  // Each byte is encoded, not each character: two Cyrillic letters give four escapes.
  EXPECT_EQ(UrlEncoded("Ия"), "%D0%98%D1%8F");
  EXPECT_EQ(UrlEncoded("v1.5_x-y~"), "v1.5_x-y~");
}

TEST(BatchTest, TheTemplateIsAHeadingAndARowTheBatchTakes) {
  const std::string text = BatchTemplate();
  // ASSERT, because the offsets below count on these three bytes, the UTF-8 byte order mark.
  ASSERT_TRUE(text.starts_with("\xEF\xBB\xBF"));
  const std::size_t end = text.find("\r\n");
  ASSERT_NE(end, std::string::npos);
  // Starts after the three bytes of the mark; left in, they would become part of the first
  // heading.
  const std::vector<std::string> heading = SplitFields(text.substr(3, end - 3));
  // Skips the heading's line end and drops the closing one: size - (end + 2) - 2 is size - end -
  // 4. With a one-letter heading and a one-letter row the size is 9 and end is 4, which gives
  // substr(6, 1), the row alone.
  const std::string example = text.substr(end + 2, text.size() - end - 4);
  ASSERT_TRUE(text.ends_with("\r\n"));
  const std::vector<std::string> fields = SplitFields(example);
  EXPECT_EQ(heading.size(), fields.size());
  // The name and the key are columns but not figures, hence the 2.
  const BatchRow row = ReadRow(fields, heading.size() - 2);
  EXPECT_EQ(row.code, 0) << row.problem;
  EXPECT_EQ(row.figures.size(), 27u);
}

}  // namespace
}  // namespace app
