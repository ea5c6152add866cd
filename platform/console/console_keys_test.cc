#include "platform/console/console_keys.h"

#include <gtest/gtest.h>

#include "platform/console/console.h"

namespace platform {
namespace {

namespace vk = virtual_key;

constexpr ConsoleKeyEvent Down(char16_t character, int key, int repeat = 1) {
  return {character, key, true, repeat};
}
constexpr ConsoleKeyEvent Up(char16_t character, int key) { return {character, key, false, 1}; }

TEST(ConsoleKeysTest, EventsBecomeTheKeyPressesOfATerminal) {
  constexpr int kKeyA = 'A', kKeyF = 'F', kKeyZ = 'Z', kKeyH = 'H', kKeyM = 'M', kKey3 = '3';
  struct Case {
    const char* what;
    ConsoleKeyEvent event;
    KeyPress::Kind kind;
    int code;
    int times;
  } cases[] = {
      {"a digit", Down(u'3', kKey3), KeyPress::kCharacter, '3', 1},
      // A Russian layout's letter on the key of F: its cp866 code, whatever the code page.
      {"cyrillic а", Down(u'а', kKeyF), KeyPress::kCharacter, 0xA0, 1},
      {"cyrillic Ё", Down(u'Ё', 0xC0), KeyPress::kCharacter, 0xF0, 1},
      {"a letter cp866 lacks", Down(u'€', 'E'), KeyPress::kCharacter, '?', 1},
      {"backspace", Down(u'\b', vk::kBack), KeyPress::kBackspace, '\b', 1},
      {"ctrl-backspace", Down(0x7F, vk::kBack), KeyPress::kBackspace, '\b', 1},
      {"ctrl-h, as a terminal takes it", Down(0x08, kKeyH), KeyPress::kBackspace, '\b', 1},
      {"enter", Down(u'\r', vk::kReturn), KeyPress::kEnter, '\r', 1},
      {"ctrl-enter", Down(u'\n', vk::kReturn), KeyPress::kEnter, '\r', 1},
      {"ctrl-m", Down(u'\r', kKeyM), KeyPress::kEnter, '\r', 1},
      {"escape with its character (Windows)", Down(0x1B, vk::kEscape), KeyPress::kEscape, 0x1B, 1},
      {"escape without one (wine)", Down(0, vk::kEscape), KeyPress::kEscape, 0x1B, 1},
      {"tab", Down(u'\t', vk::kTab), KeyPress::kTab, '\t', 1},
      // Keys without a character are keys all the same: the browser question takes them.
      {"an arrow", Down(0, vk::kLeft), KeyPress::kOther, 0, 1},
      {"F1", Down(0, vk::kF1), KeyPress::kOther, 0, 1},
      {"a control character", Down(0x01, kKeyA), KeyPress::kOther, 0x01, 1},
      // The console's own end-of-input key.
      {"ctrl-z", Down(0x1A, kKeyZ), KeyPress::kEnded, 0, 1},
      // A key held down comes as one event with a count.
      {"a held digit", Down(u'9', '9', 4), KeyPress::kCharacter, '9', 4},
      {"a held backspace", Down(u'\b', vk::kBack, 3), KeyPress::kBackspace, '\b', 3},
      {"a count of 0 is one press", Down(u'1', '1', 0), KeyPress::kCharacter, '1', 1},
      // Let go, a modifier alone, half a character: nothing yet.
      {"a key let go", Up(u'3', kKey3), KeyPress::kOther, 0, 0},
      {"escape let go", Up(0, vk::kEscape), KeyPress::kOther, 0, 0},
      {"shift", Down(0, vk::kShift), KeyPress::kOther, 0, 0},
      {"right ctrl", Down(0, 0xA3), KeyPress::kOther, 0, 0},
      {"caps lock", Down(0, vk::kCapital), KeyPress::kOther, 0, 0},
      {"the windows key", Down(0, vk::kLeftWindows), KeyPress::kOther, 0, 0},
      {"alt let go alone", Up(0, vk::kMenu), KeyPress::kOther, 0, 0},
      {"a high surrogate", Down(0xD83D, 0xE7), KeyPress::kOther, 0, 0},
      {"its low surrogate", Down(0xDE00, 0xE7), KeyPress::kCharacter, '?', 1},
      // Alt and a number on the keypad: the character comes as Alt is let go.
      {"alt+numpad 0224", Up(u'а', vk::kMenu), KeyPress::kCharacter, 0xA0, 1},
  };
  for (const auto& c : cases) {
    const TranslatedKey key = TranslateConsoleKey(c.event);
    EXPECT_EQ(key.times, c.times) << c.what;
    if (key.times == 0) continue;
    EXPECT_EQ(key.press.kind, c.kind) << c.what;
    EXPECT_EQ(key.press.code, c.code) << c.what;
  }
}

// What the dialogue makes of them: the answers of the browser question.
TEST(ConsoleKeysTest, TheBrowserQuestionsAnswers) {
  EXPECT_EQ(KeyAnswer(TranslateConsoleKey(Down(u'i', 'I')).press), 'i');
  EXPECT_EQ(KeyAnswer(TranslateConsoleKey(Down(u'ш', 'I')).press), 0xE8);
  EXPECT_EQ(KeyAnswer(TranslateConsoleKey(Down(0, vk::kEscape)).press), 0x1B);
  EXPECT_EQ(KeyAnswer(TranslateConsoleKey(Down(0, vk::kLeft)).press), kKeyWithoutCharacter);
  EXPECT_EQ(KeyAnswer(TranslateConsoleKey(Down(0x1A, 'Z')).press), kInputEnded);
}

}  // namespace
}  // namespace platform
