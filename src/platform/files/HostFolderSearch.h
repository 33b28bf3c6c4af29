#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/files/HostFiles.h"

namespace velto::platform {

// One pass over the entries of a folder, "." and ".." included, in the order
// the system gives them. An optional pattern with '*' and '?' filters names
// without regard to case; "*" and "*.*" both mean every name.
class HostFolderSearch {
 public:
  HostFolderSearch();
  ~HostFolderSearch();
  HostFolderSearch(const HostFolderSearch&) = delete;
  HostFolderSearch& operator=(const HostFolderSearch&) = delete;

  // Ends any search in progress and starts one; false when the folder cannot be read.
  bool Begin(const std::string& folder, const std::string& pattern = "*");
  // The next matching entry, or nothing when the folder is exhausted.
  std::optional<HostEntry> Next();
  void End();
  bool Active() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace velto::platform
