#pragma once
// One lesson played (or edited) in the lesson frame: its clock, its three
// buttons, the keys, and the steps fired when their time has come. The
// Teacher runs Begin, then Pass until it answers false, then End.
#include <array>
#include <cstdint>

#include "gui/objects/IactorLayout.h"
#include "gui/regions/Rect.h"
#include "shell/lessons/LessonScript.h"

namespace velto {

class Canvas;
class Frame;
class LessonMedia;
struct Layout;

inline constexpr std::int32_t kLessonAreaHeight = 480;
inline constexpr std::int32_t kLessonAreaWidth = 640;

// Border sizes of a nine-part layout.
LayoutBorders BordersOf(const Layout& layout);

// Where the lesson frame's parts lie on a screen.
struct TeacherPlaces {
  Rect area;   // the 640 x 480 lesson area
  Rect inner;  // the frame drawn around it; empty when it does not fit
  Rect rewind, play, forward;  // empty when they do not fit below the area
};
TeacherPlaces PlaceTeacher(std::int32_t screenHeight, std::int32_t screenWidth, const LayoutBorders& inner,
                           const LayoutBorders& button, std::int32_t smallFontHeight,
                           const std::array<std::int32_t, 3>& textWidths);

// The clock's text for a lesson time.
void LessonClockText(std::int32_t milliseconds, bool editMode, char (&text)[64]);
// Said once above the lesson area when the lesson's sound output did not open.
inline constexpr const char* kSoundlessLessonText = "No sound output: the lesson plays without sound";

class LessonPlayer {
 public:
  LessonPlayer(Frame& frame, LessonMedia& media) : frame_(frame), media_(media) {}

  // Loads the lesson, draws the frame's parts, opens the lesson sound and
  // seeks to 0; false when the lesson cannot be loaded.
  bool Begin(const char* path);
  // One pass of the lesson's loop: the clock, a step that is due, one input
  // event. False when the lesson ends.
  bool Pass();
  // Stops and closes the sound; asks "Save ?" in edit mode, else says "End
  // of Lesson".
  void End();

  // The screen and the sound as they are at a lesson time; the steps before
  // it count as played.
  void Seek(std::int32_t time);

  std::int32_t LessonTime() const { return time_; }
  std::int32_t NextStep() const { return next_; }
  bool Playing() const { return playing_; }
  bool EditMode() const { return editMode_; }
  bool Soundless() const { return soundless_; }
  const TeacherPlaces& Places() const { return places_; }
  const LessonScript& Script() const { return script_; }
  LessonScript& Script() { return script_; }

 private:
  bool PlayStep(const LessonStep& step);
  bool HandleInput();
  bool HandleEditKey(std::int32_t key);
  void TogglePlaying();
  void Wind(std::int32_t by, const Rect& button, const char* text, bool held);
  void InsertChosenStep();
  void InsertNextPicture();
  void InsertStep(const LessonStep& step);
  void DrawFrameParts();
  void DrawButton(const Rect& rect, const char* text, bool pressed);
  void DrawClock();
  void DrawSoundlessNote();
  void ShowPicture(const LessonStep& step);
  std::int32_t LastStepTime() const;

  Frame& frame_;
  LessonMedia& media_;
  LessonScript script_;
  TeacherPlaces places_;
  char path_[256] = {};
  std::int32_t rate_ = 11025;
  std::int32_t time_ = 0;
  std::int32_t next_ = 0;
  std::uint32_t startTick_ = 0;
  std::array<char, 64> clockShown_ = {};  // the clock's text as the frame shows it
  bool playing_ = false;
  bool editMode_ = false;
  bool soundless_ = false;  // the sound output did not open
};

// Lesson steps drawn and moved on the screen.
void DrawLessonPicture(Frame& frame, const Canvas& picture, std::int32_t y, std::int32_t x);
// Glides the pointer there in 128 steps of 5 ms; where the system will not
// move it, the lesson draws a pointer of its own in the frame.
void MoveLessonPointerTo(Frame& frame, std::int32_t y, std::int32_t x);
// Takes the drawn pointer away (the lesson ends).
void ForgetLessonPointer(Frame& frame);
void IndicateLessonBox(Frame& frame, std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width);

}  // namespace velto
