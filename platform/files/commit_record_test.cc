/*
 * Checks which texts ParseRecord accepts and what it reads from them. The good records are built
 * with RecordHeader, RecordLine and RecordEnd, so the writing and reading sides must agree on the
 * format. The tests finish the shared two-line text, cut it at every length, or spoil it in one
 * way at a time. All of it works on strings in memory, so no output folder is needed.
 */
#include "platform/files/commit_record.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Entry("rp.bmp", "1") gets the temporary ".rp.bmp.4242.1.tmp", and BackupNameOf turns that into
// ".rp.bmp.4242.1.old".
RecordEntry Entry(const std::string& name, const std::string& number) {
  const std::string temp = "." + name + ".4242." + number + ".tmp";
  return {name, temp, BackupNameOf(temp)};
}

// Has no end line, so that each test can add the right count, a wrong one or something else.
const std::string kTwo =
    RecordHeader() + RecordLine(Entry("index.html", "0")) + RecordLine(Entry("rp.bmp", "1"));

TEST(CommitRecordTest, WrittenRecordReadsBackWholeWithItsNames) {
  CommitRecord record;
  ASSERT_TRUE(ParseRecord(kTwo + RecordEnd(2), record));
  EXPECT_TRUE(record.whole);
  ASSERT_EQ(record.entries.size(), 2u);
  EXPECT_EQ(record.entries[1].name, "rp.bmp");
  EXPECT_EQ(record.entries[1].temp_name, ".rp.bmp.4242.1.tmp");
  EXPECT_EQ(record.entries[1].backup_name, ".rp.bmp.4242.1.old");
}

TEST(CommitRecordTest, ACutAnywhereIsTornAndNamesOnlyItsWholeLines) {
  const std::string whole = kTwo + RecordEnd(2);
  // Length 0 is the empty text; the longest cut lacks only the last byte and must still count as
  // torn.
  for (std::size_t length = 0; length < whole.size(); ++length) {
    CommitRecord record;
    // A torn record is accepted: the result tells whether the text can be ours, and whole tells
    // whether it is complete.
    ASSERT_TRUE(ParseRecord(whole.substr(0, length), record)) << length;
    EXPECT_FALSE(record.whole) << length;
    // A name cut short, such as ".rp.bmp.4242.1.ol", would rebuild into a line that kTwo does not
    // hold.
    for (const RecordEntry& entry : record.entries)
      EXPECT_NE(kTwo.find(RecordLine(entry)), std::string::npos) << length;
  }
}

TEST(CommitRecordTest, WhatThisProgramNeverWritesIsRefused) {
  // Takes the three names separately, so a case can spoil one and keep the others right.
  auto line = [](std::string name, std::string temp, std::string backup) {
    return name + "\t" + temp + "\t" + backup + "\n";
  };
  // Right for index.html, so a case using it must be refused for its backup name or its missing
  // field.
  const std::string ok_temp = ".index.html.4242.0.tmp";
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"another header", "ekonomik commit log\n" + RecordEnd(0)},
      {"a folder in the final name",
       RecordHeader() +
           line("sub/index.html", ".sub/index.html.1.0.tmp", ".sub/index.html.1.0.old")},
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
  };
  for (const Case& c : cases) {
    // Only the refusal is checked, not what the record holds after it.
    CommitRecord record;
    EXPECT_FALSE(ParseRecord(c.text, record)) << c.what;
  }
}

}  // namespace
}  // namespace platform
