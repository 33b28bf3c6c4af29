#pragma once
// A JACK server with its dummy back-end for one test: started under a name
// of its own, made the default server of this process, waited for, and
// stopped by its process id when the object goes.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

namespace velto::test {

class JackServer {
 public:
  explicit JackServer(std::chrono::seconds patience = std::chrono::seconds(60), int period = 1024) {
    std::random_device random;
    std::ostringstream name;
    name << "velto-test-" << std::hex << random() << random();
    name_ = name.str();
    folder_ = std::filesystem::temp_directory_path() / name_;
    std::filesystem::create_directories(folder_);
    // Synchronous mode (-S): the server waits for every client each cycle, so
    // a test client starved by a busy machine delays the cycle instead of
    // having its port buffers skipped, and no MIDI is lost.
    const std::string command = "JACK_NO_AUDIO_RESERVATION=1 jackd -n " + name_ +
                                " -S -r -t 10000 -d dummy -r 48000 -p " +
                                std::to_string(period) + " >" + Quoted(folder_ / "jackd.log") +
                                " 2>&1 & echo $! >" + Quoted(folder_ / "jackd.pid");
    if (std::system(command.c_str()) != 0) return;
    std::ifstream(folder_ / "jackd.pid") >> pid_;
    if (pid_ <= 0) return;
    ::setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!up_ && std::chrono::steady_clock::now() < deadline) {
      up_ = Answers();
      if (!up_) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }

  ~JackServer() {
    if (pid_ > 0) {
      Run("kill " + std::to_string(pid_));
      // Wait (a while) until it has gone, so its shared memory is cleaned up.
      for (int i = 0; i < 100 && Run("kill -0 " + std::to_string(pid_) + " 2>/dev/null"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    }
    ::unsetenv("JACK_DEFAULT_SERVER");
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
    RemoveLeftSemaphores();
  }

  JackServer(const JackServer&) = delete;
  JackServer& operator=(const JackServer&) = delete;

  bool Up() const { return up_; }
  const std::string& Name() const { return name_; }
  // What the server printed (for a failure message).
  std::string Log() const {
    std::ifstream file(folder_ / "jackd.log");
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }

 private:
  static std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }
  static bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }
  bool Answers() const { return Run("jack_wait -s " + name_ + " -c 2>/dev/null | grep -q '^running'"); }

  // Clients that outlive their server leave their semaphores behind.
  void RemoveLeftSemaphores() const {
    std::error_code error;
    const std::string mark = "_" + name_ + "_";
    for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", error)) {
      const std::string file = entry.path().filename().string();
      if (file.rfind("jack_sem.", 0) == 0 && file.find(mark) != std::string::npos) {
        std::filesystem::remove(entry.path(), error);
      }
    }
  }

  std::string name_;
  std::filesystem::path folder_;
  long pid_ = 0;
  bool up_ = false;
};

}  // namespace velto::test
