/*
 * Checks the rules a batch's variants file is read by, from the splitting of lines and fields up
 * to whole files, and how names and text come out in folders and in the summary. Most rules are
 * laid out as tables of cases whose why is printed when a case fails, so a new rule is usually a
 * new table row. Row builds the fields of one set for ReadRow, while SetLine and kHeading build
 * the text given to ReadVariantsText. These helpers fix a set at 27 figures, the same number the
 * tests pass to the readers, so both must change together. The tests share no state that changes
 * and may run in any order.
 */
#include "batch/rows.h"

#include <gtest/gtest.h>

#include <chrono>

#include "batch/batch.h"
#include "batch/case_folding_table.h"
#include "platform/process/error_stop.h"

namespace batch {
namespace {

TEST(BatchRowsTest, WithoutAFolderGivenABatchWritesIntoOneNamedAfterItsFile) {
  struct Case {
    const char* file;
    std::string_view folder;
  } cases[] = {
      {"sets.csv", "sets"},                      // the extension dropped
      {"/home/u/варианты.csv", "варианты"},      // the folder of the file is not the name's
      {"C:\\Users\\u\\group 7.txt", "group 7"},  // nor on Windows
      {"a.b.csv", "a.b"},                        // only the last extension
      {"noext", "noext"},
      {".hidden.csv", kFallbackFolder},  // a leading dot: no set's name
      {"CON.csv", kFallbackFolder},      // a Windows device
      {"x/", kFallbackFolder},           // no name at all
  };
  for (const Case& c : cases) EXPECT_EQ(DefaultFolderName(c.file), c.folder) << c.file;
}

// A line with n separators outside quotes gives n + 1 fields, so ";;" is three empty ones and ""
// is one. Quotes have a meaning only where they open a field; in ab"c the quote is an ordinary
// character.
TEST(BatchRowsTest, FieldsAsASpreadsheetWritesThem) {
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
  for (const auto& c : cases) EXPECT_EQ(SplitFields(c.line), c.want) << c.why;
}

// A row of the example's figures with one field replaced.
std::vector<std::string> Row(std::size_t index = 0, std::string field = "") {
  // Name and key take indexes 0 and 1, so the figures begin at index 2 and number k stands at
  // index k + 1: Row(4, ...) replaces the third figure, which is "3" otherwise. The result has 29
  // fields.
  std::vector<std::string> fields = {"set", "i"};
  for (int i = 0; i < 27; ++i) fields.push_back(std::to_string(i + 1));
  // Index 0 means that nothing is replaced, so the name cannot be changed this way; a test that
  // needs another name assigns fields[0] itself. The index must stay below 29.
  if (index > 0) fields[index] = std::move(field);
  return fields;
}

// Figures are expected as text, not as numbers: "1e-60" comes back unchanged although its value is
// too small to hold, and only a decimal comma is rewritten. The 65 digits are expected as
// kInvalidNumber and not as kRealOverflow, so the length of a figure counts before its size.
TEST(BatchRowsTest, ARowReadAsASetOrRefusedWithItsCode) {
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
    // Code and text must agree: a bad row has something to show and a good row has no problem text
    // left in it.
    EXPECT_EQ(row.code == 0, row.problem.empty()) << c.why;
    // The figures are looked at only when the row was both expected and found to be good; an
    // unexpected refusal has been reported above already.
    if (c.code == 0 && row.code == 0) {
      // An ASSERT, as it leaves the test before the next line could index a vector that is too
      // short.
      ASSERT_EQ(row.figures.size(), 27u) << c.why;
      // Index 2 here is index 4 of the fields, the one the table's cases replace, since name and
      // key are not among the figures.
      EXPECT_EQ(row.figures[2], c.figure) << c.why;
    }
  }
  BatchRow named = ReadRow(Row(), 27);
  EXPECT_EQ(named.name, "set");
  EXPECT_EQ(named.key, 'i');
  EXPECT_EQ(ReadRow(Row(1, "o"), 27).key, 'o');
}

TEST(BatchRowsTest, TheFieldCountAndTheName) {
  std::vector<std::string> fields = Row();
  fields[0] = "..";
  EXPECT_EQ(ReadRow(fields, 27).code, platform::kUsageError) << "a name that leaves the folder";
  fields = Row();
  // Leaves 28 of the 29 fields. A short row has a code of its own, kReadPastEnd, while one that is
  // too long gets kUsageError.
  fields.pop_back();
  EXPECT_EQ(ReadRow(fields, 27).code, platform::kReadPastEnd) << "a figure missing";
  fields = Row();
  fields.push_back("");
  fields.push_back(" ");
  EXPECT_EQ(ReadRow(fields, 27).code, 0) << "empty fields a spreadsheet pads with";
  // Comes after the two blank fields, so the surplus has to be looked through to its end: stopping
  // at the first empty field would lose this figure without a word.
  fields.push_back("28");
  EXPECT_EQ(ReadRow(fields, 27).code, platform::kUsageError) << "a figure too many";
}

TEST(BatchRowsTest, ANameMustBeAPlainFolderNameEverywhere) {
  const std::string too_long(256, 'a');  // outlives the table, which only views it
  const struct {
    const char* why;
    // Some literals are cut in two after a hex escape because such an escape takes every hex digit
    // that follows: "\x85b" would be read as one escape, b being a hex digit.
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
      {"C1's next-line control, shown by no font",
       "a\xC2\x85"
       "b",
       false},
      {"a surrogate half, which no Windows name holds", "a\xED\xA0\x80", false},
      {"an overlong slash, which a lax decoder takes for /",
       "a\xC0\xAF"
       "b",
       false},
      {"an overlong three-byte form", "\xE0\x80\xAF", false},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
      {"a character of four bytes", "\xF0\x9F\x93\x88", true},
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
  // Only the presence of a problem is compared, so the Russian wording may change without touching
  // the table.
  for (const auto& c : cases) EXPECT_EQ(NameProblem(c.name).empty(), c.ok) << c.why;
  // Together with too_long this pins the limit from both sides: 255 letters pass and 256 do not.
  EXPECT_TRUE(NameProblem(std::string(255, 'a')).empty()) << "the longest name";
}

// Cyrillic pairs do not lie at one fixed distance in UTF-8: И to и is D0 98 to D0 B8, but Я to я
// is D0 AF to D1 8F, where the lead byte changes too. Folding therefore has to work on characters,
// not on bytes.
TEST(BatchRowsTest, NamesThatShareAFolderWhereCaseIsIgnored) {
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
  // The two folded forms are compared with each other and not with a written result, so the test
  // does not fix which case is the folded one.
  for (const auto& c : cases) EXPECT_EQ(FoldedName(c.a) == FoldedName(c.b), c.same) << c.why;
}

// Reserved names are matched whole and without regard to case, since on a file system that ignores
// case "HD.DAT" and "hd.dat" are one file. Folding does not merge look-alikes, so the full-width s
// passes, and "Exit.txt.old" passes because only its beginning matches.
TEST(BatchRowsTest, TheProgramsOwnFilesInTheFolderAreNoNames) {
  const struct {
    const char* why;
    std::string_view name;
    bool ok;
  } cases[] = {
      {"the font a run reads from its working directory", "8x8.fnt", false},
      {"the pictures' header, in another case", "HD.DAT", false},
      {"the report of a run in the folder", "exit.TXT", false},
      {"the lock, whatever its case", ".Ekonomik.Lock", false},
      {"the workers' folder", ".EKONOMIK-BATCH", false},
      {"the summary", "summary.csv", false},
      {"the summary's page, in another case", "Summary.HTML", false},
      {"a full-width s is another letter", "ｓummary.csv", true},
      {"an output of a set lives in the set's folder", "index.html", true},
      {"the figures of a set too", "figures.txt", true},
      {"a picture", "spol.bmp", true},
      {"a longer name that begins as the report", "Exit.txt.old", true},
  };
  for (const auto& c : cases) EXPECT_EQ(NameProblem(c.name).empty(), c.ok) << c.why;
}

TEST(BatchRowsTest, CaseIsFoldedAsUnicodeFoldsIt) {
  const struct {
    const char* why;
    std::string_view a, b;
    bool same;
  } cases[] = {
      {"Ukrainian: Ї and ї beyond the Russian rows", "Київ", "КИЇВ", true},
      {"Ukrainian Є, Ґ and І", "ЄҐІ", "єґі", true},
      {"Belarusian Ў", "Ўсход", "ўсход", true},
      {"Greek, final sigma and sigma as one", "ΟΔΟΣ", "οδος", true},
      {"Greek with accents", "Ίσως", "ίσως", true},
      {"the Kelvin sign folds to k", "\u212Aelvin", "kelvin", true},
      {"capital sharp s folds to sharp s", "STRA\u1E9EE", "straße", true},
      {"Latin with a diacritic", "ÉCOLE", "école", true},
      {"a titlecase digraph folds as its lower case", "\u01C5", "\u01C6", true},
      {"Armenian", "ԱԲ", "աբ", true},
      {"four bytes: Deseret", "\U00010400", "\U00010428", true},
      {"dotless i is a letter of its own", "\u0131", "i", false},
      {"capital I with a dot folds to nothing simple", "\u0130", "i", false},
      {"a Latin name and its Russian spelling", "ivanov", "иванов", false},
      {"two names", "a1", "a2", false},
  };
  for (const auto& c : cases) EXPECT_EQ(FoldedName(c.a) == FoldedName(c.b), c.same) << c.why;
  // Here the exact result is checked: a broken byte is copied and not replaced, so two names that
  // differ only in such bytes do not fold to the same one.
  EXPECT_EQ(FoldedName("a\xFF"
                       "b"),
            "a\xFF"
            "b")
      << "a byte that is no text stays";
}

// A search by halves needs the entries sorted by from. The comparison is strict, so an entry given
// twice for one character fails as well as one out of place.
TEST(BatchRowsTest, TheFoldingTableIsInTheOrderItIsSearchedIn) {
  for (std::size_t i = 1; i < kCaseFoldings.size(); ++i)
    EXPECT_LT(kCaseFoldings[i - 1].from, kCaseFoldings[i].from) << "entry " << i;
}

// An end closes a line and does not open another, so "a\nb\n" is two lines and an empty text is
// none. CR directly before LF is one end with it, which makes "a\r\r\nb" a CR and a CR LF with an
// empty line between them.
TEST(BatchRowsTest, EveryWayALineEnds) {
  using Lines = std::vector<std::string_view>;
  const struct {
    const char* why;
    std::string_view text;
    Lines want;
  } cases[] = {
      {"nothing", "", {}},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"LF alone", "a\nb\n", {"a", "b"}},
      {"CR alone, as older Mac exports end lines", "a\rb\r", {"a", "b"}},
      {"the last line without an end", "a\r\nb", {"a", "b"}},
      {"an empty line between", "a\r\n\r\nb", {"a", "", "b"}},
      {"LF then CR are two ends", "a\n\rb", {"a", "", "b"}},
      {"CR then CR LF are two ends", "a\r\r\nb", {"a", "", "b"}},
      {"ends mixed", "a\rb\nc\r\nd", {"a", "b", "c", "d"}},
  };
  for (const auto& c : cases) EXPECT_EQ(TextLines(c.text), c.want) << c.why;
}

// A variants file's line: a set named name with the figures 1 to 27.
std::string SetLine(std::string_view name, std::string_view key = "i") {
  // Gives 29 fields without a line end; callers add the end they want to test.
  std::string line = std::string(name) + ";" + std::string(key);
  for (int i = 1; i <= 27; ++i) line += ";" + std::to_string(i);
  return line;
}

// Has the 29 fields of a full set: two names, 26 empty ones from the semicolons, and "ч27". With
// neither a figure nor a browser key in it, it is taken as the heading although its width is that
// of a set.
const std::string kHeading = "Имя;Браузер;" + std::string(26, ';') + "ч27";

// The first line is judged more strictly than the rest: a bad key there refuses the file, while
// the same key further down gives a bad row among the good ones. Otherwise a first set with a typo
// would be passed over as a heading and quietly not run.
TEST(BatchRowsTest, NoSetOfTheFileIsLost) {
  const std::string a = SetLine("a"), b = SetLine("b");
  const struct {
    const char* why;
    std::string text;
    int code;                        // 0: the file is run
    // Compared only for a refused file. When no row is found it is the line after the last one: a
    // heading with two empty rows below it is three lines, so 4 is expected, and an empty text
    // gives 1.
    std::size_t line;                // where the file is refused
    std::vector<std::size_t> lines;  // of the rows read, bad or not
  } cases[] = {
      {"a heading and two sets", kHeading + "\r\n" + a + "\r\n" + b + "\r\n", 0, 0, {2, 3}},
      {"a byte-order mark before the heading", "\xEF\xBB\xBF" + kHeading + "\n" + a, 0, 0, {2}},
      {"no heading: the first line is a set", a + "\r\n" + b + "\r\n", 0, 0, {1, 2}},
      {"no heading, a byte-order mark before the set", "\xEF\xBB\xBF" + a + "\n", 0, 0, {1}},
      {"lines ending in CR alone", kHeading + "\r" + a + "\r" + b + "\r", 0, 0, {2, 3}},
      {"lines ending in LF alone", kHeading + "\n" + a + "\n" + b, 0, 0, {2, 3}},
      {"the template's heading, with its figures' names",
       "Имя;Браузер (i или o);Сырье и материалы;\"Возвратные отходы, %, январь\"" +
           std::string(25, ';') + "\r\n" + a,
       0,
       0,
       {2}},
      {"an empty row and a bad row after the heading",
       kHeading + "\n;;;\n" + SetLine("c", "x") + "\n" + a,
       0,
       0,
       {3, 4}},
      {"an empty file", "", platform::kReadPastEnd, 1, {}},
      {"a byte-order mark alone", "\xEF\xBB\xBF", platform::kReadPastEnd, 1, {}},
      {"a heading alone", kHeading + "\r\n", platform::kReadPastEnd, 2, {}},
      {"a heading and empty rows", kHeading + "\r\n;;\r\n\r\n", platform::kReadPastEnd, 4, {}},
      {"a first line with a figure that is not one: a set with a typo, not a heading",
       "a;i;1;x" + std::string(25, ';') + "\n" + b,
       platform::kInvalidNumber,
       1,
       {}},
      {"a first line with a bad key and figures",
       SetLine("a", "x") + "\n" + b,
       platform::kUsageError,
       1,
       {}},
      {"a first line with a figure too few",
       SetLine("a").substr(0, SetLine("a").size() - 3),
       platform::kReadPastEnd,
       1,
       {}},
      {"a first line of numbered columns", "1;2;3\n" + a, platform::kReadPastEnd, 1, {}},
  };
  for (const auto& c : cases) {
    const VariantRows read = ReadVariantsText(c.text, 27);
    EXPECT_EQ(read.code, c.code) << c.why << ": " << read.problem;
    EXPECT_EQ(read.code == 0, read.problem.empty()) << c.why;
    if (c.code != 0) {
      EXPECT_EQ(read.line, c.line) << c.why;
      // Rows must be empty on a refusal, so a caller cannot start part of a file that was turned
      // down.
      EXPECT_TRUE(read.rows.empty()) << c.why << ": no set begun in a refused file";
      continue;
    }
    std::vector<std::size_t> lines;
    for (const BatchRow& row : read.rows) lines.push_back(row.line);
    EXPECT_EQ(lines, c.lines) << c.why;
  }
}

// The names are compared in their folded form, and the row further down is the bad one; the first
// keeps the name.
TEST(BatchRowsTest, ANameTakenAboveInAnyCaseIsABadRow) {
  const struct {
    const char* why;
    std::string first, second;
    int code;  // of the second row
  } cases[] = {
      {"the same name", "set", "set", platform::kUsageError},
      {"Latin in another case", "Student", "STUDENT", platform::kUsageError},
      {"Ukrainian in another case", "Київ", "КИЇВ", platform::kUsageError},
      {"Greek final sigma", "ΟΔΟΣ", "οδοσ", platform::kUsageError},
      {"two names", "a1", "a2", 0},
  };
  for (const auto& c : cases) {
    const VariantRows read =
        ReadVariantsText(kHeading + "\n" + SetLine(c.first) + "\n" + SetLine(c.second), 27);
    // Guards the indexing below: with fewer than two rows the test ends here.
    ASSERT_EQ(read.rows.size(), 2u) << c.why;
    EXPECT_EQ(read.rows[0].code, 0) << c.why;
    EXPECT_EQ(read.rows[1].code, c.code) << c.why;
    // Folding serves the comparison alone; the row shows the name as written, so that its owner
    // can find it in the file.
    EXPECT_EQ(read.rows[1].name, c.second) << c.why << ": the row keeps its own name";
  }
  // A bad row takes no name: a later row of that name is the set.
  const VariantRows read =
      ReadVariantsText(kHeading + "\n" + SetLine("x", "?") + "\n" + SetLine("X"), 27);
  ASSERT_EQ(read.rows.size(), 2u);
  // "x" has the key "?" and is refused, so "X" below it is free to use the name. Names have to be
  // entered as taken only after the row has proved good.
  EXPECT_EQ(read.rows[1].code, 0);
}

// The time to read a file of rows distinct names, in seconds.
double SecondsToRead(std::size_t rows) {
  std::string text = kHeading + "\r\n";
  // The names are all distinct, so none is found taken early and a check against every earlier
  // name would show its full cost.
  for (std::size_t i = 0; i < rows; ++i) text += SetLine("set-" + std::to_string(i)) + "\r\n";
  // Started after the text is built, so that only the reading is measured; the steady clock is not
  // moved by changes of the system's time.
  const auto start = std::chrono::steady_clock::now();
  const VariantRows read = ReadVariantsText(text, 27);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  // Makes sure the whole file was read: one refused early would look fast.
  EXPECT_EQ(read.rows.size(), rows);
  return took.count();
}

TEST(BatchRowsTest, RowsAreReadInTimeLinearInTheirNumber) {
  // Ten times the rows: ten times the time when it is linear, a hundred when every name is
  // compared with every other. The best of three runs, as the machine is shared.
  double small = 1e9, large = 1e9;
  // Other load can only add to a run's time, so the smallest of the three is nearest to the true
  // cost.
  for (int run = 0; run < 3; ++run) {
    small = std::min(small, SecondsToRead(4000));
    large = std::min(large, SecondsToRead(40000));
  }
  // The limit of 30 lies between the two growths: if 4000 rows take 0.02 s, linear reading of
  // 40000 takes about 0.2 s and passes below 0.6 s, while quadratic reading takes about 2 s and
  // fails.
  EXPECT_LT(large, 30 * small) << small << " s for 4000 rows, " << large << " s for 40000";
}

// A control character's picture is U+2400 plus its code, so ESC, 1B, is U+241B; DEL, 7F, lies
// outside that row and has U+2421. A cut but well begun sequence is replaced once, E2 82 giving
// one U+FFFD, while bytes that cannot belong together are replaced singly: ED A0 80 gives three.
TEST(BatchRowsTest, TheSummaryShowsTextAndNeverControls) {
  const struct {
    const char* why;
    // The NUL case states its length of 3, as a view made from the bare literal would end at the
    // NUL and hold only "a".
    std::string_view text, want;
  } cases[] = {
      {"plain text stays", "Иванов; ok", "Иванов; ok"},
      {"four bytes stay", "\xF0\x9F\x93\x88", "\xF0\x9F\x93\x88"},
      {"NUL becomes its picture", std::string_view("a\0b", 3), "a\u2400b"},
      {"ESC becomes its picture", "\x1B[31mred", "\u241B[31mred"},
      {"a tab and a line end", "a\tb\r\n", "a\u2409b\u240D\u240A"},
      {"DEL", "a\x7F", "a\u2421"},
      {"a C1 control",
       "a\xC2\x9B"
       "b",
       "a\uFFFDb"},
      {"a byte that is no UTF-8",
       "a\xFF"
       "b",
       "a\uFFFDb"},
      {"a cut sequence: one replacement", "a\xE2\x82", "a\uFFFD"},
      {"a surrogate half", "\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
      {"an overlong form", "\xC0\xAF", "\uFFFD\uFFFD"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShownText(c.text), c.want) << c.why;
}

// Only the first character decides, so "a=1" stays bare, while "+7" becomes text though it is a
// plain number. The apostrophe goes inside the outer quotes, and the text's own quotes are doubled
// as in any quoted cell, so the link formula's four become eight.
TEST(BatchRowsTest, ATextCellIsNeverAFormula) {
  const struct {
    const char* why;
    std::string_view text, want;
  } cases[] = {
      {"plain", "plain", "plain"},
      {"a ; inside is quoted", "a;b", "\"a;b\""},
      {"a quote is doubled", "say \"hi\"", "\"say \"\"hi\"\"\""},
      {"=", "=1+2", "\"'=1+2\""},
      {"+", "+7", "\"'+7\""},
      {"-", "-2+5", "\"'-2+5\""},
      {"@", "@SUM(1)", "\"'@SUM(1)\""},
      {"a tab first", "\tx", "\"'\tx\""},
      {"a CR first", "\rx", "\"'\rx\""},
      {"a link formula, its quotes doubled", "=HYPERLINK(\"http://x\";\"y\")",
       "\"'=HYPERLINK(\"\"http://x\"\";\"\"y\"\")\""},
      {"= later in the text is no formula", "a=1", "a=1"},
      {"an empty cell", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CsvField(c.text), c.want) << c.why;
}

}  // namespace
}  // namespace batch
