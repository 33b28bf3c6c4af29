#pragma once
// What the JACK library does to every client of this process at once.
//
// When the library has seen a server go away (a client's notice thread read
// the end of its socket), the next client opened in the process first closes
// and frees every client the process still has, whichever server they
// belong to. A client opened before such a clean-up must never be used or
// closed again: closing it a second time crashes inside the library. The
// notice of a server that stopped can arrive late, after clients of a new
// server were opened, so those go too.
#include <cstdint>
#include <string>

namespace velto::platform {

// Routes the library's messages here: they stay quiet (a missing server is
// an answer, not an error worth printing) and the clean-up is counted. Call
// before opening a client; calling again does nothing.
void TakeJackMessages();

// How many clean-ups the library has made so far.
std::uint64_t JackCleanUps();

// Opens a client on `server` (empty: the default one) without starting a
// server; nullptr with JACK's status bits in `status` when it fails. A
// server too busy to finish the handshake is asked again a few times. The
// first open loads the JACK library; without it every open fails as with
// no server.
void* OpenJackClient(const std::string& server, const std::string& name, unsigned& status);
// The same, saying in `error` why it failed.
void* OpenJackClient(const std::string& server, const std::string& name, std::string& error);

// Keeps a client whose server went away, or that the library already
// freed, reachable and never closed (closing it touches the dead server's
// memory, or freed memory).
void KeepJackOrphan(void* client);

// Whether closing a JACK port deactivates its client first: this program's
// step before the library's unregistering (see JackLibrary.cpp) is the one
// the MIDI library calls, which takes the executable exporting it.
bool JackPortsCloseInactive();

// The clean-up count when a client was opened: the client exists while the
// count has not moved on.
class JackClientAge {
 public:
  JackClientAge() : cleanUps_(JackCleanUps()) {}
  bool Freed() const { return cleanUps_ != JackCleanUps(); }

 private:
  std::uint64_t cleanUps_;
};

}  // namespace velto::platform
