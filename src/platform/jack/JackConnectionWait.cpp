// Asking the JACK server's running graph about one connection.
#include "platform/jack/JackConnectionWait.h"

#include <algorithm>
#include <thread>

#include "platform/jack/JackCalls.h"
#include "platform/jack/JackLibrary.h"

namespace velto::platform {
namespace {

// JACK renames a client whose name is taken by appending "-" and a number.
bool IsRenamedSuffix(const std::string& text) {
  return text.size() >= 2 && text.front() == '-' &&
         std::all_of(text.begin() + 1, text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether any port connected to `peer` is the one asked for. The list is the
// graph the server's cycles run on, not the one a connect is still writing.
bool LinkedNow(jack_client_t* client, jack_port_t* peer, const std::string& clientName,
               const std::string& portName) {
  const char** links = Jack().port_get_all_connections(client, peer);
  if (links == nullptr) return false;
  bool found = false;
  for (const char** link = links; *link != nullptr && !found; ++link) {
    found = IsClientPort(*link, clientName, portName);
  }
  Jack().free(static_cast<void*>(links));
  return found;
}

}  // namespace

bool IsClientPort(const std::string& port, const std::string& clientName, const std::string& portName) {
  const std::size_t colon = port.find(':');
  if (colon == std::string::npos || port.compare(colon + 1, std::string::npos, portName) != 0) return false;
  const std::string client = port.substr(0, colon);
  if (client.compare(0, clientName.size(), clientName) != 0) return false;
  const std::string rest = client.substr(std::min(clientName.size(), client.size()));
  return rest.empty() || IsRenamedSuffix(rest);
}

bool WaitForJackConnection(void* client, const std::string& clientName, const std::string& portName,
                           const std::string& peer, std::chrono::milliseconds limit) {
  auto* jack = static_cast<jack_client_t*>(client);
  jack_port_t* peerPort = Jack().port_by_name(jack, peer.c_str());
  if (peerPort == nullptr) return false;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!LinkedNow(jack, peerPort, clientName, portName)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void CloseJackClient(void* client, bool gone) {
  if (client == nullptr) return;
  if (gone) {
    KeepJackOrphan(client);
    return;
  }
  Jack().client_close(static_cast<jack_client_t*>(client));
}

}  // namespace velto::platform
