/*
 * Runs a lesson as a list of timed steps against the tick counter, and lets the edit lesson gain
 * new steps while it runs. While playing, the lesson time is the current tick less startTick_, and
 * next_ is the index of the first step still to be played. Seek sets both after rebuilding the
 * picture and sound for a given time, so resuming and winding go through it. Pass draws the clock,
 * fires at most one due step and answers at most one input. Begin must have succeeded first, since
 * it sets the places, the sound rate and the starting tick.
 */
#include "shell/lessons/LessonPlayer.h"

#include <algorithm>
#include <cstring>

#include "controls/choosers/Chooser.h"
#include "controls/filechooser/FileChooser.h"
#include "controls/updaters/FramedUpdate.h"
#include "controls/tracking/MouseTracking.h"
#include "controls/updaters/Updater.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/events/EventQueue.h"
#include "gui/fonts/Font.h"
#include "gui/screen/Frame.h"
#include "gui/events/InputOutlets.h"
#include "gui/events/InputTests.h"
#include "gui/skin/Layout.h"
#include "gui/window/MainWindow.h"
#include "gui/screen/Screen.h"
#include "kernel/text/Format.h"
#include "kernel/system/KernelSettings.h"
#include "kernel/system/LessonAudio.h"
#include "kernel/messages/Message.h"
#include "kernel/base/OsClock.h"
#include "kernel/files/OsFind.h"
#include "kernel/messages/Question.h"
#include "kernel/system/ScreenMetrics.h"
#include "kernel/settings/Settings.h"
#include "kernel/text/Text.h"
#include "model/objects/CommonMessage.h"
#include "platform/system/StopSignals.h"
#include "shell/lessons/LessonMedia.h"
#include "shell/ShellSettings.h"
#include "shell/UnderConstruction.h"

