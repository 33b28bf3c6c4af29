#include "shell/developer/PerformanceTest.h"

#include "gui/events/InputEvent.h"
#include "gui/events/LongJobInput.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/MessageBox.h"
#include "model/objects/MidiWords.h"
#include "shell/panel/TransportCommands.h"

namespace velto {
namespace {

// A box with OK: Esc (or closing it otherwise) answers that the user wants
// to stop.
bool ShowAndGoOn(const char* text) {
  BoxRequest request;
  request.text = text;
  request.buttons[0] = "OK";
  request.buttonCount = 1;
  return PresentBox(request, BoxFallback::SystemMessage) == 0;
}

bool EscapePressed() { return LongJobStops(kKeyEscape, nullptr); }

}  // namespace

PolyphonyResult RunPerformanceTest() {
  const PolyphonyTestHooks hooks{
      .message = ShowAndGoOn,
      .progress = [](const char* text) { StatusMessage("%s", text); },
      .escapePressed = EscapePressed,
      .stopSequencer = [] { StopSequencer(false); },
      .redrawAll = [] { StatusMessage(); },
      .processorSpeed = MeasureProcessorSpeed};
  const PolyphonyResult result = TestPolyphony(hooks);
  StatusMessage();  // a test that stopped early leaves no status box behind
  return result;
}

}  // namespace velto
