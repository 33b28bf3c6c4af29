// The main loop's reports of what the render thread only counted: audio
// underruns and a driver's request for an engine reset.
#include "kernel/messages/Errors.h"
#include "kernel/messages/Log.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/messages/Question.h"
#include "realtime/backends/AudioBackEnds.h"
#include "realtime/backends/AudioDevice.h"
#include "realtime/backends/AudioOutputSetup.h"
#include "realtime/core/RealTimeEngine.h"

namespace velto {
namespace {

constexpr const char* kUnderrunText = "Audio stream underrun !";
constexpr const char* kResetText = "Audio Engine reset request => Reset ?";
// StopRealTime's argument that keeps the timer period.
constexpr std::int32_t kKeepTimerPeriod = 1;

// The message with one OK button; false when it was closed with Esc.
bool ShowClosedWithoutEscape(const char* text) {
  Log(0, 0, "Message : %s", text);
  BoxRequest request;
  request.kind = BoxKind::Message;
  request.text = text;
  request.buttons[0] = "OK";
  request.buttonCount = 1;
  return PresentBox(request, BoxFallback::SystemMessage) != -1;
}

void ReportUnderruns(AudioDevice& device) {
  if (device.underrunCount.load() == 0) return;
  if (device.showUnderrun && !ShowClosedWithoutEscape(kUnderrunText)) device.showUnderrun = false;
  device.underrunCount.store(0);
}

void AnswerResetRequest(AudioDevice& device) {
  if ((device.driverRequests.load() & kDriverAsksReset) == 0) return;
  // A reset cannot bring a vanished JACK server back: the output notices
  // tell the user and offer to reconnect once one answers.
  const bool serverGone = device.settings.driverType == kDriverJack && JackServerGone();
  if (device.askReset && !serverGone) {
    if (Question({"Yes", kCancel}, kResetText) == 0) {
      StopRealTime(kKeepTimerPeriod);
      StartRealTime();
    } else {
      device.askReset = false;
    }
  }
  device.driverRequests.fetch_and(~kDriverAsksReset);
}

}  // namespace

void ServiceAudioEngineAlerts() {
  static int running = 0;
  if (running != 0) return;
  ++running;
  AudioDevice& device = AudioOutputDevice();
  ReportUnderruns(device);
  AnswerResetRequest(device);
  ServiceAudioOutputNotices();
  --running;
}

}  // namespace velto
