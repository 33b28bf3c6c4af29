#pragma once
// A JACK client that counts the other clients joining its server while it
// is open, also those that leave again at once (which no port list shows):
// how a check learns that something connected to a server at all.
#include <atomic>
#include <string>

#include "platform/jack/JackLibrary.h"

namespace velto::platform {

class JackClientWatch {
 public:
  JackClientWatch() = default;
  ~JackClientWatch() { Close(); }
  JackClientWatch(const JackClientWatch&) = delete;
  JackClientWatch& operator=(const JackClientWatch&) = delete;

  // Joins `server` as `name` and starts counting; false with the reason in
  // `error`.
  bool Open(const std::string& server, const std::string& name, std::string& error);
  void Close();

  // The clients that joined since Open.
  int Joined() const { return joined_.load(std::memory_order_acquire); }

 private:
  static void OnRegistration(const char* name, int registered, void* self);

  void* client_ = nullptr;
  JackClientAge age_;
  std::atomic<int> joined_{0};
};

}  // namespace velto::platform
