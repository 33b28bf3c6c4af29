#include "platform/system/HostPriority.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <span>

namespace velto::platform {
namespace {

// Engine threads run above everything ordinary but leave room above them for
// the audio server's own threads.
constexpr int kEngineFifoPriority = 60;

// More than the engine ever runs; a thread beyond them keeps normal scheduling.
constexpr int kMaxEngineThreads = 16;

struct EngineThreads {
  std::mutex lock;  // registration and the priority switch only; never in the audio path
  // A registration allocates nothing: it runs on the engine's own thread,
  // where a first allocation makes the C library set up a whole heap for
  // that thread (a large mapping and its first pages) during the start.
  std::array<pthread_t, kMaxEngineThreads> threads{};
  int count = 0;
  bool realTime = false;

  auto Registered() { return std::span(threads.data(), static_cast<std::size_t>(count)); }
};

EngineThreads& Engine() {
  static EngineThreads engine;
  return engine;
}

int ApplyScheduling(pthread_t thread, bool realTime) {
  sched_param parameter{};
  if (realTime) {
    parameter.sched_priority = std::clamp(kEngineFifoPriority, sched_get_priority_min(SCHED_FIFO),
                                          sched_get_priority_max(SCHED_FIFO));
  }
  return pthread_setschedparam(thread, realTime ? SCHED_FIFO : SCHED_OTHER, &parameter);
}

}  // namespace

bool CallingThreadHasNormalScheduling() {
  int policy = SCHED_OTHER;
  sched_param parameter{};
  if (pthread_getschedparam(pthread_self(), &policy, &parameter) != 0) return true;
  return policy == SCHED_OTHER;
}

bool SetCallingThreadBackground(bool background, int& error) {
  const sched_param parameter{};
  error = pthread_setschedparam(pthread_self(), background ? SCHED_BATCH : SCHED_OTHER, &parameter);
  return error == 0;
}

EngineThreadRegistration::EngineThreadRegistration() {
  EngineThreads& engine = Engine();
  const std::lock_guard guard(engine.lock);
  if (engine.count == kMaxEngineThreads) return;
  engine.threads[static_cast<std::size_t>(engine.count++)] = pthread_self();
  // Best effort: a refusal was already reported when real time was asked for.
  if (engine.realTime) ApplyScheduling(pthread_self(), true);
}

EngineThreadRegistration::~EngineThreadRegistration() {
  EngineThreads& engine = Engine();
  const std::lock_guard guard(engine.lock);
  const pthread_t self = pthread_self();
  const auto registered = engine.Registered();
  const auto found = std::find_if(registered.begin(), registered.end(),
                                  [self](pthread_t thread) { return pthread_equal(thread, self) != 0; });
  if (found == registered.end()) return;
  *found = registered.back();
  --engine.count;
}

bool SetEngineThreadsRealTime(bool on, int& error) {
  EngineThreads& engine = Engine();
  const std::lock_guard guard(engine.lock);
  engine.realTime = on;
  error = 0;
  for (const pthread_t thread : engine.Registered()) {
    const int result = ApplyScheduling(thread, on);
    if (result != 0) error = result;
  }
  return error == 0;
}

bool EngineThreadsRealTimeWanted() {
  EngineThreads& engine = Engine();
  const std::lock_guard guard(engine.lock);
  return engine.realTime;
}

int RegisteredEngineThreadCount() {
  EngineThreads& engine = Engine();
  const std::lock_guard guard(engine.lock);
  return engine.count;
}

}  // namespace velto::platform
