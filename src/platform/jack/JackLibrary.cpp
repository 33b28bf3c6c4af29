// The JACK library's message functions, and the one message that says it
// freed every client of the process.
#include "platform/jack/JackLibrary.h"

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/jack/JackCalls.h"

namespace velto::platform {
namespace {

// Called on any thread the library runs (the caller of an open, a client's
// notice thread), so it only compares and counts.
std::atomic<std::uint64_t>& CleanUps() {
  static std::atomic<std::uint64_t> count{0};
  return count;
}

void OnJackError(const char* text) {
  static constexpr char kCleanUp[] = "Jack server was closed but clients are still allocated";
  if (text != nullptr && std::strncmp(text, kCleanUp, sizeof kCleanUp - 1) == 0) {
    CleanUps().fetch_add(1, std::memory_order_acq_rel);
  }
}

void OnJackInfo(const char*) {}

jack_client_t* TryOpenClient(const std::string& server, const std::string& name, jack_status_t& status) {
  const int options = JackNoStartServer | (server.empty() ? 0 : JackServerName);
  const auto open = Jack().client_open;
  if (server.empty()) return open(name.c_str(), static_cast<jack_options_t>(options), &status);
  return open(name.c_str(), static_cast<jack_options_t>(options), &status, server.c_str());
}

}  // namespace

// A server that answers but is too busy to finish the handshake (a loaded
// machine, several servers starting at once) reports a communication error;
// that passes, so the open is tried again a few times. A missing server is
// an answer at once.
void* OpenJackClient(const std::string& server, const std::string& name, unsigned& status) {
  if (LoadJackCalls() == nullptr) {
    status = JackFailure | JackServerFailed;  // as with no server: nothing of JACK is there
    return nullptr;
  }
  TakeJackMessages();
  constexpr int kAttempts = 4;
  for (int attempt = 1;; ++attempt) {
    jack_status_t answer{};
    jack_client_t* client = TryOpenClient(server, name, answer);
    status = static_cast<unsigned>(answer);
    const bool transient = (answer & JackServerError) != 0 && (answer & JackServerFailed) == 0;
    if (client != nullptr || !transient || attempt == kAttempts) return client;
    std::this_thread::sleep_for(std::chrono::milliseconds(100 * attempt));
  }
}

void* OpenJackClient(const std::string& server, const std::string& name, std::string& error) {
  unsigned status = 0;
  void* client = OpenJackClient(server, name, status);
  if (client == nullptr) error = "the JACK server refused the client (status " + std::to_string(status) + ")";
  return client;
}

void KeepJackOrphan(void* client) {
  static std::mutex lock;
  static auto* orphans = new std::vector<void*>;
  const std::lock_guard<std::mutex> guard(lock);
  orphans->push_back(client);
}

void TakeJackMessages() {
  if (LoadJackCalls() == nullptr) return;
  static std::once_flag once;
  std::call_once(once, [] {
    Jack().set_error_function(OnJackError);
    Jack().set_info_function(OnJackInfo);
  });
}

std::uint64_t JackCleanUps() { return CleanUps().load(std::memory_order_acquire); }

bool JackPortsCloseInactive() {
  return ::dlsym(RTLD_DEFAULT, "jack_port_unregister") == reinterpret_cast<void*>(&jack_port_unregister);
}

}  // namespace velto::platform

// The MIDI library closes a JACK port by unregistering it while the port's
// client is still active, and only then closes the client. The JACK library
// erases the port from the client's port list before it asks the server,
// while the client's notice thread walks that list on every latency notice
// without a lock: a notice set off by an earlier change of the graph,
// arriving just then, reads the freed entry and crashes. Deactivating the
// client first ends that: the server answers the deactivation only after the
// notice being handled, and an inactive client walks no list. The port's
// client is closed right after, so nothing else changes. This definition
// takes the place of the library's for the MIDI library's calls; ours never
// unregister a port.
//
// The JACK library is loaded only when first wanted, so the linker exports
// this definition on purpose (see src/platform/CMakeLists.txt): a library
// loaded later binds to the executable's exported names first. It reaches
// the library's own functions through its handle.
extern "C" int jack_port_unregister(jack_client_t* client, jack_port_t* port) {
  using velto::platform::Jack;
  if (velto::platform::LoadJackCalls() == nullptr) return -1;
  if (client != nullptr) Jack().deactivate(client);
  return Jack().port_unregister(client, port);
}
