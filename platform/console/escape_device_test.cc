#include "platform/console/escape_device.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/text/codepage.h"

namespace platform {
namespace {

// The screen console on a pseudo-terminal of 80x25: keys are typed into its master side, the
// screen read from it.
class EscapeDeviceTest : public testing::Test {
 protected:
  void SetUp() override {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    ASSERT_EQ(tcgetattr(slave_, &before_), 0);
    device_ = std::make_unique<EscapeDevice>(slave_, slave_);
    console_ = std::make_unique<ScreenConsole>(*device_, slave_, true);
    ASSERT_TRUE(console_->Start());
    Drain();
  }
  void TearDown() override {
    console_.reset();
    device_.reset();
    close(master_);
    close(slave_);
  }
  void Type(std::string_view keys) {
    ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  // What the console sent to the terminal since the last call.
  std::string Drain() {
    std::string out;
    char buffer[4096];
    pollfd p{master_, POLLIN, 0};
    while (poll(&p, 1, 50) > 0) {
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
  }

  int master_ = -1, slave_ = -1;
  termios before_{};
  std::unique_ptr<EscapeDevice> device_;
  std::unique_ptr<ScreenConsole> console_;
};

TEST_F(EscapeDeviceTest, KeysAreWholeAndLeaveNothingBehind) {
  struct Case {
    const char* typed;
    int key;
  };
  const Case cases[] = {
      {"\x1b[A", kKeyWithoutCharacter},    // an arrow
      {"\x1b[15~", kKeyWithoutCharacter},  // F5
      {"\x1bOP", kKeyWithoutCharacter},    // F1
      {"i", 'i'},
      {"\xd1\x88", 0xE8},  // ш, the Cyrillic letter on the I key
      {"\r", '\r'},
      {"\x1b", 0x1B},  // a lone Escape, told from a sequence by the pause after it
      // Control strings, whole to their end, whether BEL or ST ends them: a title set, a
      // terminal's reply to a query, an application string.
      {"\x1b]0;pwned\a", kKeyWithoutCharacter},
      {"\x1b]11;rgb:0000/0000/0000\x1b\\", kKeyWithoutCharacter},
      {"\x1bP1$r0m\x1b\\", kKeyWithoutCharacter},
      {"\x1b_Gi=1;OK\x1b\\", kKeyWithoutCharacter},
      {"\x1b^private\x1b\\", kKeyWithoutCharacter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Type(c.typed);
    EXPECT_EQ(console_->ReadKey(), c.key);
  }
  Type("z");
  EXPECT_EQ(console_->ReadKey(), 'z');  // nothing was left over from the keys before
}

TEST_F(EscapeDeviceTest, LineEditing) {
  std::string line;
  Type(
      "\xd1\x88\x7f"
      "12\r");  // a Cyrillic letter, Backspace, a number
  ASSERT_TRUE(console_->ReadLine(line));
  EXPECT_EQ(line, "12");
  Type(
      "1\x1b[D"
      "5\r");  // an arrow inside a figure is no part of it
  ASSERT_TRUE(console_->ReadLine(line));
  EXPECT_EQ(line, "15");
  Drain();
  Type(std::string(130, '7') + "\r");
  ASSERT_TRUE(console_->ReadLine(line));
  EXPECT_EQ(line, std::string(127, '7'));
  // The three keys past the limit were refused where it shows: a bell each, no echo.
  const std::string sent = Drain();
  EXPECT_EQ(std::count(sent.begin(), sent.end(), '\a'), 3);
  Type("\xe4\xb8\xad\r");  // no cp866 code
  ASSERT_TRUE(console_->ReadLine(line));
  EXPECT_EQ(line, "?");
}

TEST_F(EscapeDeviceTest, BackspaceAcrossAWrap) {
  console_->SetWindow(2, 2, 5, 24);
  console_->ClearWindow();
  Drain();
  std::string line;
  Type(
      "abcde\x7f\x7f"
      "x\r");
  ASSERT_TRUE(console_->ReadLine(line));
  EXPECT_EQ(line, "abcx");
  // The "x" went back to row 2, column 5, where "d" stood.
  EXPECT_NE(Drain().find("\x1b[2;5Hx"), std::string::npos);
}

TEST_F(EscapeDeviceTest, BannerStepIsOneSmallWriteAndAnUnchangedStepNone) {
  const std::string_view text =
      "Скажи спасибо Зыну!!! Да кстати все это дело ищи в своих документах. Ес"_cp866;
  for (int i = 1; i <= 80; ++i) {
    const auto code =
        static_cast<std::uint8_t>(text[static_cast<std::size_t>(i - 1) % text.size()]);
    console_->PutCell(1, i, code, 0x09);
    console_->PutCell(25, i, code, 0x0E);
  }
  console_->FlushCells();
  const std::string sent = Drain();
  EXPECT_LE(sent.size(), 600u);
  EXPECT_EQ(sent.size(), device_->last_write_bytes());
  EXPECT_NE(sent.find("\x1b[0;94;40m"), std::string::npos);  // light blue on black
  EXPECT_NE(sent.find("\x1b[0;93;40m"), std::string::npos);  // yellow on black
  EXPECT_EQ(sent.substr(sent.size() - 6), "\x1b[1;1H");      // the cursor goes back
  console_->FlushCells();
  EXPECT_EQ(Drain(), "");
}

TEST_F(EscapeDeviceTest, EchoOfOneCharacterIsNoRepaint) {
  console_->SetWindow(2, 2, 79, 24);
  console_->ClearWindow();
  Drain();
  console_->Write("7");
  EXPECT_EQ(Drain(), "\x1b[2;2H7\x1b[2;3H");
  // A short run of unchanged cells is sent again rather than jumped over; a long one is jumped.
  console_->Write(" 8");
  EXPECT_EQ(Drain(), "\x1b[2;4H8\x1b[2;5H");
  console_->Write("9    0");  // a gap of four
  EXPECT_EQ(Drain(), "\x1b[2;5H9    0\x1b[2;11H");
  console_->Write("1     2");  // a gap of five
  EXPECT_EQ(Drain(), "\x1b[2;11H1\x1b[2;17H2\x1b[2;18H");
}

TEST_F(EscapeDeviceTest, AResizeRepaintsWhatFitsAndAllWhenItGrowsBack) {
  console_->SetWindow(2, 2, 79, 24);
  console_->ClearWindow();
  console_->Write("abc");
  console_->PutCell(25, 80, 'z', 0x0E);
  console_->FlushCells();
  Drain();
  winsize small{};
  small.ws_col = 60;
  small.ws_row = 20;
  ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &small), 0);
  console_->Resize();
  std::string sent = Drain();
  EXPECT_NE(sent.find("\x1b[2J"), std::string::npos);  // the terminal is cleared first
  EXPECT_NE(sent.find("abc"), std::string::npos);
  EXPECT_EQ(sent.find("\x1b[25;"), std::string::npos) << "a row past the terminal's bottom";
  EXPECT_EQ(sent.find("\x1b[1;61H"), std::string::npos) << "a column past its edge";
  console_->Write("d");  // output goes on meanwhile, shown where it fits
  EXPECT_NE(Drain().find("d"), std::string::npos);
  winsize full{};
  full.ws_col = 80;
  full.ws_row = 25;
  ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &full), 0);
  console_->Resize();
  sent = Drain();
  EXPECT_NE(sent.find("abcd"), std::string::npos);
  EXPECT_NE(sent.find("z"), std::string::npos) << "the cell at row 25, column 80";
}

TEST_F(EscapeDeviceTest, RestoreIsSafeTwiceAndPutsTheSettingsBack) {
  console_->Restore();
  console_->Restore();
  termios after{};
  ASSERT_EQ(tcgetattr(slave_, &after), 0);
  EXPECT_EQ(after.c_lflag, before_.c_lflag);
  EXPECT_EQ(after.c_iflag, before_.c_iflag);
  EXPECT_NE(Drain().find("\x1b[0m"), std::string::npos);
}

}  // namespace
}  // namespace platform
