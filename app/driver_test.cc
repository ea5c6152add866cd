#include "app/driver.h"

#include <gtest/gtest.h>

#include "chart/canvas.h"
#include "chart/save_bitmap.h"
#include "html/export_html.h"
#include "platform/console/console.h"
#include "report/formula_report.h"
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

TEST(DriverTest, TheOutputSetNamesEveryFileOnceAndBare) {
  const std::vector<std::string_view> names = OutputNames();
  EXPECT_EQ(names.size(), 7u);
  EXPECT_EQ(names.front(), html::kPageName);
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_FALSE(names[i].empty());
    // Joined to the output folder: a folder in the name would be one more place to check.
    EXPECT_EQ(names[i].find('/'), std::string_view::npos);
    // With -o . the output folder is the working directory, where the report lives.
    EXPECT_NE(names[i], report::kReportName);
    // Two writers of one name would replace each other's file.
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(names[i], names[j]);
  }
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
