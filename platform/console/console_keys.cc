#include "platform/console/console_keys.h"

#include <algorithm>

#include "platform/text/codepage.h"

namespace platform {
namespace {

bool IsModifier(int key) {
  using namespace virtual_key;
  return key == kShift || key == kControl || key == kMenu || key == kCapital ||
         key == kLeftWindows || key == kRightWindows || key == kNumLock || key == kScroll ||
         (key >= kLeftShift && key <= kRightMenu);
}

KeyPress PressOf(char16_t character, int key) {
  using namespace virtual_key;
  constexpr char16_t kCtrlZ = 0x1A;
  if (key == kReturn || character == u'\r' || character == u'\n') return {KeyPress::kEnter, '\r'};
  if (key == kBack || character == u'\b' || character == 0x7F) return {KeyPress::kBackspace, '\b'};
  if (key == kEscape || character == 0x1B) return {KeyPress::kEscape, 0x1B};
  if (key == kTab || character == u'\t') return {KeyPress::kTab, '\t'};
  // A Windows console has no end-of-file key but this one, as its own line input has it.
  if (character == kCtrlZ) return {KeyPress::kEnded, 0};
  if (character < 0x20) return {KeyPress::kOther, character};  // 0: an arrow, a function key
  // A character beyond the BMP comes as two halves: the first is dropped, the second stands for
  // the whole, which cp866 has no code for.
  if (character >= 0xD800 && character <= 0xDFFF) return {KeyPress::kCharacter, '?'};
  const int code = Cp866Code(character);
  return {KeyPress::kCharacter, code < 0 ? '?' : code};
}

}  // namespace

TranslatedKey TranslateConsoleKey(const ConsoleKeyEvent& event) {
  constexpr TranslatedKey kNone{{KeyPress::kOther, 0}, 0};
  // A character typed as Alt and its number on the keypad arrives as Alt is let go.
  const bool alt_numpad =
      !event.down && event.virtual_key == virtual_key::kMenu && event.character != 0;
  if (alt_numpad) return {PressOf(event.character, 0), 1};
  if (!event.down || IsModifier(event.virtual_key)) return kNone;
  if (event.character >= 0xD800 && event.character <= 0xDBFF) return kNone;
  return {PressOf(event.character, event.virtual_key), std::max(event.repeat, 1)};
}

}  // namespace platform
