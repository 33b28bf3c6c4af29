/*
 * Starts other programs with posix_spawn and sees to it that an ended child is collected. Each
 * start goes through Spawn, which gives the child clean signals and its working folder; a detached
 * thread then waits for the end. A watched start first polls for an early failure and hands over
 * to that thread only if the child is still running. Programs can also be looked up by name along
 * a search path.
 */
#include "platform/system/HostProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

#include "platform/files/HostFiles.h"

extern char** environ;

namespace velto::platform {
namespace {

// Spawn attributes that give the child default signal handling and an empty
// signal mask, whatever the starting thread had.
class CleanSignals {
 public:
  CleanSignals() {
    posix_spawnattr_init(&attributes_);
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes_, &none);
    posix_spawnattr_setsigdefault(&attributes_, &all);
    // The mask and the default set take effect only when their flags are set.
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~CleanSignals() { posix_spawnattr_destroy(&attributes_); }
  const posix_spawnattr_t* get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

class FolderChange {
 public:
  explicit FolderChange(const std::string& folder) {
    posix_spawn_file_actions_init(&actions_);
    // The change happens in the child, so the caller's own current folder stays as it is; an empty
    // folder means the child inherits it.
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions_, folder.c_str());
  }
  ~FolderChange() { posix_spawn_file_actions_destroy(&actions_); }
  const posix_spawn_file_actions_t* get() const { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

int FailureOf(int status);

// Reaps the child when it ends; `end` (when given) then holds its failing status.
void ReapInBackground(pid_t child, LaterEnd end = nullptr) {
  // Captured by value, because the detached thread outlives this call; its share of the pointer
  // keeps the status alive even if the caller drops its own.
  std::thread([child, end] {
    int status = 0;
    pid_t ended = -1;
    while ((ended = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    // If the wait itself failed there is no status to read, and the end counts as 0.
    if (end != nullptr) end->store(ended == child ? FailureOf(status) : 0);
  }).detach();
}

// Spawns the program; 0 and its process id, or the system's error number.
int Spawn(const std::string& program, const std::vector<std::string>& arguments, const std::string& workingFolder,
          pid_t& child) {
  std::vector<char*> argv;
  std::string name = program;
  argv.push_back(name.data());
  // posix_spawn wants writable strings, so argv points into these copies, which must not be
  // resized once their addresses are taken.
  std::vector<std::string> copies(arguments);
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);

  const CleanSignals signals;
  const FolderChange folder(workingFolder);
  return ::posix_spawn(&child, program.c_str(), folder.get(), signals.get(), argv.data(), environ);
}

// The failing status of a program that has ended: its exit status, or 128
// and the signal that ended it; 0 when it ended well.
int FailureOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A child ended by SIGSEGV, signal 11 on Linux, gives 139.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 0;
}

}  // namespace

int StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& workingFolder) {
  pid_t child = 0;
  const int error = Spawn(program, arguments, workingFolder, child);
  if (error != 0) return error;
  ReapInBackground(child);
  return 0;
}

int StartProgramWatched(const std::string& program, const std::vector<std::string>& arguments,
                        const std::string& workingFolder, int watchMs) {
  LaterEnd unused;
  return StartProgramWatched(program, arguments, workingFolder, watchMs, unused);
}

int StartProgramWatched(const std::string& program, const std::vector<std::string>& arguments,
                        const std::string& workingFolder, int watchMs, LaterEnd& later) {
  // Cleared first, so it stays null when the spawn fails or the child ends during the watch; a
  // caller finds a status to follow only for a child handed to the background thread.
  later.reset();
  pid_t child = 0;
  const int error = Spawn(program, arguments, workingFolder, child);
  if (error != 0) return error;
  constexpr int kStepMs = 10;
  // With watchMs at 25 the child is polled three times, about 0, 10 and 20 ms after the start, and
  // the last sleep ends near 30. At 0 or below there is no poll at all.
  for (int waited = 0; waited < watchMs; waited += kStepMs) {
    int status = 0;
    const pid_t ended = ::waitpid(child, &status, WNOHANG);
    if (ended == child) return FailureOf(status);
    if (ended < 0 && errno != EINTR) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
  }
  // Set before the thread starts, so this value cannot overwrite the final status the thread
  // stores.
  later = std::make_shared<std::atomic<int>>(kStillRunning);
  ReapInBackground(child, later);
  return 0;
}

std::optional<std::string> FindProgramOnPath(const std::string& name, const std::optional<std::string>& searchPath) {
  std::string folders;
  if (searchPath) {
    // A given search path replaces PATH even when it is empty.
    folders = *searchPath;
  } else if (const char* path = std::getenv("PATH")) {
    folders = path;
  }
  std::size_t begin = 0;
  while (begin <= folders.size()) {
    std::size_t end = folders.find(':', begin);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = folders.substr(begin, end - begin);
    // Empty and relative entries are skipped, so the result does not depend on the current folder.
    if (!folder.empty() && folder.front() == '/') {
      const std::string candidate = folder + (folder.back() == '/' ? "" : "/") + name;
      if (HostIsExecutableFile(candidate)) return candidate;
    }
    // Steps over the colon; after the last entry this passes the size and ends the loop. In
    // "/usr/bin:/bin" the entries begin at 0 and 9, and 14 is past the size of 13.
    begin = end + 1;
  }
  return std::nullopt;
}

}  // namespace velto::platform
