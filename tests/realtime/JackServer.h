#pragma once
// A JACK server with its dummy back-end for one test: started under one of a
// few fixed names, made the default server of this process, waited for, and
// stopped by its process id when the object goes.
//
// Why fixed names: JACK keeps at most eight servers in one registry in shared
// memory and only reclaims the entry of a dead server when a server of the
// same name starts. A run killed half-way (a timeout, Ctrl+C) leaves its entry
// behind; with a new name every time, eight such runs would block JACK on the
// machine for good. A lock file per name keeps parallel tests apart.
//
// A name can also be spoilt for good: a killed run's server that stays a
// defunct process still holds its entry in JACK's registry, and a new server
// of that name then starts but turns every client away. A server that takes
// no client marks its name spoilt (Spoil), and no later server of this
// process uses it again.
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "platform/audio/JackAudio.h"

namespace velto::test {

class JackServer {
 public:
  explicit JackServer(std::chrono::seconds patience = std::chrono::seconds(60), int period = 1024, int rate = 48000)
      : rate_(rate) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    // A name can still be held by something we cannot see (JACK checks the
    // registered process id, which the system may have handed on), so a
    // server that will not start under one name is tried under the next.
    for (int first = 0; !up_ && TakeSlot(first, deadline); first = slot_ + 1) {
      up_ = Start(period, deadline);
      if (!up_) Stop();
    }
  }

  ~JackServer() { Stop(); }

  JackServer(const JackServer&) = delete;
  JackServer& operator=(const JackServer&) = delete;

  bool Up() const { return up_; }
  const std::string& Name() const { return name_; }
  // This server's name turned clients away: no later server takes it.
  void Spoil() {
    if (slot_ >= 0) SpoiltSlots()[static_cast<std::size_t>(slot_)] = true;
  }
  // What the server printed (for a failure message).
  std::string Log() const { return pid_ > 0 ? ReadLog() : log_; }
  // Whether it said it lost cycles: a server too late for a cycle may drop
  // what its ports held then.
  bool LostCycles() const { return Log().find("XRun") != std::string::npos; }

 private:
  static constexpr int kSlots = 4;

  static std::array<bool, kSlots>& SpoiltSlots() {
    static std::array<bool, kSlots> spoilt{};
    return spoilt;
  }

