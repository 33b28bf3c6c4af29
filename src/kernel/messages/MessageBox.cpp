/*
 * Turns a BoxRequest into an answer by trying the program's own box, then a system box with the
 * request's buttons, then the caller's fallback. Before a box is shown, its content is recorded in
 * lastShown and the queue of scripted answers is asked; a queued answer replaces the box. The
 * installed functions, the queue and the record are plain globals without a lock.
 */
#include "kernel/messages/MessageBox.h"

#include <deque>

#include "kernel/messages/Message.h"
#include "kernel/base/Watchdog.h"
#include "platform/window/SystemBox.h"

namespace velto {
namespace {

constexpr const char* kMessageTitle = "Got A Message";
constexpr const char* kQuestionTitle = "Got A Question";

MessageBoxSeams boxSeams;
std::deque<BoxAnswer> scriptedAnswers;
ShownBox lastShown;

// Waiting for the user must not count as the program being too slow.
BoxAnswer ShowBlockingSystemBox(const platform::SystemBoxRequest& request) {
  WatchdogPause();
  const BoxAnswer answer = platform::ShowSystemBox(request);
  WatchdogResume();
  return answer;
}

BoxAnswer SystemBox(const char* title, const char* text, bool question) {
  static constexpr const char* kOk[] = {"OK"};
  static constexpr const char* kYesNo[] = {"Yes", "No"};
  platform::SystemBoxRequest request;
  request.title = title;
  request.text = text;
  request.icon = question ? platform::SystemBoxIcon::Question : platform::SystemBoxIcon::Warning;
  request.buttons = question ? kYesNo : kOk;
  request.buttonCount = question ? 2 : 1;
  // Escape counts as No (index 1) in a question and as OK (index 0) in a message.
  request.escapeButton = question ? 1 : 0;
  return ShowBlockingSystemBox(request);
}

// The program's box is missing while the interface library has not installed
// it: then a question with its own buttons goes to a system box as well.
BoxAnswer SystemBoxWithButtons(const BoxRequest& box) {
  platform::SystemBoxRequest request;
  request.title = box.kind == BoxKind::Question ? kQuestionTitle : kMessageTitle;
  request.text = box.text;
  request.icon = box.kind == BoxKind::Question ? platform::SystemBoxIcon::Question
                                               : platform::SystemBoxIcon::Warning;
  request.buttons = box.buttons;
  request.buttonCount = box.buttonCount;
  request.escapeButton = box.cancelButton;
  const BoxAnswer answer = ShowBlockingSystemBox(request);
  // The system box reports a plain button index, so the cancel button is translated here: with
  // cancelButton 2, answer 2 becomes -1 while 0 and 1 pass unchanged.
  return answer == box.cancelButton ? -1 : answer;
}

void Record(BoxKind kind, const char* title, const char* text, int buttonCount) {
  lastShown.kind = kind;
  lastShown.title = title;
  lastShown.text = text != nullptr ? text : "";
  lastShown.buttonCount = buttonCount;
  // Emptied so that no texts of an earlier box remain. RecordRequest refills the list; the plain
  // system boxes leave it empty although their buttonCount is 1 or 2.
  lastShown.buttons.clear();
}

void RecordRequest(const BoxRequest& request, const char* title) {
  Record(request.kind, title, request.text, request.buttonCount);
  for (int i = 0; i < request.buttonCount && i < kMaxBoxButtons; ++i) {
    lastShown.buttons.emplace_back(request.buttons[i] != nullptr ? request.buttons[i] : "");
  }
}

// Takes answers in the order they were queued. With an empty queue the answer is left untouched,
// so the caller's initial value stays.
bool TakeScriptedAnswer(BoxAnswer& answer) {
  if (scriptedAnswers.empty()) return false;
  answer = scriptedAnswers.front();
  scriptedAnswers.pop_front();
  return true;
}

}  // namespace

MessageBoxSeams& TheMessageBoxSeams() { return boxSeams; }
void InstallMessageBoxSeams(const MessageBoxSeams& seams) { boxSeams = seams; }
void ResetMessageBoxSeams() { boxSeams = MessageBoxSeams{}; }

BoxAnswer PresentBox(const BoxRequest& request, BoxFallback fallback) {
  BoxAnswer answer = -1;
  if (GuiIsUp != 0 && boxSeams.showBox != nullptr) {
    RecordRequest(request, "");
    if (TakeScriptedAnswer(answer)) return answer;
    answer = boxSeams.showBox(request);
    // kBoxNotShown is the one result that does not end here; it continues to the system boxes
    // below, which record the box again under their own title.
    if (answer != kBoxNotShown) return answer;
  }
  // Requests without buttons, and all requests while GuiIsUp is 0, skip this step and use the
  // fallback, which ignores the request's own buttons.
  if (GuiIsUp != 0 && request.buttonCount > 0) {
    RecordRequest(request, request.kind == BoxKind::Question ? kQuestionTitle : kMessageTitle);
    return TakeScriptedAnswer(answer) ? answer : SystemBoxWithButtons(request);
  }
  switch (fallback) {
    case BoxFallback::SystemMessage:
      OsMessageBox(request.text);
      return -1;
    case BoxFallback::SystemQuestion:
      // OsQuestionBox answers -1 for Yes and 0 for No; callers of PresentBox expect button
      // indices, so these become 0 and 1.
      return OsQuestionBox(request.text) != 0 ? 0 : 1;
    case BoxFallback::None:
      break;
  }
  return -1;
}

std::int32_t OsMessageBox(const char* text) {
  Record(BoxKind::Message, kMessageTitle, text, 1);
  BoxAnswer answer = 0;
  if (TakeScriptedAnswer(answer)) return answer;
  return SystemBox(kMessageTitle, text, false);
}

std::int32_t OsQuestionBox(const char* text) {
  Record(BoxKind::Question, kQuestionTitle, text, 2);
  BoxAnswer answer = 0;
  if (!TakeScriptedAnswer(answer)) answer = SystemBox(kQuestionTitle, text, true);
  // Button 0 is Yes and gives -1; any other answer, including a scripted -1, counts as No and
  // gives 0.
  return answer == 0 ? -1 : 0;
}

void ScriptAnswers(std::initializer_list<BoxAnswer> answers) {
  // Appends to the queue, so answers left from an earlier call are used up first unless they are
  // cleared.
  scriptedAnswers.insert(scriptedAnswers.end(), answers.begin(), answers.end());
}
void ClearScriptedAnswers() { scriptedAnswers.clear(); }
int ScriptedAnswersLeft() { return static_cast<int>(scriptedAnswers.size()); }
const ShownBox& LastShownBox() { return lastShown; }

}  // namespace velto
