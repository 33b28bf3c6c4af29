#pragma once
// Small display widgets: a separator line drawn from a layout (Dividor), one
// frame of a picture that reports clicks (PictureView), and a two-channel
// level meter drawn from the skin picture "@GF\VuMeter.Bmp" with a falling
// display and an over indicator (VuMeter).
#include <cstdint>

#include "gui/objects/Iactor.h"

namespace velto {

struct Picture;

class Dividor : public Iactor {
 public:
  Dividor();  // ConstructDividor
  std::int32_t HandleEvent() override;  // HandleDividorEvent: takes clicks on it

  FourCC orientation = 0;  // VER vertical, anything else horizontal
};
void SetupDividor(Dividor& dividor, FourCC orientation, std::int32_t length);

class PictureView : public Iactor {
 public:
  PictureView();
  std::int32_t Draw(FourCC code) override;  // DrawPictureView
  std::int32_t HandleEvent() override;      // HandlePictureViewEvent: PICT (code, y, x)

  const Picture* picture = nullptr;
  std::int32_t code = 0;
  std::uint8_t row = 0;
  std::uint8_t column = 0;
};
void SetPictureViewPicture(PictureView& view, const Picture* picture, std::int32_t code, std::int32_t row,
                           std::int32_t column);

class VuMeter : public PictureView {
 public:
  VuMeter();
  std::int32_t Draw(FourCC code) override;  // DrawVuMeter
  std::int32_t HandleEvent() override;      // HandleVuMeterEvent: a click clears the over flag, VUMR

  std::uint8_t over = 0;  // 255 after a level above 1, until a click
  std::uint8_t falling = 0;
  float level1 = 0;
  float level2 = 0;
};
void SetupVuMeter(VuMeter& meter, std::int32_t code);
// Levels 0 to 1; above 1 lights the over indicator. Drawn when anything
// changed; true then.
bool SetVuMeterLevels(VuMeter& meter, float level1, float level2);

}  // namespace velto
