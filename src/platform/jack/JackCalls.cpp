#include "platform/jack/JackCalls.h"

#include "platform/system/SystemLibrary.h"

namespace velto::platform {
namespace {

constexpr const char* kJackLibrary = "libjack.so.0";

// The library's own functions, taken through its handle: the executable
// defines a few of the same names (see JackLibrary.cpp), and those must not
// answer here.
bool TakeAllJack(void* library, JackCalls& calls) {
  return TakeFunction(library, "jack_client_open", calls.client_open) &&
         TakeFunction(library, "jack_client_close", calls.client_close) &&
         TakeFunction(library, "jack_activate", calls.activate) &&
         TakeFunction(library, "jack_deactivate", calls.deactivate) &&
         TakeFunction(library, "jack_set_error_function", calls.set_error_function) &&
         TakeFunction(library, "jack_set_info_function", calls.set_info_function) &&
         TakeFunction(library, "jack_set_process_callback", calls.set_process_callback) &&
         TakeFunction(library, "jack_set_xrun_callback", calls.set_xrun_callback) &&
         TakeFunction(library, "jack_set_buffer_size_callback", calls.set_buffer_size_callback) &&
         TakeFunction(library, "jack_set_client_registration_callback", calls.set_client_registration_callback) &&
         TakeFunction(library, "jack_on_shutdown", calls.on_shutdown) &&
         TakeFunction(library, "jack_get_sample_rate", calls.get_sample_rate) &&
         TakeFunction(library, "jack_get_buffer_size", calls.get_buffer_size) &&
         TakeFunction(library, "jack_get_cycle_times", calls.get_cycle_times) &&
         TakeFunction(library, "jack_frame_time", calls.frame_time) &&
         TakeFunction(library, "jack_last_frame_time", calls.last_frame_time) &&
         TakeFunction(library, "jack_frames_since_cycle_start", calls.frames_since_cycle_start) &&
         TakeFunction(library, "jack_port_register", calls.port_register) &&
         TakeFunction(library, "jack_port_unregister", calls.port_unregister) &&
         TakeFunction(library, "jack_port_name", calls.port_name) &&
         TakeFunction(library, "jack_port_by_name", calls.port_by_name) &&
         TakeFunction(library, "jack_port_get_buffer", calls.port_get_buffer) &&
         TakeFunction(library, "jack_port_get_latency_range", calls.port_get_latency_range) &&
         TakeFunction(library, "jack_port_get_all_connections", calls.port_get_all_connections) &&
         TakeFunction(library, "jack_get_ports", calls.get_ports) &&
         TakeFunction(library, "jack_connect", calls.connect) &&
         TakeFunction(library, "jack_free", calls.free) &&
         TakeFunction(library, "jack_midi_get_event_count", calls.midi_get_event_count) &&
         TakeFunction(library, "jack_midi_event_get", calls.midi_event_get) &&
         TakeFunction(library, "jack_midi_clear_buffer", calls.midi_clear_buffer) &&
         TakeFunction(library, "jack_midi_event_write", calls.midi_event_write);
}

}  // namespace

// Filled once, by the thread that first wants a client; every other thread
// that calls through it runs on a client made after that (the library's own
// threads are started by the client), and finds it loaded.
const JackCalls* LoadJackCalls() {
  static const JackCalls* const loaded = LoadFunctionTable(kJackLibrary, TakeAllJack);
  return loaded;
}

const JackCalls& Jack() { return *LoadJackCalls(); }

}  // namespace velto::platform
