#pragma once
// A virtual X server of a test's own: Xvfb picks a free display number and
// tells it through a pipe (-displayfd), so parallel runs never collide. The
// server ends with the object. Every wait for it is bounded.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

extern char** environ;

namespace velto::test {

class XvfbServer {
 public:
  // Starts "Xvfb" with one screen of that size and 24-bit depth and a black
  // root window, so anything shown stands out; Running() tells whether it
  // came up. A server that ends before it tells its number (two starting
  // at once can both go for the same free number) is started again.
  XvfbServer(int width, int height) {
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    for (int attempt = 0; attempt < kAttempts && display_.empty(); ++attempt) Start(screen);
  }
  // A server that does not end on SIGTERM in time is killed.
  ~XvfbServer() { Stop(); }
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  static constexpr int kAttempts = 3;
  static constexpr std::chrono::seconds kStartLimit{60};
  static constexpr std::chrono::seconds kEndLimit{10};

  bool Running() const { return !display_.empty(); }
  // The display name, e.g. ":5".
  const std::string& Display() const { return display_; }

 private:
  // The write end reaches the server alone, as its descriptor 3: both ends
  // are closed on exec, so no other child the test process starts meanwhile
  // keeps the pipe open after the server ended.
  void Start(const std::string& screen) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    // Without GLX: the program draws into its window's own surface and never
    // asks for OpenGL, and loading the GL drivers was four fifths of the
    // server's start (about a second of processor time each).
    const char* argv[] = {"Xvfb", "-displayfd", "3", "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                          "-noreset", "-br", "-extension", "GLX", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = ::posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
      pid_ = -1;
      ::close(fds[0]);
      return;
    }
    const std::string number = ReadNumber(fds[0]);
    ::close(fds[0]);
    if (number.empty()) {
      Stop();
    } else {
      display_ = ":" + number;
    }
  }

  // The number the server writes once it accepts clients; empty when the
  // pipe ends without it or it does not come in time.
  static std::string ReadNumber(int fd) {
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    while (true) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd readable{fd, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) == 0) return {};
      char c = 0;
      const ssize_t got = ::read(fd, &c, 1);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return {};
      if (c == '\n') return number;
      number += c;
    }
  }

  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + kEndLimit;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() >= deadline) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    pid_ = -1;
  }

  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace velto::test
