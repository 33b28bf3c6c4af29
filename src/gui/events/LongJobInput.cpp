#include "gui/events/LongJobInput.h"

#include "gui/events/EventQueue.h"
#include "gui/events/InputTests.h"
#include "kernel/messages/Question.h"
#include "platform/system/StopSignals.h"

namespace velto {

bool ProgramAskedToEnd() { return platform::StopSignalReceived() != 0; }

bool StopConfirmed(const char* question) {
  if (ProgramAskedToEnd()) return true;
  Question_yn("%s", question);
  // A stop signal while the question waits ends it as Cancel: the job stops.
  return AnswerKey() == kYesKey || ProgramAskedToEnd();
}

bool LongJobStops(std::int32_t key, const char* question) {
  if (ProgramAskedToEnd()) return true;
  if (!WaitForKey(false) || (key != kAnyKeyStops && CurrentKey() != key)) return false;
  return question == nullptr || StopConfirmed(question);
}

}  // namespace velto
