#include "platform/window/SystemBox.h"

#include "platform/window/DisplayLoss.h"
#include "platform/system/HostNames.h"
#include "platform/system/StopSignals.h"

#include <SDL.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velto::platform {
namespace {

std::string ToUtf8(const char* text) { return Cp1252ToUtf8(text != nullptr ? text : ""); }

bool HasDisplay() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver != nullptr && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)) {
    return false;
  }
  return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

int PrintBox(const SystemBoxRequest& request) {
  std::fprintf(stderr, "[%s] %s\n", ToUtf8(request.title).c_str(), ToUtf8(request.text).c_str());
  return request.buttonCount > 0 ? request.defaultButton : 0;
}

// SDL shows its box from child processes it forks and waits for, one after
// the other (its own X box; a dialog program when that fails). A stop
// signal must be able to close that box: the thread that shows it tells,
// from the child's side of each fork, which process the box is now.
std::atomic<int> boxChildFd{-1};
pthread_t boxThread{};

extern "C" void NoteBoxChild() {
  const int fd = boxChildFd.load();
  if (fd < 0 || pthread_equal(pthread_self(), boxThread) == 0) return;
  const pid_t self = getpid();
  (void)!write(fd, &self, sizeof self);
}

void WatchForBoxChild() {
  static std::once_flag once;
  std::call_once(once, [] { pthread_atfork(nullptr, nullptr, NoteBoxChild); });
}

// The SDL box, shown by a thread of its own so that this one keeps reading
// the stop flag.
class WaitedBox {
 public:
  explicit WaitedBox(const SDL_MessageBoxData& data) : data_(data) {
    if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) pipe_[0] = pipe_[1] = -1;
  }
  ~WaitedBox() {
    for (const int fd : pipe_) {
      if (fd >= 0) close(fd);
    }
  }
  WaitedBox(const WaitedBox&) = delete;
  WaitedBox& operator=(const WaitedBox&) = delete;

  bool CanWatch() const { return pipe_[0] >= 0; }

  void Show() {
    WatchForBoxChild();
    thread_ = std::thread([this] {
      boxThread = pthread_self();
      boxChildFd.store(pipe_[1]);
      shown_ = SDL_ShowMessageBox(&data_, &chosen_);
      boxChildFd.store(-1);
      done_.store(true);
    });
  }

  // Waits for the user's answer or a stop signal; true when answered.
  bool WaitForAnswer() {
    while (!done_.load()) {
      if (StopSignalReceived() != 0) return false;
      std::this_thread::sleep_for(kPollInterval);
    }
    thread_.join();
    return true;
  }

  // Closes the box a stop signal left waiting; false when it could not be
  // found within the deadline (then its thread is still inside SDL).
  bool Close() {
    const auto deadline = std::chrono::steady_clock::now() + kCloseDeadline;
    while (!done_.load() && std::chrono::steady_clock::now() < deadline) {
      if (const pid_t child = LatestChild(); child > 0) kill(child, SIGKILL);
      std::this_thread::sleep_for(kPollInterval / 5);
    }
    if (!done_.load()) return false;
    thread_.join();
    return true;
  }

  // The child SDL forked last since the previous look, or 0: only that one
  // may still be running (SDL waits for each before the next).
  pid_t LatestChild() const {
    pid_t latest = 0;
    for (pid_t child = 0; read(pipe_[0], &child, sizeof child) == sizeof child;) latest = child;
    return latest;
  }

  int Answer(const SystemBoxRequest& request) const { return shown_ == 0 ? chosen_ : PrintBox(request); }

 private:
  static constexpr auto kPollInterval = std::chrono::milliseconds(50);
  static constexpr auto kCloseDeadline = std::chrono::milliseconds(700);

  const SDL_MessageBoxData& data_;
  int pipe_[2] = {-1, -1};
  std::thread thread_;
  std::atomic<bool> done_{false};
  int shown_ = -1;
  int chosen_ = -1;
};

}  // namespace

int ShowSystemBox(const SystemBoxRequest& request) {
  // Asked to end: no one is to wait for an answer.
  if (StopSignalReceived() != 0) return request.escapeButton;
  if (!HasDisplay() || DisplayLost()) return PrintBox(request);

  std::vector<std::string> labels;
  std::vector<SDL_MessageBoxButtonData> buttons;
  labels.reserve(static_cast<std::size_t>(request.buttonCount));
  for (int i = 0; i < request.buttonCount; ++i) labels.push_back(ToUtf8(request.buttons[i]));
  for (int i = 0; i < request.buttonCount; ++i) {
    Uint32 flags = 0;
    if (i == request.defaultButton) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (i == request.escapeButton) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    buttons.push_back({flags, i, labels[static_cast<std::size_t>(i)].c_str()});
  }
  const std::string title = ToUtf8(request.title);
  const std::string text = ToUtf8(request.text);
  const SDL_MessageBoxData data{
      request.icon == SystemBoxIcon::Warning ? SDL_MESSAGEBOX_WARNING : SDL_MESSAGEBOX_INFORMATION,
      nullptr,
      title.c_str(),
      text.c_str(),
      static_cast<int>(buttons.size()),
      buttons.data(),
      nullptr};
  WaitedBox box(data);
  if (!box.CanWatch()) {
    // Nothing could tell which process to close: a stop ends the program.
    int chosen = -1;
    const EndAtOnceOnStopSignal endAtOnce;
    if (StopSignalReceived() != 0) return request.escapeButton;  // came just now
    if (SDL_ShowMessageBox(&data, &chosen) != 0) return PrintBox(request);
    return chosen;
  }
  box.Show();
  if (box.WaitForAnswer()) return box.Answer(request);
  // A stop: the box goes as Esc would close it, and the program ends
  // through its normal path, keeping what that keeps.
  if (!box.Close()) {
    const EndAtOnceOnStopSignal endAtOnce;
    NoteStop(StopSignalReceived());  // the box cannot be taken away: end here
  }
  return request.escapeButton;
}

}  // namespace velto::platform
