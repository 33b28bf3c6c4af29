#include "platform/system/PlugInLibrary.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/system/CrashJournal.h"
#include "platform/files/HostFiles.h"
#include "platform/files/HostFolderSearch.h"
#include "platform/system/StopSignals.h"

namespace velto::platform {
namespace {

std::string LoaderError() {
  const char* text = dlerror();
  return text != nullptr ? text : "unknown reason";
}

std::int64_t NowMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The child's exit code when its work gave nothing; any other failure
// (a signal, a sanitizer's report) counts as a crash.
constexpr int kNothingToAnswer = 3;

bool WriteAll(int fd, const std::uint8_t* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

[[noreturn]] void RunChild(int fd, const std::function<std::vector<std::uint8_t>()>& work) {
  LeaveCrashJournalToParent();
  const std::vector<std::uint8_t> answer = work();
  const bool ok = !answer.empty() && WriteAll(fd, answer.data(), answer.size());
  close(fd);
  // _exit: the parent's exit handlers and buffers are not the child's to run.
  _exit(ok ? 0 : kNothingToAnswer);
}

// How a wait for the child ended.
enum class ChildWait { Finished, TimedOut, Stopped };

// The wait ends early for a stop signal: the program is asked to end, and
// the child is not to blame for it.
ChildWait PastDeadline(std::int64_t deadline) {
  if (StopSignalReceived() != 0) return ChildWait::Stopped;
  return NowMilliseconds() >= deadline ? ChildWait::TimedOut : ChildWait::Finished;
}

// Reads the child's answer until it closes the pipe or the deadline passes.
ChildWait ReadAnswer(int fd, std::int64_t deadline, std::size_t maxAnswer, std::vector<std::uint8_t>& answer) {
  std::uint8_t chunk[4096];
  for (;;) {
    if (const ChildWait late = PastDeadline(deadline); late != ChildWait::Finished) return late;
    // Short polls, so that a stop signal is seen within a tenth of a second.
    const auto left = std::min<std::int64_t>(deadline - NowMilliseconds(), 100);
    pollfd wait{fd, POLLIN, 0};
    const int ready = poll(&wait, 1, static_cast<int>(std::max<std::int64_t>(left, 0)));
    if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
    if (ready < 0) return ChildWait::Finished;
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return ChildWait::Finished;
    const std::size_t room = maxAnswer - std::min(maxAnswer, answer.size());
    answer.insert(answer.end(), chunk, chunk + std::min(room, static_cast<std::size_t>(got)));
  }
}

// Waits for the child's end until the deadline: a child may close its end
// of the pipe (every descriptor it did not open, say) and go on running.
ChildWait WaitForChild(pid_t child, std::int64_t deadline, int& status) {
  for (;;) {
    const pid_t ended = waitpid(child, &status, WNOHANG);
    if (ended == child || (ended < 0 && errno != EINTR)) return ChildWait::Finished;
    if (const ChildWait late = PastDeadline(deadline); late != ChildWait::Finished) return late;
    const timespec pause{0, 2 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
}

void KillChild(pid_t child) {
  kill(child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

IsolatedRun AfterWait(ChildWait wait) {
  return wait == ChildWait::Stopped ? IsolatedRun::Stopped : IsolatedRun::TimedOut;
}

}  // namespace

PlugInLoad OpenPlugInLibrary(const std::string& hostPath, PlugInLibrary& library, std::string& error) {
  library = {};
  dlerror();
  void* handle = dlopen(hostPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    error = LoaderError();
    return PlugInLoad::NotLoadable;
  }
  // The entry's names, newest first: some older plug-ins export only the
  // capitalised one.
  void* entry = nullptr;
  for (const char* name : {"VSTPluginMain", "main", "Main"}) {
    if (entry == nullptr) entry = dlsym(handle, name);
  }
  if (entry == nullptr) {
    error = "no entry function";
    dlclose(handle);
    return PlugInLoad::NoEntry;
  }
  library = {handle, entry};
  return PlugInLoad::Loaded;
}

std::vector<std::string> FilesInFolder(const std::string& folder) {
  std::vector<std::string> names;
  HostFolderSearch search;
  if (!search.Begin(folder)) return names;
  while (const std::optional<HostEntry> entry = search.Next()) {
    if (!entry->folder && HostIsRegularFile(folder + "/" + entry->name)) names.push_back(entry->name);
  }
  search.End();
  std::sort(names.begin(), names.end());
  return names;
}

void ClosePlugInLibrary(PlugInLibrary& library) {
  if (library.handle != nullptr) dlclose(library.handle);
  library = {};
}

IsolatedRun RunIsolated(const std::function<std::vector<std::uint8_t>()>& work, std::int32_t timeoutMs,
                        std::size_t maxAnswer, std::vector<std::uint8_t>& answer) {
  answer.clear();
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return IsolatedRun::NotStarted;
  const pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return IsolatedRun::NotStarted;
  }
  if (child == 0) {
    close(fds[0]);
    RunChild(fds[1], work);
  }
  close(fds[1]);
  const std::int64_t deadline = NowMilliseconds() + timeoutMs;
  const ChildWait read = ReadAnswer(fds[0], deadline, maxAnswer, answer);
  close(fds[0]);
  int status = 0;
  const ChildWait ended = read == ChildWait::Finished ? WaitForChild(child, deadline, status) : read;
  if (ended != ChildWait::Finished) {
    KillChild(child);
    return AfterWait(ended);
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == kNothingToAnswer) return IsolatedRun::Failed;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return IsolatedRun::Crashed;
  if (answer.empty()) return IsolatedRun::Failed;
  return IsolatedRun::Done;
}

}  // namespace velto::platform
