#include "chart/save_bitmap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "chart/canvas.h"
#include "store/files.h"
#include "tests/test_support.h"

namespace chart {
namespace {

using testing_support::ReadWholeFile;

class SaveBitmapTest : public testing::Test {
 protected:
  void SetUp() override {
    for (std::size_t i = 0; i < BmpHeader.size(); ++i) BmpHeader[i] = static_cast<std::uint8_t>(i);
    ClearCanvas();
  }
  // The picture as the run leaves it: saved, then put in place with the rest of the set.
  static void Save(const char* name) {
    SaveBitmap(name);
    store::CommitOutputs();
  }
  testing_support::ScratchFolder folder_;
};

TEST_F(SaveBitmapTest, ClearedCanvasIsHeaderThenBackgroundRows) {
  Save("c.bmp");
  std::string expected(BmpHeader.begin(), BmpHeader.end());
  for (int r = 0; r < 300; ++r) expected += std::string(85, '\xFF') + std::string(3, '\0');
  EXPECT_EQ(ReadWholeFile("c.bmp"), expected);
}

TEST_F(SaveBitmapTest, CornerPixelsLandInTheirBits) {
  PutPixel(0, 0);
  PutPixel(679, 299);
  Save("c.bmp");
  const std::string file = ReadWholeFile("c.bmp");
  ASSERT_EQ(file.size(), 26462u);
  EXPECT_EQ(static_cast<unsigned char>(file[62]), 0x7F);
  EXPECT_EQ(static_cast<unsigned char>(file[26458]), 0xFE);
  EXPECT_EQ(static_cast<unsigned char>(file[63]), 0xFF);
}

// Every byte of the canvas lands in its row and column, the rows bottom first, each ended by three
// zero bytes: a canvas of bytes from a pattern, each telling its place apart from its neighbours',
// in the blocks and in the last rows and columns they leave.
TEST_F(SaveBitmapTest, EveryCanvasByteLandsInItsRowAndColumn) {
  for (int r = 0; r < kCanvasHeight; ++r)
    for (int c = 0; c < kByteColumns; ++c)
      Canvas[CanvasIndex(c, r)] = static_cast<std::uint8_t>(CanvasIndex(c, r) * 2654435761u >> 13);
  Save("c.bmp");
  const std::string file = ReadWholeFile("c.bmp");
  ASSERT_EQ(file.size(), 26462u);
  for (int r = 0; r < kCanvasHeight; ++r) {
    const std::string_view row =
        std::string_view(file).substr(62 + 88 * static_cast<std::size_t>(r), 88);
    for (int c = 0; c < kByteColumns; ++c)
      ASSERT_EQ(static_cast<std::uint8_t>(row[static_cast<std::size_t>(c)]),
                Canvas[CanvasIndex(c, r)])
          << "row " << r << ", column " << c;
    EXPECT_EQ(row.substr(85), std::string(3, '\0')) << "row " << r;
  }
}

// The picture as the canvas's bytes give it, row by row.
std::string PictureOfCanvas() {
  std::string picture(BmpHeader.begin(), BmpHeader.end());
  for (int r = 0; r < kCanvasHeight; ++r) {
    for (int c = 0; c < kByteColumns; ++c) picture += static_cast<char>(Canvas[CanvasIndex(c, r)]);
    picture += std::string(3, '\0');
  }
  return picture;
}

// A byte of ink alone on a background, in the first, the last and inner rows and byte-columns;
// and a canvas with ink scattered thinly, as on a chart.
TEST_F(SaveBitmapTest, InkOnABackgroundLandsInItsPlace) {
  for (const int c : {0, 1, 7, 8, 83, 84}) {
    for (const int r : {0, 7, 8, 31, 32, 63, 64, 255, 256, 287, 288, 295, 296, 299}) {
      ClearCanvas();
      Canvas[CanvasIndex(c, r)] = 0x5A;
      Save("c.bmp");
      ASSERT_EQ(ReadWholeFile("c.bmp"), PictureOfCanvas()) << "column " << c << ", row " << r;
    }
  }
  ClearCanvas();
  constexpr std::size_t kPixelBytes = kByteColumns * kCanvasHeight;
  for (std::size_t i = 0; i < kPixelBytes; i += 1 + i * 2654435761u % 97)
    Canvas[CanvasIndex(static_cast<int>(i % kByteColumns), static_cast<int>(i / kByteColumns))] =
        static_cast<std::uint8_t>(i);
  Save("c.bmp");
  EXPECT_EQ(ReadWholeFile("c.bmp"), PictureOfCanvas());
}

TEST_F(SaveBitmapTest, ReplacesAnExistingFile) {
  testing_support::WriteWholeFile("c.bmp", std::string(40000, 'x'));
  Save("c.bmp");
  EXPECT_EQ(ReadWholeFile("c.bmp").size(), 26462u);
  testing_support::WriteWholeFile("c.bmp", "x");
  Save("c.bmp");
  EXPECT_EQ(ReadWholeFile("c.bmp").size(), 26462u);
}

TEST_F(SaveBitmapTest, FailuresStop) {
  EXPECT_EXIT(SaveBitmap("missing/c.bmp"), testing::ExitedWithCode(3), "Runtime error 3");
  std::filesystem::create_directory("c.bmp");
  EXPECT_EXIT(SaveBitmap("c.bmp"), testing::ExitedWithCode(5),
              "Runtime error 5 at create \"c.bmp\" \\(not a regular file\\)");
}

}  // namespace
}  // namespace chart
