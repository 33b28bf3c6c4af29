#pragma once
// The splash that covers the screen while the modules start: a background
// picture tiled over the screen, a foreground picture centred on it and the
// version text, all from the program folder's "Skins" folder so that every
// skin shares one splash; a black screen with a framed version box when the
// pictures are missing.
#include <cstdint>

#include "gui/regions/Rect.h"

namespace velto {

// What "Splash.Set" says, with the defaults of the keys it leaves out.
struct SplashSettings {
  std::int32_t type = 1;  // 1 to 4: how the foreground picture's bands are used
  std::int16_t versionY = 0;
  std::int16_t versionX = 0;
  std::int16_t versionHeight = 0;  // 0 the default box, negative no version text
  std::int16_t versionWidth = 0;
  std::uint32_t textColour = 0;  // the standard red when absent
};
SplashSettings ReadSplashSettings();

// How a foreground picture of that height and width is drawn on a screen:
// the band to show, the mask band's offset from it (0 without mask), and
// where it goes. Height 0 for a type that draws nothing.
struct SplashPlacement {
  std::int32_t sourceY = 0;
  std::int32_t height = 0;
  std::int32_t maskOffset = 0;
  std::int32_t top = 0;
  std::int32_t left = 0;
};
SplashPlacement PlaceSplash(std::int32_t type, std::int32_t pictureHeight, std::int32_t pictureWidth,
                            std::int32_t screenHeight, std::int32_t screenWidth);
// The version text's box on the screen for the drawn picture.
Rect SplashVersionBox(const SplashSettings& settings, const SplashPlacement& placed, std::int32_t pictureWidth,
                      std::int32_t smallFontHeight);

void ShowSplash();
bool SplashIsOpen();
void CloseSplash();
// True when the last splash had to fall back to the black screen.
bool SplashFellBack();

}  // namespace velto
