#include "platform/system/HostPriority.h"

#include <algorithm>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <vector>

namespace velto::platform {
namespace {

// Engine threads run above everything ordinary but leave room above them for
// the audio server's own threads.
constexpr int kEngineFifoPriority = 60;

struct EngineThreads {
  std::mutex lock;  // registration and the priority switch only; never in the audio path
  std::vector<pthread_t> threads;
  bool realTime = false;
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
  engine.threads.push_back(pthread_self());
  // Best effort: a refusal was already reported when real time was asked for.
  if (engine.realTime) ApplyScheduling(pthread_self(), true);
}

EngineThreadRegistration::~EngineThreadRegistration() {
  EngineThreads& engine = Engine();
  const std::lock_guard guard(engine.lock);
  const pthread_t self = pthread_self();
  const auto found = std::find_if(engine.threads.begin(), engine.threads.end(),
                                  [self](pthread_t thread) { return pthread_equal(thread, self) != 0; });
  if (found != engine.threads.end()) engine.threads.erase(found);
}

bool SetEngineThreadsRealTime(bool on, int& error) {
  EngineThreads& engine = Engine();
  const std::lock_guard guard(engine.lock);
  engine.realTime = on;
  error = 0;
  for (const pthread_t thread : engine.threads) {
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
  return static_cast<int>(engine.threads.size());
}

}  // namespace velto::platform
