#pragma once
// The MIDI library's C interface, reached through a table filled when the
// MIDI ports are first asked for. The program's start opens no MIDI port,
// so it loads neither our bridge (MidiLibraryBridge.h), nor the library,
// nor what the library needs (JACK and its database library).
//
// Ports are made by the bridge, so the library reports its errors and
// warnings to the function given there and throws none. The C interface
// still catches what may be thrown all the same (running out of memory): a
// failed call leaves `ok` false in the port's wrapper and never sets it
// true again, so a caller sets it true before each call it judges. The
// wrapper's `msg` then points into the caught exception, which is gone by
// then: never read it.
#include <rtmidi/rtmidi_c.h>

#include "platform/midi/MidiLibraryBridge.h"

namespace velto::platform {

// One pointer per function this program calls: the bridge's two, then the
// C interface's, named as the library names them without their "rtmidi_".
struct RtMidiCalls {
  decltype(&::velto_midi_in_create) in_create = nullptr;
  decltype(&::velto_midi_out_create) out_create = nullptr;
  decltype(&::rtmidi_in_free) in_free = nullptr;
  decltype(&::rtmidi_out_free) out_free = nullptr;
  decltype(&::rtmidi_get_port_count) get_port_count = nullptr;
  decltype(&::rtmidi_get_port_name) get_port_name = nullptr;
  decltype(&::rtmidi_open_port) open_port = nullptr;
  decltype(&::rtmidi_open_virtual_port) open_virtual_port = nullptr;
  decltype(&::rtmidi_close_port) close_port = nullptr;
  decltype(&::rtmidi_in_set_callback) in_set_callback = nullptr;
  decltype(&::rtmidi_in_ignore_types) in_ignore_types = nullptr;
  decltype(&::rtmidi_out_send_message) out_send_message = nullptr;
};

// Loads the bridge, found next to the executable, on the first call (later
// calls only answer); nullptr when it, the library or one of the functions
// is missing: then there are no MIDI devices. It may wait on the loader:
// call it on the thread that opens the ports, never in an input callback.
const RtMidiCalls* LoadRtMidiCalls();

}  // namespace velto::platform
