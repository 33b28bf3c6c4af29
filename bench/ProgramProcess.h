#pragma once
// The program as a process of its own on a benchmark's virtual X server: a
// temporary copy of the program folder's data, a user of its own (settings,
// data, runtime folder, no plug-ins of the machine), its start and its end
// after a stop signal with the resources it used.
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "BenchFolder.h"

namespace velto::bench {

class ProgramProcess {
 public:
  // `folders` of the program folder are copied (Skins, Data, Projects).
  ProgramProcess(const std::string& name, const std::string& display, std::initializer_list<const char*> folders)
      : home_(name) {
    namespace fs = std::filesystem;
    const fs::path& home = home_.path();
    for (const char* folder : {"runtime", "config/Velto", "no-plugins"}) fs::create_directories(home / folder);
    fs::permissions(home / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    for (const char* folder : folders) {
      fs::copy(fs::path(VELTO_APP_DIR) / folder, home / folder, fs::copy_options::recursive);
      KeepFolderTimes(fs::path(VELTO_APP_DIR) / folder, home / folder);
    }
    environment_ = {"DISPLAY=" + display,
                    "VELTO_HOME=" + home.string(),
                    "HOME=" + home.string(),
                    "XDG_RUNTIME_DIR=" + (home / "runtime").string(),
                    "XDG_CONFIG_HOME=" + (home / "config").string(),
                    "XDG_DATA_HOME=" + (home / "data").string(),
                    // The machine's plug-ins would be offered first.
                    "VST_PATH=" + (home / "no-plugins").string(),
                    "SDL_VIDEODRIVER=x11",
                    "SDL_AUDIODRIVER=dummy"};
  }

  const std::filesystem::path& Home() const { return home_.path(); }
  std::filesystem::path SettingsFolder() const { return home_.path() / "config" / "Velto"; }

  // Another executable to start in the program's place, with the same
  // folders and environment.
  void UseExecutable(std::string path) { executable_ = std::move(path); }

  // One more environment variable ("NAME=value") for the next starts.
  void AddEnvironment(const std::string& variable) { environment_.push_back(variable); }

  // The copied folders keep the times of the installed ones: a folder that
  // changed in the last seconds has its names read anew at each look-up,
  // which an installed program folder never has.
  static void KeepFolderTimes(const std::filesystem::path& from, const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(from)) {
      if (entry.is_directory()) fs::last_write_time(to / fs::relative(entry.path(), from), entry.last_write_time());
    }
    fs::last_write_time(to, fs::last_write_time(from));
  }

  // The user's settings folder, made anew with only the settings file
  // (empty: a user's first start).
  void WriteSettings(const std::string& settings) const {
    std::filesystem::remove_all(SettingsFolder());
    std::filesystem::create_directories(SettingsFolder());
    if (!settings.empty()) RewriteSettingsFile(settings);
  }

  // The settings file written anew; the other files of the settings folder
  // stay as the last run left them.
  void RewriteSettingsFile(const std::string& settings) const {
    std::ofstream(SettingsFolder() / "Velto.Set", std::ios::binary | std::ios::trunc) << settings;
  }

  // Starts the program with the arguments; false when it could not start.
  bool Start(std::vector<std::string> arguments = {}) {
    const std::string& program = executable_;
    arguments.insert(arguments.begin(), program);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& variable : environment_) envp.push_back(variable.data());
    envp.push_back(nullptr);
    return ::posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) == 0;
  }

  pid_t Pid() const { return pid_; }

  // Sends the stop signal and waits for the end, at most `limit` (then the
  // program is killed); false when it did not end by itself.
  bool Stop(std::chrono::seconds limit = std::chrono::seconds(10)) {
    ::kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::wait4(pid_, &status, WNOHANG, &usage_) == 0) {
      if (std::chrono::steady_clock::now() >= deadline) {
        ::kill(pid_, SIGKILL);
        ::wait4(pid_, nullptr, 0, &usage_);
        return false;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }

  // The peak resident memory of the last run that ended, in MB.
  double PeakMegabytes() const { return static_cast<double>(usage_.ru_maxrss) / 1024.0; }
  // The processor time (user and system) of the last run that ended, in ms:
  // unlike the wall clock, hardly moved by what else the machine runs.
  double CpuMilliseconds() const {
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    return ms(usage_.ru_utime) + ms(usage_.ru_stime);
  }
  // Pages the last run touched for the first time: on a virtual machine
  // each can cost tens of microseconds of waiting that no processor time shows.
  double FirstTouchedPages() const { return static_cast<double>(usage_.ru_minflt); }

 private:
  BenchFolder home_;
  std::vector<std::string> environment_;
  std::string executable_ = (std::filesystem::path(VELTO_APP_DIR) / "velto").string();
  pid_t pid_ = -1;
  rusage usage_{};
};

}  // namespace velto::bench
