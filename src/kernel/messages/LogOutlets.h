#pragma once
// What the log needs of the folders above it: the files it mirrors to and
// is saved as (files/) and the settings its header lists (settings/). Those
// report through messages and the log, so the log reaches them only through
// this table. The kernel's root fills it (LogOutlets.cpp there) with
// constants, so it is complete before anything logs and never changes.
#include <string_view>

namespace velto {

struct LogOutlets {
  // Appends the text and a line end to the file, creating it when missing.
  void (*appendLineToFile)(const char* path, std::string_view text);
  // Writes the bytes as the whole text file, keeping the old one on failure.
  void (*saveFile)(const char* path, std::string_view contents);
  // Deletes the file when it exists, without messages.
  void (*removeFile)(const char* path);
  // Logs every program setting as its settings-file line.
  void (*logSettings)();
};

extern const LogOutlets kLogOutlets;

}  // namespace velto
