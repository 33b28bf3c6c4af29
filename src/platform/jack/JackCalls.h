#pragma once
// The JACK library's functions, reached through a table filled when a JACK
// client is first wanted. The program's start, and a machine that never
// uses JACK, do not load the library: loading it and the libraries it needs
// costs the start time for devices the start never opens.
//
// Only files of this folder and the ones after it include this header.
#include <jack/jack.h>
#include <jack/midiport.h>

namespace velto::platform {

// One pointer per JACK function this program calls, named as the library
// names it without its "jack_".
struct JackCalls {
  decltype(&::jack_client_open) client_open = nullptr;
  decltype(&::jack_client_close) client_close = nullptr;
  decltype(&::jack_activate) activate = nullptr;
  decltype(&::jack_deactivate) deactivate = nullptr;
  decltype(&::jack_set_error_function) set_error_function = nullptr;
  decltype(&::jack_set_info_function) set_info_function = nullptr;
  decltype(&::jack_set_process_callback) set_process_callback = nullptr;
  decltype(&::jack_set_xrun_callback) set_xrun_callback = nullptr;
  decltype(&::jack_set_buffer_size_callback) set_buffer_size_callback = nullptr;
  decltype(&::jack_set_client_registration_callback) set_client_registration_callback = nullptr;
  decltype(&::jack_on_shutdown) on_shutdown = nullptr;
  decltype(&::jack_get_sample_rate) get_sample_rate = nullptr;
  decltype(&::jack_get_buffer_size) get_buffer_size = nullptr;
  decltype(&::jack_get_cycle_times) get_cycle_times = nullptr;
  decltype(&::jack_frame_time) frame_time = nullptr;
  decltype(&::jack_last_frame_time) last_frame_time = nullptr;
  decltype(&::jack_frames_since_cycle_start) frames_since_cycle_start = nullptr;
  decltype(&::jack_port_register) port_register = nullptr;
  decltype(&::jack_port_unregister) port_unregister = nullptr;
  decltype(&::jack_port_name) port_name = nullptr;
  decltype(&::jack_port_by_name) port_by_name = nullptr;
  decltype(&::jack_port_get_buffer) port_get_buffer = nullptr;
  decltype(&::jack_port_get_latency_range) port_get_latency_range = nullptr;
  decltype(&::jack_port_get_all_connections) port_get_all_connections = nullptr;
  decltype(&::jack_get_ports) get_ports = nullptr;
  decltype(&::jack_connect) connect = nullptr;
  decltype(&::jack_free) free = nullptr;
  decltype(&::jack_midi_get_event_count) midi_get_event_count = nullptr;
  decltype(&::jack_midi_event_get) midi_event_get = nullptr;
  decltype(&::jack_midi_clear_buffer) midi_clear_buffer = nullptr;
  decltype(&::jack_midi_event_write) midi_event_write = nullptr;
};

// Loads the library on the first call (later calls only answer); nullptr
// when it is missing or lacks one of the functions, as on a machine without
// JACK. It may wait on the loader: never call it on a real-time thread.
const JackCalls* LoadJackCalls();

// The table once LoadJackCalls has given it. Code holding a JACK client
// calls through it: a client exists only once the library is loaded.
const JackCalls& Jack();

}  // namespace velto::platform
