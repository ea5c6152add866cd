#include "platform/console/line_editor.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

constexpr KeyPress Char(int code) { return {KeyPress::kCharacter, code}; }
constexpr KeyPress Key(KeyPress::Kind kind) { return {kind, 0}; }

struct Case {
  const char* why;
  std::string before;
  KeyPress key;
  LineEdit edit;
  std::string after;
};

TEST(LineEditorTest, OneKeyPress) {
  const std::string full(kLongestTypedLine, '9');
  const Case cases[] = {
      // A character is added and shown.
      {"digit", "3", Char('6'), {LineEdit::kEcho, '6'}, "36"},
      // A cp866 letter is one byte like any other.
      {"cyrillic", "", Char(0xA0), {LineEdit::kEcho, '\xA0'}, "\xA0"},
      // A tab is kept (it makes the figure a typo) but echoed as a blank.
      {"tab", "1", {KeyPress::kTab, '\t'}, {LineEdit::kEcho, ' '}, "1\t"},
      // Backspace takes the last character off and rubs it out on the screen.
      {"backspace", "12", Key(KeyPress::kBackspace), {LineEdit::kRubOut}, "1"},
      // Backspace on an empty line does nothing: the prompt is not rubbed out.
      {"backspace at start", "", Key(KeyPress::kBackspace), {}, ""},
      // The 127th character is taken; the 128th rings the bell and is not added.
      {"last room", full.substr(1), Char('9'), {LineEdit::kEcho, '9'}, full},
      {"full", full, Char('9'), {LineEdit::kBell}, full},
      // A tab counts against the limit too.
      {"full tab", full, {KeyPress::kTab, '\t'}, {LineEdit::kBell}, full},
      // Backspace still works on a full line.
      {"full backspace", full, Key(KeyPress::kBackspace), {LineEdit::kRubOut}, full.substr(1)},
      // Enter completes the line as it is; the end of input ends it.
      {"enter", "7", Key(KeyPress::kEnter), {LineEdit::kDone}, "7"},
      {"ended", "7", Key(KeyPress::kEnded), {LineEdit::kEnded}, "7"},
      // Keys without a character leave the line alone.
      {"escape", "7", Key(KeyPress::kEscape), {}, "7"},
      {"arrow", "7", Key(KeyPress::kOther), {}, "7"},
  };
  for (const Case& c : cases) {
    std::string line = c.before;
    EXPECT_EQ(EditLine(line, c.key), c.edit) << c.why;
    EXPECT_EQ(line, c.after) << c.why;
  }
}

}  // namespace
}  // namespace platform
