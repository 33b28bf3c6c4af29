/*
 * Opens a JACK client only to count registrations: the notification thread raises an atomic
 * counter, which Open zeroes before activation so that no arrival is wiped out. Close lets the age
 * taken at the open decide whether the client may still be closed.
 */
#include "platform/jack/JackClientWatch.h"

#include "platform/jack/JackCalls.h"

#include "platform/jack/JackConnectionWait.h"

namespace velto::platform {

bool JackClientWatch::Open(const std::string& server, const std::string& name, std::string& error) {
  Close();
  auto* client = static_cast<jack_client_t*>(OpenJackClient(server, name, error));
  if (client == nullptr) return false;
  client_ = client;
  // Taken after the open, since that open may itself run a clean-up.
  age_ = JackClientAge();
  joined_.store(0, std::memory_order_release);
  // Registrations are told only to an active client.
  if (Jack().set_client_registration_callback(client, OnRegistration, this) != 0 || Jack().activate(client) != 0) {
    error = "the JACK server would not tell its clients";
    Close();
    return false;
  }
  return true;
}

void JackClientWatch::Close() {
  if (client_ == nullptr) return;
  CloseJackClient(client_, age_.Freed());
  client_ = nullptr;
}

// JACK's notification thread.
void JackClientWatch::OnRegistration(const char*, int registered, void* self) {
  if (registered != 0) static_cast<JackClientWatch*>(self)->joined_.fetch_add(1, std::memory_order_acq_rel);
}

}  // namespace velto::platform
