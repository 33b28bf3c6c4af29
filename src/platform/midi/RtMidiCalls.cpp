#include "platform/midi/RtMidiCalls.h"

#include <string>

#include "platform/system/HostEnvironment.h"
#include "platform/system/SystemLibrary.h"

namespace velto::platform {
namespace {

// Built beside the program (and copied beside the test programs).
constexpr const char* kBridgeFile = "libvelto_midi_bridge.so";

// Looked up through the bridge's handle, the C interface's functions are
// found in the MIDI library it needs.
bool TakeAllMidi(void* library, RtMidiCalls& calls) {
  return TakeFunction(library, "velto_midi_in_create", calls.in_create) &&
         TakeFunction(library, "velto_midi_out_create", calls.out_create) &&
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

// Loaded locally: the MIDI library's JACK calls still reach the
// executable's own definition first (JackLibrary.cpp), which it exports.
const RtMidiCalls* LoadRtMidiCalls() {
  static const RtMidiCalls* const loaded = [] {
    const std::string bridge = ExecutableFolderPath() + "/" + kBridgeFile;
    return LoadFunctionTable(bridge.c_str(), TakeAllMidi);
  }();
  return loaded;
}

}  // namespace velto::platform
