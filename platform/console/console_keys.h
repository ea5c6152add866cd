// A key event of a Windows console (the fields of its KEY_EVENT_RECORD) turned into the key presses
// the line editor and the key read take, the same on every system so that it is tested everywhere.
// The Windows source only reads the events and hands them here.
#pragma once

#include "platform/console/input_reader.h"

namespace platform {

// The console's virtual-key codes the translation looks at.
namespace virtual_key {
inline constexpr int kBack = 0x08;
inline constexpr int kTab = 0x09;
inline constexpr int kReturn = 0x0D;
inline constexpr int kShift = 0x10;
inline constexpr int kControl = 0x11;
inline constexpr int kMenu = 0x12;  // Alt
inline constexpr int kCapital = 0x14;
inline constexpr int kEscape = 0x1B;
inline constexpr int kLeft = 0x25;
inline constexpr int kLeftWindows = 0x5B;
inline constexpr int kRightWindows = 0x5C;
inline constexpr int kF1 = 0x70;
inline constexpr int kNumLock = 0x90;
inline constexpr int kScroll = 0x91;
inline constexpr int kLeftShift = 0xA0;  // to kRightMenu, 0xA5: each side's Shift, Ctrl, Alt
inline constexpr int kRightMenu = 0xA5;
}  // namespace virtual_key

struct ConsoleKeyEvent {
  char16_t character;  // 0 for a key without one (an arrow; Escape under wine)
  int virtual_key;
  bool down;
  int repeat;  // how many presses the event stands for (a key held down)
};

// The press an event stands for and how many times; times 0 when it is none (a key let go, a
// modifier alone).
struct TranslatedKey {
  KeyPress press;
  int times;
};

TranslatedKey TranslateConsoleKey(const ConsoleKeyEvent& event);

}  // namespace platform
