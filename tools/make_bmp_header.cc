// Writes "hd.dat": the 62-byte header of a 680 x 300 picture at 1 bit per pixel, bottom row first,
// with ink black (palette entry 0) and background white (entry 1), 2835 pixels per metre (72 dpi).
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

void Put16(std::vector<unsigned char>& out, std::uint16_t v) {
  out.push_back(v & 0xFF);
  out.push_back(v >> 8);
}

void Put32(std::vector<unsigned char>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back((v >> (8 * i)) & 0xFF);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_bmp_header OUT\n");
    return 2;
  }
  constexpr std::uint32_t kWidth = 680, kHeight = 300, kRowBytes = 88, kPixelOffset = 62;
  constexpr std::uint32_t kPixelBytes = kRowBytes * kHeight;
  std::vector<unsigned char> h;
  h.push_back('B');
  h.push_back('M');
  Put32(h, kPixelOffset + kPixelBytes);  // file size 26,462
  Put16(h, 0);
  Put16(h, 0);
  Put32(h, kPixelOffset);
  Put32(h, 40);  // information header size
  Put32(h, kWidth);
  Put32(h, kHeight);  // positive: bottom row first
  Put16(h, 1);        // planes
  Put16(h, 1);        // bits per pixel
  Put32(h, 0);        // no compression
  Put32(h, kPixelBytes);
  Put32(h, 2835);
  Put32(h, 2835);
  Put32(h, 2);  // palette entries used
  Put32(h, 0);
  Put32(h, 0x00000000);  // entry 0, ink: black
  Put32(h, 0x00FFFFFF);  // entry 1, background: white

  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(h.data()), static_cast<std::streamsize>(h.size()));
  out.close();
  if (!out || h.size() != kPixelOffset) {
    std::fprintf(stderr, "make_bmp_header: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
