/*
 * Builds commit records as text from RecordHeader, RecordLine and RecordEnd and checks what
 * ParseRecord makes of them. Three outcomes are told apart: a whole record, a torn one that still
 * parses but has whole false, and a text refused with false. The parser accepts only final names
 * given to SetOwnNames, so the fixture sets them before each test. ContentSum, whose sums the end
 * line carries, is tested by itself on bytes cut and altered in several ways.
 */
#include "store/commit_record.h"

#include <gtest/gtest.h>

namespace store {
namespace {

// Derives the other names from the final one, so an entry made here is consistent: "rp.bmp" with
// "1" gives ".rp.bmp.4242.1.tmp" and the backup ".rp.bmp.4242.1.old".
RecordEntry Entry(const std::string& name, const std::string& number) {
  const std::string temp = "." + name + ".4242." + number + ".tmp";
  // The sum starts unset; a test that wants one assigns it afterwards.
  return {name, temp, BackupNameOf(temp), {}};
}

// The names these records are made of, given as the program gives its own.
class CommitRecordTest : public testing::Test {
 protected:
  // "pv.bmp" has to be listed although no accepted record here uses it: the line after the end
  // must be refused for its place, not for an unknown name.
  void SetUp() override { SetOwnNames({"index.html", "rp.bmp", "pv.bmp"}); }
};

// Has no end line, so by itself it is a torn record; each test appends the ending it needs.
const std::string kTwo =
    RecordHeader() + RecordLine(Entry("index.html", "0")) + RecordLine(Entry("rp.bmp", "1"));

TEST_F(CommitRecordTest, WrittenRecordReadsBackWholeWithItsNames) {
  CommitRecord record;
  ASSERT_TRUE(ParseRecord(kTwo + RecordEnd(2), record));
  EXPECT_TRUE(record.whole);
  // Fatal on a wrong count, because the lines below index into entries.
  ASSERT_EQ(record.entries.size(), 2u);
  EXPECT_EQ(record.entries[1].name, "rp.bmp");
  EXPECT_EQ(record.entries[1].temp_name, ".rp.bmp.4242.1.tmp");
  EXPECT_EQ(record.entries[1].backup_name, ".rp.bmp.4242.1.old");
}

// Records of versions that always kept the old files at their backups' names are read alike.
TEST_F(CommitRecordTest, AnEarlierVersionsRecordReadsBackWhole) {
  // The header is spelled out because RecordHeader now gives a different one, and both must be
  // accepted.
  const std::string earlier = "ekonomik commit record\n" + RecordLine(Entry("index.html", "0")) +
                              RecordEnd(std::vector<FileSum>{{5, 0x0123456789abcdef}});
  CommitRecord record;
  ASSERT_TRUE(ParseRecord(earlier, record));
  EXPECT_TRUE(record.whole);
  ASSERT_EQ(record.entries.size(), 1u);
  EXPECT_EQ(record.entries[0].sum, (FileSum{5, 0x0123456789abcdef}));
  EXPECT_NE(RecordHeader(), "ekonomik commit record\n")
      << "earlier versions must not take a record that may hold an old file at a temporary's name";
}

TEST_F(CommitRecordTest, TheEndLineGivesEachNewFilesSumInTheOrderOfTheLines) {
  std::vector<RecordEntry> entries = {Entry("index.html", "0"), Entry("rp.bmp", "1")};
  // The size is written in decimal and the sum as 16 lowercase hex digits, leading zero kept. The
  // second entry has size 0 and the top bit of its sum set, so an empty file and a full 64-bit
  // value are covered too.
  entries[0].sum = FileSum{38070, 0x0123456789abcdef};
  entries[1].sum = FileSum{0, 0xfedcba9876543210};
  EXPECT_EQ(RecordEnd(entries), "end 2 38070:0123456789abcdef 0:fedcba9876543210\n");
  CommitRecord record;
  // The lines in kTwo were made from entries without sums, so the sums read back can only come
  // from the end line.
  ASSERT_TRUE(ParseRecord(kTwo + RecordEnd(entries), record));
  EXPECT_TRUE(record.whole);
  ASSERT_EQ(record.entries.size(), 2u);
  EXPECT_EQ(record.entries[0].sum, entries[0].sum);
  EXPECT_EQ(record.entries[1].sum, entries[1].sum);
  // An earlier version's end line: whole, with no sums to check.
  ASSERT_TRUE(ParseRecord(kTwo + RecordEnd(2), record));
  EXPECT_TRUE(record.whole);
  // The same record object held sums from the parse before, so this also shows that a new parse
  // leaves none of them behind.
  EXPECT_FALSE(record.entries[0].sum.has_value());
}

TEST_F(CommitRecordTest, AFilesSumIsTheSameHoweverItsBytesAreCutAndTellsAnyChange) {
  std::string bytes;
  // Steps of 7 alone would repeat after 256 bytes; i / 13 breaks that up. Byte 0 is 0, while byte
  // 256 is 1792 + 19, which is 19 once cut to eight bits.
  for (int i = 0; i < 1000; ++i) bytes += static_cast<char>(i * 7 + i / 13);
  ContentSum whole;
  whole.Add(bytes);
  const FileSum sum = whole.Sum();
  EXPECT_EQ(sum.size, bytes.size());
  // Send adds an output's bytes in whatever pieces the buffer lets go, so the cuts must not show
  // in the sum. Most sizes leave a short last piece: 999 leaves one byte, 32 leaves eight.
  for (std::size_t piece : {1u, 3u, 8u, 31u, 32u, 33u, 64u, 999u}) {
    ContentSum pieces;
    for (std::size_t at = 0; at < bytes.size(); at += piece) pieces.Add(bytes.substr(at, piece));
    EXPECT_EQ(pieces.Sum(), sum) << "pieces of " << piece;
  }
  // Four of the six keep the size at 1000 bytes, so there only the sum of the content can tell the
  // change.
  const struct {
    const char* what;
    std::string bytes;
  } others[] = {
      {"one bit changed", std::string(bytes).replace(500, 1, 1, bytes[500] ^ 1)},
      {"the last byte changed", bytes.substr(0, 999) + "x"},
      {"cut short", bytes.substr(0, 999)},
      {"a zero more at the end", bytes + std::string(1, '\0')},
      {"zeros of the same size", std::string(bytes.size(), '\0')},
      {"two words swapped", bytes.substr(8, 8) + bytes.substr(0, 8) + bytes.substr(16)},
  };
  for (const auto& other : others) {
    ContentSum changed;
    changed.Add(other.bytes);
    EXPECT_NE(changed.Sum(), sum) << other.what;
  }
  ContentSum none, zeros;
  zeros.Add(std::string(32, '\0'));
  EXPECT_NE(none.Sum(), zeros.Sum());
}

TEST_F(CommitRecordTest, ACutAnywhereIsTornAndNamesOnlyItsWholeLines) {
  const std::string whole = kTwo + RecordEnd(2);
  // Stops one short of the full length, so a record lacking just its last newline counts as torn,
  // and so does an empty text at length 0.
  for (std::size_t length = 0; length < whole.size(); ++length) {
    CommitRecord record;
    // A torn record must parse: recovery undoes a torn one, but stops with an error on a refused
    // one.
    ASSERT_TRUE(ParseRecord(whole.substr(0, length), record)) << length;
    EXPECT_FALSE(record.whole) << length;
    // Writing each entry out again and finding it in kTwo proves that no name was taken from a
    // half line, such as a backup ending in ".ol".
    for (const RecordEntry& entry : record.entries)
      EXPECT_NE(kTwo.find(RecordLine(entry)), std::string::npos) << length;
  }
}

TEST_F(CommitRecordTest, WhatThisProgramNeverWritesIsRefused) {
  // Joins raw fields unchecked, so that a temporary or backup can disagree with its final name,
  // which Entry cannot produce.
  auto line = [](std::string name, std::string temp, std::string backup) {
    return name + "\t" + temp + "\t" + backup + "\n";
  };
  // Well formed, so the cases using it fail only for their backup or their missing field.
  const std::string ok_temp = ".index.html.4242.0.tmp";
  // The cases with a bad name have no end line. That alone would only make them torn and still
  // parse, so the refusal must come from the line itself.
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"another header", "ekonomik commit log\n" + RecordEnd(0)},
      {"a later version's header", "ekonomik commit record 3\n" + RecordEnd(0)},
      {"a folder in the final name",
       RecordHeader() +
           line("sub/index.html", ".sub/index.html.1.0.tmp", ".sub/index.html.1.0.old")},
      {"a file of the user's, not an output of the program",
       RecordHeader() + line("thesis.docx", ".thesis.docx.1.0.tmp", ".thesis.docx.1.0.old")},
      {"an absolute final name",
       RecordHeader() + line("/etc/passwd", "./etc/passwd.1.0.tmp", "./etc/passwd.1.0.old")},
      {"a hidden final name, the record's own say",
       RecordHeader() +
           line(".ekonomik-commit", "..ekonomik-commit.1.0.tmp", "..ekonomik-commit.1.0.old")},
      {"a temporary of another file",
       RecordHeader() + line("index.html", ".notes.txt.1.0.tmp", ".notes.txt.1.0.old")},
      {"a temporary without its numbers",
       RecordHeader() + line("index.html", ".index.html.tmp", ".index.html.old")},
      {"a temporary that is not one",
       RecordHeader() + line("index.html", ".index.html.1.0.doc", ".index.html.1.0.old")},
      {"a backup not beside its temporary",
       RecordHeader() + line("index.html", ok_temp, "notes.txt")},
      {"a drive or a stream in the name",
       RecordHeader() + line("c:index.html", ".c:index.html.1.0.tmp", ".c:index.html.1.0.old")},
      {"two fields", RecordHeader() + "index.html\t" + ok_temp + "\n"},
      {"one name listed twice", kTwo + RecordLine(Entry("index.html", "2"))},
      {"a count the lines do not make", kTwo + RecordEnd(3)},
      {"a line after the end", kTwo + RecordEnd(2) + RecordLine(Entry("pv.bmp", "3"))},
      {"a cut line after the end", kTwo + RecordEnd(2) + "pv"},
      {"an empty line", kTwo + "\n" + RecordEnd(2)},
      {"a sum too few", kTwo + "end 2 5:0123456789abcdef\n"},
      {"a sum too many", kTwo + "end 2 5:0123456789abcdef 5:0123456789abcdef 5:0123456789abcdef\n"},
      {"a sum with a digit missing", kTwo + "end 2 5:0123456789abcde 5:0123456789abcdef\n"},
      {"a sum in capitals", kTwo + "end 2 5:0123456789ABCDEF 5:0123456789abcdef\n"},
      {"a size that is no number", kTwo + "end 2 x:0123456789abcdef 5:0123456789abcdef\n"},
      {"two blanks", kTwo + "end 2  5:0123456789abcdef 5:0123456789abcdef\n"},
      {"a blank at the end", kTwo + "end 2 5:0123456789abcdef 5:0123456789abcdef \n"},
      {"a count that runs on", kTwo + "end 23\n"},
  };
  for (const Case& c : cases) {
    CommitRecord record;
    // Not fatal, so one accepted text does not hide the cases after it.
    EXPECT_FALSE(ParseRecord(c.text, record)) << c.what;
  }
}

}  // namespace
}  // namespace store
