#include "platform/midi/RtMidiCalls.h"

#include "platform/system/SystemLibrary.h"

namespace velto::platform {
namespace {

constexpr const char* kMidiLibrary = "librtmidi.so.6";

bool TakeAllMidi(void* library, RtMidiCalls& calls) {
  return TakeFunction(library, "rtmidi_in_create", calls.in_create) &&
         TakeFunction(library, "rtmidi_out_create", calls.out_create) &&
         TakeFunction(library, "rtmidi_in_free", calls.in_free) &&
         TakeFunction(library, "rtmidi_out_free", calls.out_free) &&
         TakeFunction(library, "rtmidi_get_port_count", calls.get_port_count) &&
         TakeFunction(library, "rtmidi_get_port_name", calls.get_port_name) &&
         TakeFunction(library, "rtmidi_open_port", calls.open_port) &&
         TakeFunction(library, "rtmidi_open_virtual_port", calls.open_virtual_port) &&
         TakeFunction(library, "rtmidi_close_port", calls.close_port) &&
         TakeFunction(library, "rtmidi_in_set_callback", calls.in_set_callback) &&
         TakeFunction(library, "rtmidi_in_ignore_types", calls.in_ignore_types) &&
         TakeFunction(library, "rtmidi_out_send_message", calls.out_send_message);
}

}  // namespace

// Loaded locally: its JACK calls still reach the executable's own
// definitions first (JackLibrary.cpp), which the executable exports.
const RtMidiCalls* LoadRtMidiCalls() {
  static const RtMidiCalls* const loaded = LoadFunctionTable(kMidiLibrary, TakeAllMidi);
  return loaded;
}

}  // namespace velto::platform
