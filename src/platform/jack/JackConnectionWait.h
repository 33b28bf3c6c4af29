#pragma once
// Waiting until a new JACK connection carries data.
//
// jack_connect returns once the server has recorded a connection, but the
// graph the server runs its cycles on can take it up only a cycle or so
// later. What a new output port sends in between is written into a buffer
// no one reads and is lost for good: the first notes after the ports open,
// or the resets of a panic that has just reopened them. A caller that may
// send at once waits here after connecting.
#include <chrono>
#include <string>

namespace velto::platform {

// Whether `port` (a full JACK port name) is the port `portName` of the
// client `clientName`, or of a second client of that name that JACK renamed
// to `clientName-NN`.
bool IsClientPort(const std::string& port, const std::string& clientName, const std::string& portName);

// Waits until the graph that `client` (an open JACK client) sees running
// connects such a port to the port `peer` (a full name), at most `limit`.
// True once it does; false at once when there is no port `peer`, false
// after the limit otherwise. It sleeps: never call it on a real-time thread.
bool WaitForJackConnection(void* client, const std::string& clientName, const std::string& portName,
                           const std::string& peer, std::chrono::milliseconds limit);

// Closes a client made by OpenJackClient, or keeps it unclosed when it is
// gone (see JackLibrary.h).
void CloseJackClient(void* client, bool gone);

}  // namespace velto::platform
