// Turns a PSF1 console font of 256 glyphs of 8x8 pixels into "8x8.fnt": the 2,048 bytes of glyph
// rows that follow the 4-byte PSF header, which already have the layout the charts read.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr unsigned char kPsf1Magic0 = 0x36;
constexpr unsigned char kPsf1Magic1 = 0x04;
constexpr unsigned char kPsf1Mode512 = 0x01;
constexpr std::size_t kHeaderSize = 4;
constexpr std::size_t kGlyphBytes = 256 * 8;

int Fail(const char* path, const char* why) {
  std::fprintf(stderr, "make_font: %s: %s\n", path, why);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_font FONT.psf OUT.fnt\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) return Fail(argv[1], "cannot open");
  std::vector<unsigned char> psf((std::istreambuf_iterator<char>(in)), {});
  if (psf.size() < kHeaderSize || psf[0] != kPsf1Magic0 || psf[1] != kPsf1Magic1)
    return Fail(argv[1], "not a PSF1 font (bad magic)");
  if (psf[2] & kPsf1Mode512) return Fail(argv[1], "has 512 glyphs, 256 expected");
  if (psf[3] != 8) return Fail(argv[1], "glyphs are not 8 pixels high");
  if (psf.size() < kHeaderSize + kGlyphBytes) return Fail(argv[1], "too short for 256 glyphs");

  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(psf.data() + kHeaderSize), kGlyphBytes);
  out.close();
  if (!out) return Fail(argv[2], "cannot write");
  return 0;
}