  // Locks one of the fixed names, starting the search at `first`.
  bool TakeSlot(int first, std::chrono::steady_clock::time_point deadline) {
    const auto locks = std::filesystem::temp_directory_path() / "velto-jack-test-slots";
    std::error_code error;
    std::filesystem::create_directories(locks, error);
    while (std::chrono::steady_clock::now() < deadline) {
      for (int step = 0; step < kSlots; ++step) {
        const int slot = (first + step) % kSlots;
        if (SpoiltSlots()[static_cast<std::size_t>(slot)]) continue;
        const auto lock = locks / ("slot-" + std::to_string(slot));
        const int descriptor = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (descriptor < 0) continue;
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
          lock_ = descriptor;
          slot_ = slot;
          name_ = "velto-test-" + std::to_string(slot);
          return true;
        }
        ::close(descriptor);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
  }

  bool Start(int period, std::chrono::steady_clock::time_point deadline) {
    folder_ = std::filesystem::temp_directory_path() / (name_ + "-" + std::to_string(::getpid()));
    // A server a killed run left behind still holds the name.
    const std::string leftover = "'^jackd -n " + name_ + " '";
    Run("pkill -f " + leftover + " 2>/dev/null; true");
    const auto leftoverRuns = [&] { return Run("pgrep -f " + leftover + " >/dev/null"); };
    for (int i = 0; i < 100 && leftoverRuns(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // One that will not go would answer in place of ours: another name.
    if (leftoverRuns()) return false;
    // A client or server that was killed leaves its semaphores and memory
    // behind, and JACK will not make a client whose semaphore exists.
    RemoveLeftovers();
    std::filesystem::create_directories(folder_);
    // Synchronous mode (-S): the server waits for every client each cycle, so
    // a test client starved by a busy machine delays the cycle instead of
    // having its port buffers skipped, and no MIDI is lost.
    const std::string command = "JACK_NO_AUDIO_RESERVATION=1 jackd -n " + name_ +
                                " -S -r -t 10000 -d dummy -r " + std::to_string(rate_) + " -p " +
                                std::to_string(period) + " >" + Quoted(folder_ / "jackd.log") +
                                " 2>&1 & echo $! >" + Quoted(folder_ / "jackd.pid");
    if (std::system(command.c_str()) != 0) return false;
    std::ifstream(folder_ / "jackd.pid") >> pid_;
    if (pid_ <= 0) return false;
    ::setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
    while (std::chrono::steady_clock::now() < deadline) {
      // Only our own server counts. When it gives up (JACK still has the
      // name registered to a process that has not gone, a defunct one too),
      // the next name is tried.
      if (!Alive()) return false;
      if (Answers() && Alive()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  void Stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      // Wait (a while) until it has gone, so its shared memory is cleaned up.
      for (int i = 0; i < 500 && Alive(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      pid_ = 0;
    }
    ::unsetenv("JACK_DEFAULT_SERVER");
    log_ = ReadLog();
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
    RemoveLeftovers();
    if (lock_ >= 0) ::close(lock_);  // releases the name
    lock_ = -1;
  }

  // Asked of the system directly: a shell for each look would copy this
  // whole (sanitized, large) process a few times a second. A server that
  // ended as this process's child (a reaper of orphans) is reaped here; one
  // that ended as another's waits, defunct, until that one reaps it (the
  // system's first process may take a second or more), but has already
  // let go of its name and memory.
  bool Alive() const {
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return false;
    return ::kill(pid_, 0) == 0 && !Defunct();
  }
  // Ended, and waiting to be reaped.
  bool Defunct() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The state follows the command's name, which may hold anything but
    // ends at the last parenthesis.
    const std::size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos || nameEnd + 2 >= line.size()) return false;
    const char state = line[nameEnd + 2];
    return state == 'Z' || state == 'X';
  }

  std::string ReadLog() const {
    std::ifstream file(folder_ / "jackd.log");
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }

  static std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }
  static bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }
  bool Answers() const { return Run("jack_wait -s " + name_ + " -c 2>/dev/null | grep -q '^running'"); }

  // Semaphores and shared memory of this name, while no server holds it:
  // clients that outlive their server, or anything killed, leave them behind.
  void RemoveLeftovers() const {
    std::error_code error;
    const std::string mark = "_" + name_ + "_";
    for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", error)) {
      const std::string file = entry.path().filename().string();
      const bool semaphore = file.rfind("jack_sem.", 0) == 0 && file.find(mark) != std::string::npos;
      const bool memory = file.rfind("jack" + mark, 0) == 0;
      if (semaphore || memory) {
        std::filesystem::remove(entry.path(), error);
      }
    }
  }

  std::string name_;
  std::string log_;
  std::filesystem::path folder_;
  long pid_ = 0;
  int slot_ = -1;
  int lock_ = -1;
  int rate_ = 48000;
  bool up_ = false;
};

// How StartJackServerFor's reason begins when no server started at all.
inline constexpr char kNoJackServer[] = "no JACK server could start";

// Whether `server` lets a client in (one that leaves again at once).
inline bool TakesAProbeClient(JackServer& server) { return platform::JackServerAnswers(server.Name()); }

// A server on which `takesClient(server)` succeeds. A fresh dummy server
// now and then takes no client at all: it stalls for good ("Driver is not
// running") or refuses every client (status 33, after a killed run left a
// server of its name behind); one more server, under another name, is the
// remedy. Nullptr, with what the servers said in `why`, when neither took
// the client.
template <class TakesClient>
std::unique_ptr<JackServer> StartJackServerFor(TakesClient&& takesClient, std::string& why,
                                               std::chrono::seconds patience = std::chrono::seconds(60),
                                               int period = 1024, int rate = 48000) {
  why.clear();
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto server = std::make_unique<JackServer>(patience, period, rate);
    if (!server->Up()) {
      why += std::string(kNoJackServer) + ":\n" + server->Log();
      return nullptr;
    }
    if (takesClient(*server)) return server;
    server->Spoil();
    why += "the server " + server->Name() + " took no client:\n" + server->Log() + "\n";
  }
  return nullptr;
}

}  // namespace velto::test
