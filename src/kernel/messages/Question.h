#pragma once
// Questions to the user. The text is formatted, logged as "Question_yn : %s"
// or "Question : %s" and asked in the program's box, or before the interface
// is up in the system's box titled "Got A Question".
#include <cstdint>
#include <initializer_list>

#include "kernel/messages/MessageText.h"

namespace velto {

// Key codes a question can leave as the current event.
inline constexpr std::int32_t kYesKey = 'Y';
inline constexpr std::int32_t kNoKey = 'N';
inline constexpr std::int32_t kHelpKey = 269;

// What questions need of the input-event code: making `key` the current key
// event. Until it is installed the key is only kept here (see AnswerKey).
struct QuestionSeams {
  void (*injectKey)(std::int32_t key) = nullptr;
};
QuestionSeams& TheQuestionSeams();
void InstallQuestionSeams(const QuestionSeams& seams);
void ResetQuestionSeams();  // nothing installed
void InjectAnswerKey(std::int32_t key);
// The last key a question or message made the current event.
std::int32_t AnswerKey();

// Asks the finished text with Yes and No; the current event becomes the key
// 'Y' for Yes and 'N' for every other answer.
void AskYesNo(const char* text);

template <class... Args>
void Question_yn(const char* format, const Args&... args) {
  AskYesNo(MessageText(format, args...).c_str());
}

// One button of Question: a text, or kCancel, which adds "Cancel" as the last
// button and ends the list.
struct QuestionButton {
  constexpr QuestionButton(const char* buttonText) : text(buttonText) {}
  static constexpr QuestionButton Cancel() { return QuestionButton(); }
  const char* text = nullptr;
  bool isCancel = false;

 private:
  constexpr QuestionButton() : isCancel(true) {}
};
inline constexpr QuestionButton kCancel = QuestionButton::Cancel();

// Asks the finished text with up to 8 buttons: the chosen button's index 0 to
// 7, or -1 for Cancel, Esc or a time-out. Without the interface there is no
// box and the answer is -1.
std::int32_t AskQuestion(const char* text, std::initializer_list<QuestionButton> buttons);

template <class... Args>
std::int32_t Question(std::initializer_list<QuestionButton> buttons, const char* format,
                      const Args&... args) {
  return AskQuestion(MessageText(format, args...).c_str(), buttons);
}

}  // namespace velto
