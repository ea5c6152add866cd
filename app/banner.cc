/*
 * Draws a moving text from the timer tick: while installed, the tick handler advances a shared
 * position and repaints both rows from it, and removal hands the tick back to the handler kept at
 * installation.
 */
#include "app/banner.h"

#include <atomic>

#include "platform/console/console.h"
#include "platform/events/timer_tick.h"
#include "platform/text/codepage.h"

namespace app {

namespace {

constexpr std::string_view kBannerText =
    "Скажи спасибо Зыну!!! Да кстати все это дело ищи в своих документах. Если тебе понравилась "
    "эта прога можешь ее себе купить (дай Зыну бабок). Если надо будет еще где помочь, то я спец "
    "по девушкам :)!!! Не злоупотребляй добром делай все сам. "_cp866;
// BannerPos is compared with size() + 1, here 241, which must fit its 8 bits; the last space parts
// the text's end from its start.
static_assert(kBannerText.size() == 240 && kBannerText.back() == ' ');

}  // namespace

const std::string_view BannerText = kBannerText;

std::uint8_t BannerPos = 0;
std::uint8_t BannerTick = 0;

namespace {

constexpr std::uint8_t kTopAttribute = 0x09;     // light blue on black
constexpr std::uint8_t kBottomAttribute = 0x0E;  // yellow on black

platform::TickHandler kept_handler = nullptr;
std::atomic<bool> installed{false};

}  // namespace

void InstallBanner() {
  BannerTick = 0;
  kept_handler = platform::AttachTickHandler(ScrollBanner);
  installed = true;
}

void RemoveBanner() {
  // A stop before InstallBanner, or a second call, ends here, so kept_handler is attached once per
  // installation.
  if (!installed.exchange(false)) return;
  platform::AttachTickHandler(kept_handler);
}

void ScrollBanner() {
  if (++BannerTick != 2) return;
  BannerTick = 0;
  if (++BannerPos == BannerText.size() + 1) BannerPos = 1;
  // The 80 characters from BannerPos on, the text read as a ring.
  for (int i = 1; i <= platform::kScreenColumns; ++i) {
    // At BannerPos 200, column 41 takes index 239 and column 42 wraps to 0.
    const std::size_t at = (BannerPos - 1 + static_cast<std::size_t>(i - 1)) % BannerText.size();
    const auto code = static_cast<std::uint8_t>(BannerText[at]);
    platform::PutCell(1, i, code, kTopAttribute);
    platform::PutCell(platform::kScreenRows, i, code, kBottomAttribute);
  }
}

}  // namespace app
