#include "platform/midi/MidiLibraryBridge.h"

#include <RtMidi.h>

#include <exception>
#include <memory>
#include <new>
#include <string>
#include <utility>

// The C interface hands our numbers to the library as they are.
static_assert(RTMIDI_API_LINUX_ALSA == static_cast<int>(RtMidi::LINUX_ALSA));
static_assert(RTMIDI_API_UNIX_JACK == static_cast<int>(RtMidi::UNIX_JACK));
static_assert(RTMIDI_ERROR_WARNING == static_cast<int>(RtMidiError::WARNING));
static_assert(RTMIDI_ERROR_DEBUG_WARNING == static_cast<int>(RtMidiError::DEBUG_WARNING));
static_assert(RTMIDI_ERROR_MEMORY_ERROR == static_cast<int>(RtMidiError::MEMORY_ERROR));

namespace {

struct ErrorTarget {
  VeltoMidiError onError = nullptr;
  void* user = nullptr;

  void Tell(int type, const char* text) const {
    if (onError != nullptr) onError(type, text, user);
  }
};

void PassError(RtMidiError::Type type, const std::string& text, void* target) {
  static_cast<const ErrorTarget*>(target)->Tell(static_cast<int>(type), text.c_str());
}

// A port that keeps where its errors go for as long as it lives. The C
// interface deletes it through the library's class, whose destructor is
// virtual, so this part goes with it.
template <class Port>
class ReportingPort final : public Port {
 public:
  template <class... Arguments>
  explicit ReportingPort(ErrorTarget target, Arguments&&... arguments)
      : Port(std::forward<Arguments>(arguments)...), target_(target) {
    this->setErrorCallback(PassError, &target_);
  }

 private:
  ErrorTarget target_;
};

// Made as the C interface's own create makes its ports: the wrapper is
// allocated with new and holds the library's class, since the C interface's
// free deletes both. Nothing may be thrown out of a C function: a port the
// library cannot make is nullptr, and the target is told why.
template <class Port, class... Arguments>
RtMidiWrapper* MakeWrapped(const ErrorTarget& target, Arguments&&... arguments) {
  try {
    auto wrapper = std::make_unique<RtMidiWrapper>();
    auto port = std::make_unique<ReportingPort<Port>>(target, std::forward<Arguments>(arguments)...);
    wrapper->ptr = static_cast<Port*>(port.release());
    wrapper->data = nullptr;
    wrapper->ok = true;
    wrapper->msg = "";
    return wrapper.release();
  } catch (const RtMidiError& error) {
    target.Tell(static_cast<int>(error.getType()), error.what());
  } catch (const std::bad_alloc& error) {
    target.Tell(RTMIDI_ERROR_MEMORY_ERROR, error.what());
  } catch (const std::exception& error) {
    target.Tell(RTMIDI_ERROR_UNSPECIFIED, error.what());
  }
  return nullptr;
}

std::string ClientName(const char* client) { return client != nullptr ? client : ""; }

}  // namespace

extern "C" RtMidiInPtr velto_midi_in_create(enum RtMidiApi api, const char* client, unsigned queueLimit,
                                            VeltoMidiError onError, void* user) {
  return MakeWrapped<RtMidiIn>(ErrorTarget{onError, user}, static_cast<RtMidi::Api>(api), ClientName(client),
                               queueLimit);
}

extern "C" RtMidiOutPtr velto_midi_out_create(enum RtMidiApi api, const char* client, VeltoMidiError onError,
                                              void* user) {
  return MakeWrapped<RtMidiOut>(ErrorTarget{onError, user}, static_cast<RtMidi::Api>(api), ClientName(client));
}
