// The scrolling banner: a fixed text of 240 characters moving right to left along screen rows 1
// and 25, one character every second tick of the timer.
#pragma once

#include <cstdint>
#include <string_view>

namespace app {

extern const std::string_view BannerText;  // cp866, 240 characters, the last a space
extern std::uint8_t BannerPos;             // first character shown, 1-240; 0 before the first step
extern std::uint8_t BannerTick;            // ticks since the last step

// Sets BannerTick to 0 and attaches ScrollBanner to the tick, keeping the handler before it.
void InstallBanner();
// Attaches the kept handler again; from then on nothing draws on rows 1 and 25. Safe to call
// more than once.
void RemoveBanner();
// The tick handler: on every second tick, one step of the text on both rows.
void ScrollBanner();

}  // namespace app
