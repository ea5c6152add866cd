// Texts between the program's UTF-8 and the UTF-16 of the Windows API, for the Windows sources
// only: every name goes through the wide calls, so "Экономик" never passes through an ANSI code
// page.
#pragma once

#include <string>
#include <string_view>

#include "platform/text/codepage.h"

namespace platform {

inline std::wstring Utf8ToUtf16(std::string_view utf8) {
  std::wstring out;
  for (std::size_t pos = 0; pos < utf8.size();) {
    std::size_t length = 0;
    const char32_t cp = DecodeUtf8(utf8, pos, length);
    pos += length;
    if (cp >= 0x10000) {
      out.push_back(static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<wchar_t>(cp));
    }
  }
  return out;
}

inline std::string Utf16ToUtf8(const wchar_t* utf16) {
  std::string out;
  for (std::size_t i = 0; utf16[i] != 0; ++i) {
    char32_t cp = static_cast<char32_t>(utf16[i]) & 0xFFFF;
    if (cp >= 0xD800 && cp <= 0xDBFF && utf16[i + 1] != 0) {
      cp =
          0x10000 + ((cp - 0xD800) << 10) + ((static_cast<char32_t>(utf16[++i]) & 0xFFFF) - 0xDC00);
    }
    AppendUtf8(out, cp);
  }
  return out;
}

}  // namespace platform
