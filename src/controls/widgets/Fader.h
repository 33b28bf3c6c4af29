#pragma once
// Fader: the slider of the program, a vertical or horizontal track with a
// thumb, a box above showing the value and an optional label below, all
// drawn from skin layouts. Values run from minimum to maximum - 1. It may be
// bound to an 8-, 16- or 32-bit variable, written on every change and
// followed when the variable changes elsewhere. It reports FADR to its
// parent: MOVE (code, value) after a change, MCLK (code, value) for a right
// click on the value box or the body.
// Knob: the rotary fader, a square face from the skin's knob pictures.
#include <cstdint>
#include <initializer_list>

#include "gui/objects/Iactor.h"
#include "gui/regions/Rect.h"

namespace velto {

inline constexpr FourCC kFaderVertical = MakeCode("VER");
inline constexpr FourCC kFaderHorizontal = MakeCode("HOR");
inline constexpr FourCC kFaderMove = MakeCode("MOVE");

class Fader;
using FaderTextCallback = void (*)(Fader& fader, std::int32_t value, char* text);

class Fader : public Iactor {
 public:
  Fader();  // ConstructFader
  std::int32_t Draw(FourCC code) override;  // DrawFader
  std::int32_t HandleEvent() override;      // HandleFaderEvent
  // SetFaderValue; the knob redraws its face instead of a track.
  virtual void SetValue(std::int32_t newValue, bool notify);

  bool IsVertical() const { return orientation == kFaderVertical; }

  const char* label = nullptr;  // not copied: must outlive the fader
  FourCC orientation = kFaderVertical;
  std::int32_t minimum = 0;
  std::int32_t value = 0;
  std::int32_t maximum = 1;  // one past the highest value
  std::int32_t code = 0;
  FaderTextCallback valueText = nullptr;
  void* variable = nullptr;
  std::uint8_t storage = 0;  // 'B' 8-bit, 'W' 16-bit, 'L' 32-bit
  Rect valueRect, bodyRect, labelRect;
  const std::int32_t* valueLayout = nullptr;
  const std::int32_t* thumbLayout = nullptr;
  const std::int32_t* bodyLayout = nullptr;
  const std::int32_t* labelLayout = nullptr;
  std::int32_t valueTextWidth = -1;
  std::uint8_t valueShown = 255;
};

void ResetFader(Fader& fader);
// Lays the fader out while it is closed; the value comes from the bound
// variable when there is one.
void OpenFader(Fader& fader, std::int32_t length, const char* label, FourCC orientation, std::int32_t minimum,
               std::int32_t value, std::int32_t maximum, std::int32_t code);
// Takes any value (the handler applies the limits); writes the bound variable.
void SetFaderValue(Fader& fader, std::int32_t value, bool notify);
void DrawFader(Fader& fader);
// The thumb's rectangle in the fader for its value.
Rect FaderThumbRect(const Fader& fader);
// The track length along the body.
std::int32_t FaderTrackLength(const Fader& fader);

// Places up to 64 widgets side by side at (top, left) over the width (raised
// to their summed width) with equal gaps; the width used.
std::int32_t SpreadIactors(std::int32_t top, std::int32_t left, std::int32_t width,
                           std::initializer_list<Iactor*> widgets);
std::int32_t SpreadFaderArray(std::int32_t top, std::int32_t left, std::int32_t width, std::int32_t count,
                              Fader* first);

// ---- shared by the knob
// The value text (callback or decimal) in at most 255 characters.
void FaderValueText(Fader& fader, std::int32_t value, char* text);
// Reads the bound variable by its storage; the value itself for another storage.
std::int32_t ReadBoundValue(const Fader& fader);
void WriteBoundValue(const Fader& fader);
// Value box and label box from the layouts for a fader width w (0.8 rule),
// stacked around a body of the given size; sets the shape.
void LayOutFaderBoxes(Fader& fader, std::int32_t w, std::int32_t bodyHeight, std::int32_t bodyWidth);
// The height of a box of the layout holding one line of the small font.
std::int32_t SmallTextBoxHeight(const std::int32_t* layout);
void DrawFaderValueBox(Fader& fader, std::int32_t state);
void DrawFaderLabelBox(Fader& fader, std::int32_t state);
// The keys '-' '+' and the arrows: true when taken.
bool StepFaderByKey(Fader& fader);
// value + step held to minimum .. maximum - 1.
std::int32_t LimitFaderValue(const Fader& fader, std::int64_t value);
// A number dialog on the value box; a changed value is set with notify.
void EditFaderValue(Fader& fader);
// Rounded to the nearest integer, halves away from zero.
std::int32_t RoundHalfAway(double x);
// A click in the rectangle (relative to the fader).
bool ClickIn(const Fader& fader, const Rect& rect);
// DRAW/RDRW of a bound fader: a changed variable becomes the value.
void FollowBoundVariable(Fader& fader);
// The state the layouts are drawn in: 1 while focused.
std::int32_t FaderState(const Fader& fader);

}  // namespace velto
