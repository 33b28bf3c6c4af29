// Makes a lesson of the program folder from its text script:
//   velto_lessonmaker <program folder> <script.txt> <work folder>
// The program runs in a copy of the program folder under the work folder,
// with SDL's dummy drivers and user folders of its own, so that the
// builder's own settings are never touched. The lesson, its pictures, its
// spoken lines and the rate file land in "<program folder>/Lessons".
#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "Lesson.h"
#include "Narration.h"
#include "Photographer.h"
#include "Script.h"

namespace fs = std::filesystem;

namespace {

constexpr auto kLongestRun = std::chrono::minutes(3);

// The program folder's data the program needs to show its screen: the
// skins and the data, without the read-me and legal texts a start would
// show first and without the lessons being made.
void CopyProgramFolder(const fs::path& from, const fs::path& to) {
  fs::remove_all(to);
  fs::create_directories(to / "Lessons");
  for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
    const fs::path name = entry.path().filename();
    if (entry.is_directory() && name != "Lessons") fs::copy(entry.path(), to / name, fs::copy_options::recursive);
  }
}

void SetUpUser(const fs::path& work) {
  const fs::path home = work / "home", config = work / "config", runtime = work / "runtime";
  const fs::path plugIns = work / "no-plugins";
  for (const fs::path& folder : {home / "Songs", config / "Velto", runtime, plugIns}) fs::create_directories(folder);
  fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
  // AutoPlay off: a song that starts playing as it opens would be caught at
  // whatever position the clock had reached when the picture was taken, and
  // two makes of the same sources would give different lessons.
  std::ofstream(config / "Velto" / "Velto.Set", std::ios::binary)
      << "RamUsage=16000\r\nLogFileSize=0\r\nShowLegal=0\r\nFirstUserSession=0\r\nDisableAudio=1\r\n"
         "AutoPlay=0\r\nGrafXFolder=Skins\\Default\r\n";
  ::setenv("VELTO_HOME", (work / "program").c_str(), 1);
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  ::setenv("VST_PATH", plugIns.c_str(), 1);  // the builder's plug-ins are no part of a lesson
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
}

// The spoken lines into the lesson folder; lines without sound when the
// tools are missing.
std::vector<lessonmaker::Spoken> SpeakLines(const std::vector<lessonmaker::ScriptLine>& lines, const fs::path& work,
                                            const fs::path& lessons) {
  const bool speaking = lessonmaker::NarrationToolsPresent();
  if (!speaking) std::cerr << "velto_lessonmaker: espeak-ng or sox is missing: the lesson has no sound\n";
  std::vector<lessonmaker::Spoken> spoken;
  for (const lessonmaker::ScriptLine& line : lines) {
    if (line.kind != lessonmaker::LineKind::Say) continue;
    const std::string sound = lessonmaker::SoundName(static_cast<int>(spoken.size()) + 1);
    if (speaking) {
      spoken.push_back({sound, lessonmaker::Speak(line.operand, work, lessons / sound)});
    } else {
      spoken.push_back({"", lessonmaker::ReadingMilliseconds(line.operand)});
    }
  }
  if (speaking) std::ofstream(lessons / "ASR.Bin") << lessonmaker::kNarrationRate << "\n";
  return spoken;
}

void Publish(const fs::path& made, const fs::path& lessons) {
  fs::create_directories(lessons);
  for (const fs::directory_entry& entry : fs::directory_iterator(lessons)) fs::remove_all(entry.path());
  for (const fs::directory_entry& entry : fs::directory_iterator(made)) {
    fs::copy_file(entry.path(), lessons / entry.path().filename());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: velto_lessonmaker <program folder> <script.txt> <work folder>\n";
    return 2;
  }
  // A program that never shows its screen must not hold up the build.
  std::thread([] {
    std::this_thread::sleep_for(kLongestRun);
    std::cerr << "velto_lessonmaker: the program did not finish\n";
    std::_Exit(3);
  }).detach();
  try {
    const fs::path program = fs::absolute(argv[1]), script = fs::absolute(argv[2]), work = fs::absolute(argv[3]);
    const std::string name = script.stem().string();
    const std::vector<lessonmaker::ScriptLine> lines = lessonmaker::ReadScript(script);
    CopyProgramFolder(program, work / "program");
    SetUpUser(work);
    const fs::path made = work / "program" / "Lessons";
    const std::vector<lessonmaker::Spoken> spoken = SpeakLines(lines, work, made);
    const std::string failure =
        lessonmaker::PhotographAndWrite(work / "home" / "Songs" / "Lesson.Vlt", [&](const lessonmaker::Studio& studio) {
          lessonmaker::WriteLesson(name, lines, spoken, studio);
        });
    if (!failure.empty()) throw std::runtime_error(script.filename().string() + ": " + failure);
    Publish(made, program / "Lessons");
  } catch (const std::exception& e) {
    std::cerr << "velto_lessonmaker: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
