#include "app/driver.h"

#include <gtest/gtest.h>

#include "chart/canvas.h"
#include "chart/save_bitmap.h"
#include "platform/console/console.h"
#include "tests/test_support.h"

namespace app {
namespace {

TEST(DriverTest, BrowserKeyChoosesThePageWidth) {
  struct Case {
    int key;
    int width;
  };
  const Case cases[] = {
      {'i', 95},
      {'I', 95},  // Internet Explorer
      {'o', 75},
      {'x', 75},   // another letter
      {0xE8, 75},  // ш, the Cyrillic letter on the I key
      {0x88, 75},  // И: upper-casing touches only a-z
      {'1', 75},
      {'\r', 75},
      {0x1B, 75},                           // a digit, Enter, Escape
      {platform::kKeyWithoutCharacter, 75}  // an arrow
  };
  for (const Case& c : cases) EXPECT_EQ(PageWidthForKey(c.key), c.width) << c.key;
}

TEST(DriverTest, ResourcesLongerThanNeededGiveTheirFirstBytes) {
  testing_support::ScratchFolder folder;
  std::string font(4096, '\x11');
  font[2047] = '\x22';
  testing_support::WriteWholeFile("8x8.fnt", font);
  testing_support::WriteWholeFile("hd.dat", std::string(62, 'B') + std::string(100, 'X'));
  LoadResources();
  EXPECT_EQ(chart::Font[0], 0x11);
  EXPECT_EQ(chart::Font[2047], 0x22);
  EXPECT_EQ(chart::BmpHeader[61], 'B');
}

}  // namespace
}  // namespace app
