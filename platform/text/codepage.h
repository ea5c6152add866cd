// The Russian DOS code page cp866 against Unicode. Every text of the program is held as cp866
// bytes; UTF-8 appears only at the terminal's edge and in file names given to the OS.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Unicode code points of the cp866 codes 0x80 to 0xFF.
inline constexpr std::array<char32_t, 128> kCp866Upper = {
    // 0x80-0x9F: А-Я
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B,
    0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    // 0xA0-0xAF: а-п
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F,
    // 0xB0-0xDF: shades and box drawing
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // 0xE0-0xEF: р-я
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B,
    0x044C, 0x044D, 0x044E, 0x044F,
    // 0xF0-0xFF
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x2116, 0x00A4, 0x25A0, 0x00A0};

// The cp866 code of a code point, or -1 when cp866 has none.
constexpr int Cp866Code(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  for (std::size_t i = 0; i < kCp866Upper.size(); ++i)
    if (kCp866Upper[i] == cp) return static_cast<int>(0x80 + i);
  return -1;
}

constexpr char32_t Cp866CodePoint(unsigned char c) {
  return c < 0x80 ? char32_t{c} : kCp866Upper[c - 0x80];
}

// Decodes one UTF-8 sequence at text[pos]; sets length to the bytes it takes (at least 1).
// An ill-formed sequence (a stray byte, a lead without its continuation bytes, an overlong form
// such as C0 B0 for "0", a surrogate, a value past U+10FFFF) decodes as one U+FFFD, taking its
// lead and the continuation bytes that follow it, up to the length the lead announces.
constexpr char32_t DecodeUtf8(std::string_view text, std::size_t pos, std::size_t& length) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
  const unsigned char lead = byte(0);
  length = 1;
  if (lead < 0x80) return lead;
  std::size_t need = 0;
  char32_t cp = 0;
  char32_t smallest = 0;  // below it the form is overlong
  if ((lead & 0xE0) == 0xC0) {
    need = 1, cp = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    need = 2, cp = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    need = 3, cp = lead & 0x07, smallest = 0x10000;
  } else {
    return 0xFFFD;
  }
  for (std::size_t i = 1; i <= need; ++i) {
    if (pos + i >= text.size() || (byte(i) & 0xC0) != 0x80) {
      length = i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (byte(i) & 0x3F);
  }
  length = need + 1;
  if (cp < smallest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  return cp;
}

// The byte-order mark some programs put at the start of a UTF-8 file (the spreadsheets read it as
// the file's encoding).
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Number of bytes of a UTF-8 sequence judged by its first byte (1 for a stray byte).
constexpr std::size_t Utf8SequenceLength(unsigned char lead) {
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

// UTF-8 text to cp866; a character cp866 has no code for becomes "?".
std::string Utf8ToCp866(std::string_view utf8);
// cp866 text to UTF-8.
std::string Cp866ToUtf8(std::string_view cp866);
void AppendUtf8(std::string& out, char32_t cp);

// A string literal written in UTF-8 in the source, held as cp866 bytes: "Время"_cp866.
template <std::size_t N>
struct Utf8Literal {
  char bytes[N]{};
  constexpr Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
  }
};

template <std::size_t N>
struct Cp866Bytes {
  char bytes[N]{};
  std::size_t size = 0;
};

template <Utf8Literal L>
constexpr auto ToCp866Bytes() {
  constexpr std::size_t n = sizeof(L.bytes);
  Cp866Bytes<n> out;
  std::string_view text(L.bytes, n - 1);
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t length = 0;
    const int code = Cp866Code(DecodeUtf8(text, pos, length));
    if (code < 0) throw "character without a cp866 code";  // a compile error in constant evaluation
    out.bytes[out.size++] = static_cast<char>(code);
    pos += length;
  }
  return out;
}

template <Utf8Literal L>
struct Cp866Constant {
  static constexpr auto value = ToCp866Bytes<L>();
};

}  // namespace platform

template <platform::Utf8Literal L>
constexpr std::string_view operator""_cp866() {
  return {platform::Cp866Constant<L>::value.bytes, platform::Cp866Constant<L>::value.size};
}