namespace velto {
namespace {

constexpr const char* kEditLessonPath = "@AF\\Lessons\\Edit.Lsn";
constexpr std::int32_t kWindMs = 1000;
constexpr std::int32_t kButtonGap = 8;
// Picture positions are stored as std::int16_t, which ends at 32767, so this limit fits.
constexpr std::int32_t kLargestPosition = 32000;

const Layout& LayoutOfShell(ShellLayout which) { return GetLayout(&ShellLayouts[which]); }
const Layout& ButtonLayout() { return GetLayout(&LayoutSettings[kStandardButtonLayout]); }

// FileExists leaves its findings in FoundFile, whose two halves make up the 64-bit size. For a
// missing file or a folder the 0 makes LessonSoundStart answer -1, so Seek does not try to load
// it.
std::int64_t FileSizeOrZero(const char* path) {
  if (!FileExists(path) || FoundFile.folder != 0) return 0;
  return (std::int64_t{FoundFile.sizeHigh} << 32) | FoundFile.sizeLow;
}

bool HasModifier() {
  return CurrentEvent.shift != 0 || CurrentEvent.control != 0 || CurrentEvent.alt != 0 || CurrentEvent.cmd != 0;
}

// Modifier keys are not looked at here; callers that care ask HasModifier as well.
bool IsPlainClick() { return IsLeftClick() != 0 || IsRightClick() != 0; }

// Waits for a mouse button and gives its position relative to the area.
void ClickedPlace(const Rect& area, std::int16_t& y, std::int16_t& x) {
  WaitForMouseDown();
  y = static_cast<std::int16_t>(CursorState.y - area.top);
  x = static_cast<std::int16_t>(CursorState.x - area.left);
}

// The position of a picture step; false when cancelled.
bool AskPicturePosition(std::int16_t& y, std::int16_t& x) {
  FramedUpdate dialog;
  InitWordField(*AddUpdater(dialog), "Y", &y, 0, kLargestPosition);
  InitWordField(*AddUpdater(dialog), "X", &x, 0, kLargestPosition);
  RunFramedUpdate(dialog, -1, -1, "");
  return dialog.resultByte == kFramedUpdateOk;
}

// A rubber band from the step's corner while the button is held; the box
// reaches to where the mouse is let go.
void DragLessonBox(const Rect& area, LessonStep& step) {
  // The step's y and x must be set already, since the size is measured from them: with the area's
  // top at 60 and y at 40, letting go at 150 gives a height of 50. Dragging up or left gives a
  // negative size, for which IndicateLessonBox draws nothing.
  DragRubberBand(CursorState.y, CursorState.x, nullptr);
  step.height = static_cast<std::int16_t>(CursorState.y - area.top - step.y);
  step.width = static_cast<std::int16_t>(CursorState.x - area.left - step.x);
}

// The file name part of a chosen path, as a step's name.
void NameFromChosenPath(const char* path, LessonStep& step) {
  const char* name = path;
  // Each separator moves the start on, so the part after the last one remains; a path without any
  // is taken whole.
  for (const char* c = path; *c != '\0'; ++c) {
    if (*c == '\\' || *c == '/') name = c + 1;
  }
  StrCopy(name, step.name.data(), kLessonNameBytes - 1);
}

}  // namespace

namespace {

// A box of the clock's look holding `text` in `font`, standing on the frame
// drawn around the lesson area, at its left or its right end; empty where
// the screen has no room above the area.
Rect BoxAboveArea(const Rect& area, const char* text, FontSize font, bool atRight) {
  const LayoutBorders b = BordersOf(LayoutOfShell(kTeacherClockLayout));
  const LayoutBorders i = BordersOf(LayoutOfShell(kTeacherInnerLayout));
  const std::int32_t height = b.top + b.bottom + FontHeight(font);
  const std::int32_t width = b.left + b.right + TextWidth(text, font);
  // The box's bottom touches the top of the inner frame: area top 60, inner border 10 and box
  // height 30 put it at 20.
  const std::int32_t y = area.top - i.top - height;
  if (y < 0) return {};
  return MakeRect(y, atRight ? area.Right() + i.right - width : area.left - i.left, height, width);
}

}  // namespace

LayoutBorders BordersOf(const Layout& layout) {
  LayoutBorders borders;
  borders.top = layout.topHeight;
  borders.bottom = layout.bottomHeight;
  borders.left = layout.leftWidth;
  borders.right = layout.rightWidth;
  return borders;
}

// Pure arithmetic on the sizes passed in. The area is centred, and a part without room keeps its
// empty rectangle, which the drawing methods skip.
TeacherPlaces PlaceTeacher(std::int32_t screenHeight, std::int32_t screenWidth, const LayoutBorders& inner,
                           const LayoutBorders& button, std::int32_t smallFontHeight,
                           const std::array<std::int32_t, 3>& textWidths) {
  TeacherPlaces places;
  // A screen of 1024 x 768 gives top 144 and left 192; a screen smaller than the area gives 0, so
  // its top left corner stays visible.
  const std::int32_t top = std::max(0, (screenHeight - kLessonAreaHeight) / 2);
  const std::int32_t left = std::max(0, (screenWidth - kLessonAreaWidth) / 2);
  places.area = MakeRect(top, left, kLessonAreaHeight, kLessonAreaWidth);
  if (top >= inner.top && left >= inner.left) {
    places.inner = MakeRect(top - inner.top, left - inner.left, inner.top + inner.bottom + kLessonAreaHeight,
                            inner.left + inner.right + kLessonAreaWidth);
  }
  const std::int32_t height = button.top + button.bottom + smallFontHeight;
  // The space above the area stands for the equal space below it; without room for a button's
  // height, all three stay empty.
  if (top - inner.bottom < height) return places;
  // Centres the row between the inner frame and the screen's bottom. With 768 lines, top 144,
  // inner border 10 and button height 30, that is 768 - 144 + 10 + 104 / 2 = 686, leaving 52 lines
  // on either side.
  const std::int32_t y = screenHeight - top + inner.bottom + (top - inner.bottom - height) / 2;
  const auto width = [&](std::size_t i) { return button.left + button.right + textWidths[i]; };
  // Play is centred on the screen and the others stand beside it: at width 1024, with play 60 and
  // rewind 40 wide, play starts at 482, rewind at 434 and forward at 550.
  const std::int32_t playX = screenWidth / 2 - width(1) / 2;
  places.rewind = MakeRect(y, playX - kButtonGap - width(0), height, width(0));
  places.play = MakeRect(y, playX, height, width(1));
  places.forward = MakeRect(y, playX + width(1) + kButtonGap, height, width(2));
  return places;
}

// Edit mode shows the bare milliseconds, which step times are given in. Otherwise 83500 shows as 1
// minute and 23 seconds, the rest being dropped.
void LessonClockText(std::int32_t milliseconds, bool editMode, char (&text)[64]) {
  if (editMode) {
    Format("Time=%9l", text, milliseconds);
  } else {
    Format("Time=%2i'%2i''", text, milliseconds / 60000, (milliseconds % 60000) / 1000);
  }
}

bool LessonPlayer::Begin(const char* path) {
  // With the sound size at 0, pictures may use the whole buffer until a sound is loaded.
  media_.ForgetSound();
  // Failing here leaves the frame undrawn and the sound output unopened.
  if (!LoadLesson(path, script_)) return false;
  Format("%s", path_, path);
  const Rect bounds = frame_.Bounds();
  places_ = PlaceTeacher(bounds.height, bounds.width, BordersOf(LayoutOfShell(kTeacherInnerLayout)),
                         BordersOf(ButtonLayout()), FontHeight(kSmallFont),
                         {TextWidth("<<", kSmallFont), TextWidth("Play", kSmallFont), TextWidth(">>", kSmallFont)});
  DrawFrameParts();
  // Seek needs the rate to turn a lesson time into a sound offset, so it is read before the first
  // Seek.
  rate_ = ReadLessonSampleRate();
  soundless_ = !OpenLessonAudio(rate_);
  editMode_ = IsEditLessonPath(path);
  playing_ = true;
  time_ = 0;
  // A step at time 0 is not earlier than 0, so it stays the next step and the first Pass plays it.
  Seek(0);
  DrawButton(places_.play, "Stop", true);
  // Comes after DrawFrameParts, which paints the whole frame and would cover the note.
  if (soundless_) DrawSoundlessNote();
  return true;
}

void LessonPlayer::DrawFrameParts() {
  const Rect bounds = frame_.Bounds();
  // An empty remembered text differs from any clock text, so the next DrawClock draws even if the
  // time has not changed.
  clockShown_[0] = '\0';  // drawn over
  BeginIactorDraw(frame_, false);
  DrawLayout(LayoutOfShell(kTeacherOutterLayout), 0, 0, 0, bounds.height, bounds.width);
  if (!places_.inner.IsEmpty()) {
    const Rect& inner = places_.inner;
    DrawLayout(LayoutOfShell(kTeacherInnerLayout), 0, inner.top, inner.left, inner.height, inner.width);
  }
  // Painted after both layouts, so the lesson starts on a black area.
  FillRect(places_.area.top, places_.area.left, places_.area.height, places_.area.width, kBlack);
  EndIactorDraw(frame_);
  DrawButton(places_.rewind, "<<", false);
  DrawButton(places_.play, "Play", false);
  DrawButton(places_.forward, ">>", false);
}

void LessonPlayer::DrawButton(const Rect& rect, const char* text, bool pressed) {
  if (rect.IsEmpty()) return;
  BeginIactorDraw(frame_, false);
  DrawLayoutBoxText(rect, kSmallFont, text, ButtonLayout(), pressed);
  EndIactorDraw(frame_);
}

void LessonPlayer::DrawClock() {
  char text[64];
  LessonClockText(time_, editMode_, text);
  // A pass comes every few milliseconds, a played lesson's clock changes
  // once a second: the frame keeps what was drawn until then.
  if (std::strcmp(text, clockShown_.data()) == 0) return;
  const Rect box = BoxAboveArea(places_.area, text, kLargeFont, false);
  if (box.IsEmpty()) return;
  const Rect bounds = frame_.Bounds();
  BeginIactorDraw(frame_, false);
  // Only the box may change: the outer layout is drawn again at its full size to bring back the
  // background there, then the new text goes on top.
  ClipToRect(box);
  DrawLayout(LayoutOfShell(kTeacherOutterLayout), 0, 0, 0, bounds.height, bounds.width);
  DrawLayoutBoxText(box, kLargeFont, text, LayoutOfShell(kTeacherClockLayout), false);
  EndIactorDraw(frame_);
  StrCopy(text, clockShown_.data(), static_cast<std::int32_t>(clockShown_.size()) - 1);
}

// Right above the lesson area, level with the clock at its left: the
// lesson goes on meanwhile, its captions tell what it would have said.
void LessonPlayer::DrawSoundlessNote() {
  const Rect box = BoxAboveArea(places_.area, kSoundlessLessonText, kMediumFont, true);
  if (box.IsEmpty()) return;
  BeginIactorDraw(frame_, false);
  DrawLayoutBoxText(box, kMediumFont, kSoundlessLessonText, LayoutOfShell(kTeacherClockLayout), false);
  EndIactorDraw(frame_);
}

void LessonPlayer::ShowPicture(const LessonStep& step) {
  clockShown_[0] = '\0';  // a picture placed above the area covers the clock
  BitmapHandle picture = media_.LoadPicture(step.name.data());
  // A picture that fails to load has been reported by LoadPicture; nothing is drawn and the lesson
  // goes on.
  if (const Canvas* canvas = BitmapCanvas(picture)) {
    DrawLessonPicture(frame_, *canvas, places_.area.top + step.y, places_.area.left + step.x);
  }
  FreeBitmap(picture);
}

// Rebuilds the state at a time from the steps before it. Take a full picture at 0, a sound at 500,
// a small picture at 1000 and a full one at 2000: Seek(1500) draws the first and third steps,
// starts the sound 1000 ms in if it lasts that long, and leaves the fourth as next. Pointer moves
// and boxes are not repeated.
void LessonPlayer::Seek(std::int32_t time) {
  StopWavPlayback();
  const auto steps = script_.Steps();
  std::int32_t full = -1, sound = -1, next = 0;
  // Relies on the steps being in order of time, as it stops at the first one not earlier. A step
  // exactly at the time is left for Pass to play.
  for (; next < script_.Count() && steps[next].time < time; ++next) {
    if (IsFullPicture(steps[next])) full = next;
    if (steps[next].command == LessonCommand::kPlaySound) sound = next;
  }
  // Whatever came before the last full picture is skipped, and later pictures go on top in order.
  // Without a full picture nothing is redrawn.
  for (std::int32_t i = std::max(full, 0); full >= 0 && i < next; ++i) {
    if (steps[i].command == LessonCommand::kShowPicture) ShowPicture(steps[i]);
  }
  if (sound >= 0 && IsPlainLessonName(steps[sound].name.data())) {
    const LessonStep& step = steps[sound];
    char path[256];
    Format("%s%s", path, kLessonFolder, step.name.data());
    // The file's size alone tells whether the sound has ended, so a finished one is not loaded.
    const std::int32_t offset = LessonSoundStart(step.time, FileSizeOrZero(path), time, rate_);
    if (offset >= 0) {
      const std::int32_t bytes = media_.LoadSound(step.name.data());
      // Only the part after the offset is played, so the length shrinks by it.
      if (bytes > 0 && bytes - offset > 0) PlayWavBuffer(media_.SoundData() + offset, bytes - offset);
    }
  }
  next_ = next;
  // Taken last, so the time spent loading is not counted. At tick 10000 a time of 1500 gives 8500.
  // The subtraction may wrap below zero, but the unsigned difference in Pass still comes out
  // right.
  startTick_ = TickCount() - static_cast<std::uint32_t>(time);
}

// False comes only from the end step. Gliding the pointer, blinking a box and loading a picture
// take lesson time; loading a sound does not.
bool LessonPlayer::PlayStep(const LessonStep& step) {
  const Rect& area = places_.area;
  switch (step.command) {
    case LessonCommand::kShowPicture: ShowPicture(step); break;
    case LessonCommand::kPlaySound: {
      const std::uint32_t began = TickCount();
      // Playback stops before LoadSound writes over the buffer that the last sound was played
      // from.
      StopWavPlayback();
      const std::int32_t bytes = media_.LoadSound(step.name.data());
      if (bytes > 0) PlayWavBuffer(media_.SoundData(), bytes);
      startTick_ += TickCount() - began;  // loading does not advance the lesson clock
      break;
    }
    case LessonCommand::kMovePointer: MoveLessonPointerTo(frame_, area.top + step.y, area.left + step.x); break;
    case LessonCommand::kIndicateBox:
      IndicateLessonBox(frame_, area.top + step.y, area.left + step.x, step.height, step.width);
      break;
    case LessonCommand::kEnd: return false;
    // An unknown command is reported, then passed over like a played step.
    default: Message("Script error"); break;
  }
  return true;
}

// Steps that fall due together are played in order, one on each pass, with input answered in
// between.
bool LessonPlayer::Pass() {
  // Asked to end: the lesson ends now, not when its last step has played.
  if (platform::StopSignalReceived() != 0) return false;
  DrawClock();
  if (playing_) {
    // Unsigned arithmetic keeps this right when the tick counter wraps round.
    const std::uint32_t elapsed = TickCount() - startTick_;
    time_ = static_cast<std::int32_t>(elapsed);
    if (next_ < script_.Count()) {
      if (elapsed >= static_cast<std::uint32_t>(script_.Steps()[next_].time)) {
        if (!PlayStep(script_.Steps()[next_])) return false;
        ++next_;
      }
    } else {
      // Running out of steps stops the clock but does not end the lesson: the user can still wind
      // back, play again or leave.
      playing_ = false;
      DrawButton(places_.play, "Play", false);
    }
  }
  UpdateScreen();
  if (!WaitForKeyOrMouse(false)) {
    // Nothing to answer: rest until input comes or a step could be due,
    // instead of drawing the clock again at once and taking a whole
    // processor for as long as the lesson plays.
    WaitForWindowInput(kInputWaitMs);
    return true;
  }
  return HandleInput();
}

void LessonPlayer::TogglePlaying() {
  if (playing_) {
    playing_ = false;
    StopWavPlayback();
    DrawButton(places_.play, "Play", false);
  } else {
    playing_ = true;
    // The tick counter ran on during the pause, so Seek sets startTick_ afresh for time_; without
    // it the lesson would jump ahead by the length of the pause.
    Seek(time_);
    DrawButton(places_.play, "Stop", true);
  }
  WaitMouseRelease();
}

// The steps are in order of time, so the last one is also the latest.
std::int32_t LessonPlayer::LastStepTime() const {
  return script_.Count() > 0 ? script_.Steps()[script_.Count() - 1].time : 0;
}

// Moves the clock by one step of kWindMs for a key, or repeatedly for a held mouse button. Only
// the clock changes during the winding; the pictures and sound follow in one Seek at the end, or
// when Play is pressed if the lesson is stopped.
void LessonPlayer::Wind(std::int32_t by, const Rect& button, const char* text, bool held) {
  DrawButton(button, text, true);
  const auto step = [&] {
    // Stays between 0 and the last step: rewinding from 400 gives 0, and going forward from 4800
    // with the last step at 5200 gives 5200, not 5800.
    time_ = std::max(0, time_ + by);
    if (by > 0) time_ = std::min(time_, std::max(LastStepTime(), 0));
    DrawClock();
  };
  step();
  if (held) {
    RepeatWait(RepeatStep::kStart, 0);
    for (;;) {
      // Pass does not run during this loop, so the screen and the mouse are served here.
      UpdateScreen();
      RepeatWait(RepeatStep::kWait, 0);
      PollMouse();
      if (IsMouseDown() == 0) break;
      step();
    }
  }
  if (playing_) Seek(time_);
  DrawButton(button, text, false);
}

// False means leave the lesson. The tests run in order of precedence: leaving, the buttons and
// their keys come first in both modes, then edit mode takes the remaining input, and what follows
// is for a lesson that is only played.
bool LessonPlayer::HandleInput() {
  const bool key = CurrentEvent.kind == kKeyDown;
  const std::int32_t code = key ? CurrentKey() : 0;
  if (key && (code == kKeyEscape || code == kKeyEnd)) return false;
  if ((key && code == ' ') || IsLeftClickInRect(places_.play) != 0 || IsRightClickInRect(places_.play) != 0) {
    TogglePlaying();
    return true;
  }
  if (key && code == kKeyHome) {
    time_ = 0;
    Seek(0);
    return true;
  }
  const bool onRewind = IsClickInRect(places_.rewind) != 0;
  if (onRewind || (key && (code == kKeyPageUp || code == kKeyArrowUp || code == kKeyArrowLeft))) {
    Wind(-kWindMs, places_.rewind, "<<", onRewind);
    return true;
  }
  const bool onForward = IsClickInRect(places_.forward) != 0;
  if (onForward || (key && (code == kKeyPageDown || code == kKeyArrowDown || code == kKeyArrowRight))) {
    Wind(kWindMs, places_.forward, ">>", onForward);
    return true;
  }
  if (editMode_) {
    if (key) return HandleEditKey(code);
    // A click with a modifier key records a pointer move at the current time, then glides the
    // pointer there as the played step would.
    if (IsPlainClick() && HasModifier()) {
      const Rect bounds = frame_.Bounds();
      // Takes the margins off both sides: 1024 x 768 with margins of 192 and 144 leaves the 640 x
      // 480 area. Where the margins are 0, the whole frame counts.
      const Rect region = MakeRect(places_.area.top, places_.area.left, bounds.height - 2 * places_.area.top,
                                   bounds.width - 2 * places_.area.left);
      if (region.RectContains(MouseY(), MouseX())) {
        LessonStep step;
        step.time = time_;
        step.command = LessonCommand::kMovePointer;
        step.y = static_cast<std::int16_t>(MouseY() - places_.area.top);
        step.x = static_cast<std::int16_t>(MouseX() - places_.area.left);
        InsertStep(step);
        MoveLessonPointerTo(frame_, MouseY(), MouseX());
      }
    }
    return true;
  }
  if (!IsPlainClick()) return true;
  if (HasModifier()) {
    // The places are computed only in Begin, so changed border sizes move the parts when a lesson
    // is begun again.
    EditSettings(InterfaceSettings(), {&ShellLayouts[kTeacherOutterLayout], &ShellLayouts[kTeacherInnerLayout],
                                       &ShellLayouts[kTeacherClockLayout]});
    BriefMessage("Re-enter Teacher, please ...");
    return true;
  }
  StopWavPlayback();
  Question_yn("Exit Lesson ?");
  if (AnswerKey() == kYesKey) return false;
  // Begins the clock anew from time_, so the time taken to answer is not played through.
  Seek(time_);
  return true;
}

// Answers true for any key, so no edit key ends the lesson.
bool LessonPlayer::HandleEditKey(std::int32_t key) {
  switch (key) {
    case kKeyInsert:
      // Stopping holds time_ still while the user chooses, so the step gets the time at which the
      // key was pressed.
      playing_ = false;
      StopWavPlayback();
      DrawButton(places_.play, "Play", false);
      InsertChosenStep();
      break;
    case 'e':
    case 'E':
      playing_ = false;
      StopWavPlayback();
      DrawButton(places_.play, "Play", false);
      ShowUnderConstruction();
      break;
    case 'b':
    case 'B': InsertNextPicture(); break;
    case 'c':
    case 'C':
      Question_yn("Compress Bitmaps ?");
      if (AnswerKey() == kYesKey) ShowUnderConstruction();
      break;
    case kKeyF1:
      Question_yn("Reset Bitmap-Pos ?");
      if (AnswerKey() != kYesKey) break;
      // Changes only the script in memory; the file changes if the user says yes to saving in End.
      for (LessonStep& step : script_.Steps()) {
        if (step.command == LessonCommand::kShowPicture) step.y = step.x = 0;
      }
      break;
    default: break;
  }
  return true;
}

void LessonPlayer::InsertStep(const LessonStep& step) {
  // When there is no memory for the step, next_ stays as it was.
  if (!script_.Insert(step)) {
    CommonMessage(kOutOfMemoryMessage);
    return;
  }
  // The new step lies before the next one when it is not later than now.
  if (step.time < time_ || (next_ < script_.Count() && step.time < script_.Steps()[next_].time)) ++next_;
  // next_ may equal the count, which Pass takes as no step left, but must not go beyond it.
  next_ = std::min(next_, script_.Count());
}

// Asks for what the chosen command needs and inserts the step at time_. Cancelling a file or
// position choice returns early, leaving the script unchanged.
void LessonPlayer::InsertChosenStep() {
  const std::int32_t choice =
      ChooseFromListAtMouse("", {kLessonCommandNames[0], kLessonCommandNames[1], kLessonCommandNames[2],
                                 kLessonCommandNames[3], kLessonCommandNames[4], kLessonCommandNames[5],
                                 kLessonCommandNames[6]});
  if (choice < 0 || choice >= kLessonCommandCount) return;
  LessonStep step;
  step.time = time_;
  // The place in the list is used as the command's value, so the names must stay in the order of
  // LessonCommand.
  step.command = static_cast<LessonCommand>(choice);
  const Rect& area = places_.area;
  char path[256] = {};
  switch (step.command) {
    case LessonCommand::kShowPicture: {
      if (ChooseFileToLoad(nullptr, "", path, {MakeCode("BMP")}) == 0) return;
      NameFromChosenPath(path, step);
      if (!AskPicturePosition(step.y, step.x)) return;
      break;
    }
    case LessonCommand::kPlaySound: {
      if (ChooseFileToLoad(nullptr, "", path, {MakeCode("WAV")}) == 0) return;
      NameFromChosenPath(path, step);
      break;
    }
    case LessonCommand::kMovePointer:
      StatusMessage("Click that position ...");
      ClickedPlace(area, step.y, step.x);
      StatusMessage();
      break;
    case LessonCommand::kIndicateBox:
      StatusMessage("Indicate that box ...");
      // The press fixes the corner and the same drag then gives the size, so these two calls must
      // keep their order.
      ClickedPlace(area, step.y, step.x);
      DragLessonBox(area, step);
      StatusMessage();
      break;
    // Other commands need nothing but their time.
    default: break;
  }
  InsertStep(step);
}

void LessonPlayer::InsertNextPicture() {
  const LessonStep* last = nullptr;
  for (const LessonStep& step : script_.Steps()) {
    // Without a break the loop ends on the latest picture before now; one exactly at time_ does
    // not count.
    if (step.command == LessonCommand::kShowPicture && step.time < time_) last = &step;
  }
  if (last == nullptr) return;
  LessonStep step;
  step.time = time_;
  step.command = LessonCommand::kShowPicture;
  // Only the name follows from the last picture, not its position. It is read before InsertStep,
  // since last points into the steps that the insertion changes.
  step.name = NextPictureName(last->name.data());
  InsertStep(step);
  ShowPicture(step);
}

void LessonPlayer::End() {
  StopWavPlayback();
  CloseLessonAudio();
  // Takes a drawn pointer off the frame and puts back what lay under it.
  ForgetLessonPointer(frame_);
  if (platform::StopSignalReceived() != 0) return;  // no one is there to answer
  if (editMode_) {
    Question_yn("Save ?");
    // Saving goes to the fixed edit lesson path, not to path_; with any other answer the file
    // keeps its old steps.
    if (AnswerKey() == kYesKey) SaveLesson(kEditLessonPath, script_);
  } else {
    Message("End of Lesson");
  }
}

}  // namespace velto
