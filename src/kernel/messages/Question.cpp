/*
 * Puts a question to the user through PresentBox and turns the box's answer into a result:
 * AskYesNo leaves a key as the current event, AskQuestion returns a button index. Both log the
 * text before the box opens. The last key is held in one variable of this file and also handed to
 * the installed seam.
 */
#include "kernel/messages/Question.h"

#include "kernel/messages/Log.h"
#include "kernel/messages/MessageBox.h"

namespace velto {
namespace {

QuestionSeams questionSeams;
std::int32_t answerKey = 0;

}  // namespace

QuestionSeams& TheQuestionSeams() { return questionSeams; }
void InstallQuestionSeams(const QuestionSeams& seams) { questionSeams = seams; }
void ResetQuestionSeams() { questionSeams = QuestionSeams{}; }

void InjectAnswerKey(std::int32_t key) {
  answerKey = key;
  // The key is stored first, so AnswerKey gives it even while this call runs or when nothing is
  // installed.
  if (questionSeams.injectKey != nullptr) questionSeams.injectKey(key);
}

std::int32_t AnswerKey() { return answerKey; }

void AskYesNo(const char* text) {
  Log(0, 0, "Question_yn : %s", text);
  BoxRequest request;
  request.kind = BoxKind::Question;
  request.text = text;
  request.buttons[0] = "Yes";
  request.buttons[1] = "No";
  request.buttonCount = 2;
  const BoxAnswer answer = PresentBox(request, BoxFallback::SystemQuestion);
  InjectAnswerKey(answer == 0 ? kYesKey : kNoKey);
}

std::int32_t AskQuestion(const char* text, std::initializer_list<QuestionButton> buttons) {
  Log(0, 0, "Question : %s", text);
  BoxRequest request;
  request.kind = BoxKind::Question;
  request.text = text;
  for (const QuestionButton& button : buttons) {
    if (button.isCancel) {
      if (request.buttonCount < kMaxBoxButtons) {
        // Cancel's index is the count before it is added: after two texts it is 2, so answer 2
        // returns -1 below.
        request.cancelButton = request.buttonCount;
        request.buttons[request.buttonCount++] = "Cancel";
      }
      break;
    }
    // A null text ends the list early; the buttons gathered before it stay.
    if (button.text == nullptr || request.buttonCount == kMaxBoxButtons) break;
    request.buttons[request.buttonCount++] = button.text;
  }
  const BoxAnswer answer = PresentBox(request, BoxFallback::None);
  if (answer == request.cancelButton || answer < 0 || answer >= request.buttonCount) return -1;
  return answer;
}

}  // namespace velto
