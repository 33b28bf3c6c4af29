#pragma once
// What the whole-program tests of a plug-in that breaks need: one of the
// tests' own plug-ins in the user's plug-in folder, a song that uses it,
// and the marks the program leaves of it: the run journal, the auto-save
// and the plug-in database.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ProgramRun.h"
#include "model/objects/AudioPlugIn.h"
#include "model/objects/Project.h"
#include "plugins/vst/PlugInDatabase.h"
#include "support/FileText.h"
#include "support/IsolatedFolders.h"

namespace velto::test {

// The tests' plug-in `name` (a library the build made) copied into the
// user's plug-in folder; its path there.
inline std::filesystem::path InstallTestPlugIn(const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path library = fs::path(std::getenv("VST_PATH")) / (name + ".so");
  fs::create_directories(library.parent_path());
  fs::copy_file(fs::path(VELTO_TEST_PLUGIN_DIR) / (name + ".so"), library, fs::copy_options::overwrite_existing);
  return library;
}

// The plug-in WritePlugInSong puts into the song.
inline std::string& SongPlugInName() {
  static std::string name;
  return name;
}

// Writes `song` (while the program starts: WriteSongAtStart): a new song
// with SongPlugInName() in the first insert slot of the first Channels strip.
inline bool WritePlugInSong(const std::filesystem::path& song) {
  NewProject(kSongComposition);
  Project* project = CurrentProject();
  const bool made =
      SetMixerSlotPlugin(project, kChannelsSection, 0, 0, kVstEffectType, SongPlugInName().c_str()) != nullptr &&
      Succeeded(SaveProject(ProgramPathOf(song).c_str()));
  DeleteProject(project);
  SetCurrentProjectPointer(nullptr);
  SetLastProjectFile(nullptr);
  return made;
}

// The first instance's auto-save folder, with its run journal "Saved.Run"
// and its auto-save "Saved.Vlt".
inline std::filesystem::path AutoSaveFolder() {
  return std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "Velto" / "Projects";
}

// The fields of `library`'s entry in the plug-in database on the disk,
// empty when it has none.
inline std::string PlugInEntryOnDisk(const std::filesystem::path& library) {
  const std::string database = ReadFileText(UserSettingsFolder() / "Plugins.Set");
  const std::size_t entry = database.find("pluginfile=" + library.string());
  if (entry == std::string::npos) return {};
  return database.substr(entry, database.find("pluginfile=", entry + 1) - entry);
}

inline bool MarkedBadOnDisk(const std::filesystem::path& library) {
  return PlugInEntryOnDisk(library).find("type=" + std::to_string(static_cast<std::int32_t>(kBadPlugInType))) !=
         std::string::npos;
}

// The database as the program left it: the entry switched off and marked bad.
inline void ExpectMarkedBadInTheDatabase(const std::filesystem::path& library) {
  const std::string fields = PlugInEntryOnDisk(library);
  ASSERT_FALSE(fields.empty()) << ReadFileText(UserSettingsFolder() / "Plugins.Set");
  EXPECT_NE(fields.find("enabled=0"), std::string::npos) << fields;
  EXPECT_TRUE(MarkedBadOnDisk(library)) << fields;
}

}  // namespace velto::test
