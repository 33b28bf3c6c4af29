// The least a program that plays through JACK does while it plays, for the
// idle benchmark to measure beside the program: a client of the server named
// by JACK_DEFAULT_SERVER with two output ports wired to the server's
// playback, each period filled with silence. It waits for the stop signal,
// which ends it. Nothing of the program is linked, so what it costs is
// JACK's own floor for a client on this machine at the server's period.
#include <jack/jack.h>
#include <signal.h>

#include <cstring>

namespace {

jack_port_t* outputs[2] = {};

int FillWithSilence(jack_nframes_t frames, void*) {
  for (jack_port_t* port : outputs) {
    std::memset(jack_port_get_buffer(port, frames), 0, sizeof(jack_default_audio_sample_t) * frames);
  }
  return 0;
}

// The first two physical playback ports, as the program wires its outputs.
void WireToPlayback(jack_client_t* client) {
  const char** playback = jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsInput);
  if (playback == nullptr) return;
  for (int i = 0; i < 2 && playback[i] != nullptr; ++i) {
    jack_connect(client, jack_port_name(outputs[i]), playback[i]);
  }
  jack_free(static_cast<void*>(playback));
}

}  // namespace

int main() {
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGINT);
  // Blocked before JACK's threads start, so that only sigwait takes it.
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  jack_client_t* client = jack_client_open("jack-floor", JackNoStartServer, nullptr);
  if (client == nullptr) return 1;
  const char* names[2] = {"out_1", "out_2"};
  for (int i = 0; i < 2; ++i) {
    outputs[i] = jack_port_register(client, names[i], JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    if (outputs[i] == nullptr) return 1;
  }
  if (jack_set_process_callback(client, FillWithSilence, nullptr) != 0 || jack_activate(client) != 0) return 1;
  WireToPlayback(client);
  int signal = 0;
  sigwait(&stop, &signal);
  jack_deactivate(client);
  jack_client_close(client);
  return 0;
}
