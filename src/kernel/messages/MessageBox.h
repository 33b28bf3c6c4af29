#pragma once
// The one place where messages, questions and errors become a box on the
// screen: the program's own box once the interface library has installed it,
// the system's box otherwise, or a scripted answer in tests.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "kernel/bytes/FourCC.h"

namespace velto {

enum class BoxKind : FourCC {
  Message = MakeCode("MESG"),
  Question = MakeCode("QSTN"),
  Error = MakeCode("EROR"),
};

inline constexpr int kMaxBoxButtons = 8;

struct BoxRequest {
  BoxKind kind = BoxKind::Message;
  const char* text = "";
  const char* buttons[kMaxBoxButtons] = {};
  int buttonCount = 0;
  int cancelButton = -1;  // index of "Cancel": choosing it answers -1
  int timeoutMs = 0;      // 0: no time-out
};

// The answer of a box: a button index, or -1 for Cancel, Esc, a time-out or a
// box without buttons closed by a key or click.
using BoxAnswer = int;

// The answer of a program box that could not be shown (no window yet): the
// box falls back to the system's.
inline constexpr BoxAnswer kBoxNotShown = -2;

// What the boxes need of the interface library; null until installed.
struct MessageBoxSeams {
  // The program's own box, used while the interface is up; kBoxNotShown
  // when it cannot be shown.
  BoxAnswer (*showBox)(const BoxRequest& request) = nullptr;
  // The program-wide status box: shows or replaces its text (font size 0 to
  // 2), or closes it, and updates the screen.
  void (*showStatus)(const char* text, int fontSize) = nullptr;
  void (*closeStatus)() = nullptr;
};
MessageBoxSeams& TheMessageBoxSeams();
void InstallMessageBoxSeams(const MessageBoxSeams& seams);
void ResetMessageBoxSeams();  // nothing installed

// How a box is shown when the program's own box cannot be used.
enum class BoxFallback {
  SystemMessage,   // the system's box "Got A Message" with OK
  SystemQuestion,  // the system's box "Got A Question" with Yes and No
  None,            // no box: the answer is -1 at once
};

// Shows the box (program box while the interface is up and installed, else
// the fallback) and returns the answer.
BoxAnswer PresentBox(const BoxRequest& request, BoxFallback fallback);

// Test seam: while answers are queued every box takes the next one instead
// of being shown. A box that is never shown takes none.
void ScriptAnswers(std::initializer_list<BoxAnswer> answers);
void ClearScriptedAnswers();
int ScriptedAnswersLeft();

// What the last box that was presented showed (for tests and diagnostics).
struct ShownBox {
  BoxKind kind = BoxKind::Message;
  std::string title;  // the system box's title, empty for the program's box
  std::string text;
  int buttonCount = 0;
  std::vector<std::string> buttons;  // the texts of the program's buttons
};
const ShownBox& LastShownBox();

}  // namespace velto
