/*
 * Turns script lines into timed lesson steps and saves the pictures they name along the way.
 * WriteLesson feeds the lines in order to one Timeline, whose clock sets each step's time: Show
 * and Say open a scene where the last one ended, while Box and Point are stamped with the open
 * scene's start and may lengthen it. Places are mapped through the picture shown last, so a Show
 * has to come before a Box or Point. The step file is saved after the last line, so a line that
 * throws may leave pictures behind but no new .Lsn.
 */
#include "Lesson.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>
#include <stdexcept>

#include "gui/skin/BmpFile.h"
#include "shell/lessons/LessonScript.h"

namespace lessonmaker {
namespace {

using velto::LessonCommand;
using velto::LessonStep;

constexpr int kScenePause = 600;  // after a spoken line, before the next scene
constexpr int kBoxMs = 2000;      // a box blinks this long
constexpr int kGlideMs = 700;     // a pointer glide, with a little rest
constexpr int kBoxMargin = 3;

std::string LessonPath(const std::string& file) { return "@AF\\Lessons\\" + file; }

void SavePicture(const velto::Canvas& picture, const std::string& file) {
  if (velto::Failed(velto::SaveBitmapFile(picture, 0, 0, -1, -1, LessonPath(file).c_str()))) {
    throw std::runtime_error("cannot write " + file);
  }
}

LessonStep StepAt(int time, LessonCommand command, const std::string& name = {}) {
  LessonStep step;
  step.time = time;
  step.command = command;
  // Copies at most size - 1 characters, so a longer file name is cut rather than overrunning the
  // field.
  std::strncpy(step.name.data(), name.c_str(), step.name.size() - 1);
  return step;
}

// The scenes' clock and the steps they make.
class Timeline {
 public:
  explicit Timeline(const Studio& studio) : studio_(studio) {}

  void Show(const ScriptLine& line) {
    // Show does not move end_, so a Say right after it begins at the same time as the picture.
    Begin();
    const auto view = studio_.views.find(line.operand);
    if (view == studio_.views.end()) throw Failure(line, "no picture '" + line.operand + "'");
    std::string file = line.operand + ".Bmp";
    file[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(file[0])));
    // A picture shown several times is written once; later shows just refer to the file.
    if (saved_.insert(file).second) SavePicture(*view->second.picture, file);
    shown_ = &view->second;
    Add(StepAt(start_, LessonCommand::kShowPicture, file));
  }
  void Say(const ScriptLine& line, int say, const Spoken& spoken) {
    Begin();
    const auto caption = Caption(line.operand);
    SavePicture(*caption, CaptionName(say));
    LessonStep step = StepAt(start_, LessonCommand::kShowPicture, CaptionName(say));
    // Puts the caption's lower edge on the lesson's: a strip 60 high goes to y = 420.
    step.y = static_cast<std::int16_t>(kAreaHeight - caption->Height());
    Add(step);
    if (!spoken.sound.empty()) Add(StepAt(start_, LessonCommand::kPlaySound, spoken.sound));
    end_ = start_ + spoken.milliseconds + kScenePause;
  }
  void Box(const ScriptLine& line) {
    const Rect r = Place(line);
    LessonStep step = StepAt(start_, LessonCommand::kIndicateBox);
    // The box stands 3 pixels off the place but stays inside the lesson area: top 100 and height
    // 20 give y = 97 and height 26, while top 1 gives y = 0.
    step.y = static_cast<std::int16_t>(std::max(0, r.top - kBoxMargin));
    step.x = static_cast<std::int16_t>(std::max(0, r.left - kBoxMargin));
    step.height = static_cast<std::int16_t>(std::min(kAreaHeight - step.y, r.height + 2 * kBoxMargin));
    step.width = static_cast<std::int16_t>(std::min(kAreaWidth - step.x, r.width + 2 * kBoxMargin));
    Add(step);
    Busy(kBoxMs);
  }
  void Point(const ScriptLine& line) {
    const Rect r = Place(line);
    LessonStep step = StepAt(start_, LessonCommand::kMovePointer);
    step.y = static_cast<std::int16_t>(r.top + r.height / 2);
    step.x = static_cast<std::int16_t>(r.left + r.width / 2);
    Add(step);
    Busy(kGlideMs);
  }
  // Lengthens the scene without moving start_, so a Box after it still carries the scene's start
  // time.
  void Wait(const ScriptLine& line) { end_ += line.milliseconds; }
  void End() { Add(StepAt(end_, LessonCommand::kEnd)); }

  const velto::LessonScript& Script() const { return script_; }

 private:
  static std::runtime_error Failure(const ScriptLine& line, const std::string& what) {
    return std::runtime_error("line " + std::to_string(line.number) + ": " + what);
  }
  void Begin() {
    start_ = end_;
    busy_ = start_;
  }
  // The box or glide blocks the lesson's loop; the scene lasts at least that long.
  void Busy(int milliseconds) {
    busy_ += milliseconds;
    end_ = std::max(end_, busy_ + kScenePause / 2);
  }
  Rect Place(const ScriptLine& line) const {
    if (shown_ == nullptr) throw Failure(line, "no picture shown yet");
    const auto place = studio_.places.find(line.operand);
    if (place == studio_.places.end()) throw Failure(line, "no place '" + line.operand + "'");
    const Rect r = shown_->Map(place->second);
    // Map cuts to the picture, so a place wholly outside it comes back with no height or width.
    if (r.height <= 0 || r.width <= 0) throw Failure(line, "'" + line.operand + "' lies outside the picture");
    return r;
  }
  void Add(const LessonStep& step) {
    if (!script_.Insert(step)) throw std::runtime_error("too many steps");
  }

  // Kept by reference, with shown_ pointing into its views, so the Studio must outlive the
  // Timeline.
  const Studio& studio_;
  const View* shown_ = nullptr;
  std::set<std::string> saved_;
  velto::LessonScript script_;
  // In milliseconds from the lesson's start: where the scene begins, where the next may begin, and
  // when its boxes and glides are through.
  int start_ = 0, end_ = 0, busy_ = 0;
};

std::string Numbered(const char* format, int n) {
  char name[32];
  std::snprintf(name, sizeof name, format, n);
  return name;
}

}  // namespace

std::string CaptionName(int say) { return Numbered("Say%02d.Bmp", say); }
std::string SoundName(int say) { return Numbered("Say%02d.Raw", say); }

void WriteLesson(const std::string& name, const std::vector<ScriptLine>& lines, const std::vector<Spoken>& spoken,
                 const Studio& studio) {
  Timeline timeline(studio);
  int say = 0;
  for (const ScriptLine& line : lines) {
    switch (line.kind) {
      case LineKind::Show: timeline.Show(line); break;
      case LineKind::Say:
        // File names count from 1 and the spoken list from 0; at() throws if there are fewer
        // spoken entries than say lines.
        timeline.Say(line, say + 1, spoken.at(static_cast<std::size_t>(say)));
        ++say;
        break;
      case LineKind::Box: timeline.Box(line); break;
      case LineKind::Point: timeline.Point(line); break;
      case LineKind::Wait: timeline.Wait(line); break;
      case LineKind::End: timeline.End(); break;
    }
  }
  if (!velto::SaveLesson(LessonPath(name + ".Lsn").c_str(), timeline.Script())) {
    throw std::runtime_error("cannot write " + name + ".Lsn");
  }
}

}  // namespace lessonmaker
