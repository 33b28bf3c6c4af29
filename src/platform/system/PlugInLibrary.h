#pragma once
// Shared libraries opened for their plug-in entry function, and work run in
// a child process so that outside code that crashes or hangs cannot take the
// program with it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace velto::platform {

struct PlugInLibrary {
  void* handle = nullptr;
  void* entry = nullptr;  // "VSTPluginMain", else "main", else "Main"
};

enum class PlugInLoad { Loaded, NotLoadable, NoEntry };

// Opens the library at `hostPath` with every symbol bound now and kept local,
// and finds its entry function. On a failure nothing stays open and `error`
// holds the loader's reason.
PlugInLoad OpenPlugInLibrary(const std::string& hostPath, PlugInLibrary& library, std::string& error);
// Closes what OpenPlugInLibrary opened; nothing for an empty record.
void ClosePlugInLibrary(PlugInLibrary& library);

// The names of the regular files (links followed) in a folder, sorted; empty
// when the folder cannot be read.
std::vector<std::string> FilesInFolder(const std::string& folder);

enum class IsolatedRun { Done, Failed, Crashed, TimedOut, NotStarted, Stopped };

// Runs `work` in a child process and hands back the bytes it returned (at
// most `maxAnswer`). Done with the answer; Failed when `work` gave nothing;
// Crashed when the child died or broke off; TimedOut when it was still
// running after `timeoutMs`, answered or not (it is then killed); Stopped
// when a stop signal came meanwhile (the child is killed at once, and is
// not to blame); NotStarted when no child could be made.
IsolatedRun RunIsolated(const std::function<std::vector<std::uint8_t>()>& work, std::int32_t timeoutMs,
                        std::size_t maxAnswer, std::vector<std::uint8_t>& answer);

}  // namespace velto::platform
