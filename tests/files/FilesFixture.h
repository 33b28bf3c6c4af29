#pragma once
// A model test with what the project files need around it: a temporary
// program folder and user data folder, the shared file buffers, the MIDI
// player table, a test effect whose state is 32 bytes, scripted file dialogs
// and a message box that records every text it is shown.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "controls/filechooser/FileChooser.h"
#include "files/FilesSeams.h"
#include "files/streams/LoadSave.h"
#include "files/projects/ProjectFiles.h"
#include "kernel/files/FileBuffers.h"
#include "kernel/files/FileObject.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/files/PathHost.h"
#include "model/ModelFixture.h"
#include "model/objects/MidiPlayerTable.h"
#include "support/TempFolder.h"

namespace velto::test {

inline constexpr FourCC kTestEffect = MakeCode("TstA");
inline constexpr std::uint32_t kTestStateSize = 32;

// The test effect keeps its state in the bytes after the instance header.
inline std::uint8_t* TestState(AudioPlugIn* instance) { return reinterpret_cast<std::uint8_t*>(instance + 1); }

class FilesTest : public ModelTest {
 public:
  static std::vector<std::string>& Shown() {
    static std::vector<std::string> shown;
    return shown;
  }
  // The message as given, or a file error's message naming its file
  // ("Read error in Song.Vlt" for "Read error").
  static bool WasShown(const std::string& text) {
    for (const std::string& s : Shown()) {
      const std::string_view message = std::string_view(s).starts_with("Error : ") ? std::string_view(s).substr(8) : s;
      if (message == text || (message.starts_with(text + " in ") && message.size() > text.size() + 4)) return true;
    }
    return false;
  }
  // The next file dialogs answer with these paths, in order (empty: Cancel).
  static void AnswerFileDialogs(std::initializer_list<std::string_view> paths) { ScriptFileChoices(paths); }
  // Answers of the next boxes, in order (a box without one answers -1:
  // No, Cancel or Esc).
  static std::deque<int>& Answers() {
    static std::deque<int> answers;
    return answers;
  }
  static void Answer(std::initializer_list<int> answers) { Answers().assign(answers.begin(), answers.end()); }
  static bool& FailEffectWrites() {
    static bool fail = false;
    return fail;
  }

 public:
  FilesTest() : ModelTest(48u << 20) {}

  void SetUp() override {
    ModelTest::SetUp();
    ::setenv("VELTO_HOME", folder_.path().c_str(), 1);
    ::setenv("XDG_DATA_HOME", (folder_.path() / "userdata").c_str(), 1);
    std::filesystem::create_directories(folder_.path() / "Data");
    ASSERT_NE(InitFileBuffers(), Outcome::Failed);
    AttachMidiPlayerTable(players_);
    ClearMidiPlayers();
    std::strcpy(players_[0].name, "Piano");
    std::strcpy(players_[3].name, "Bass");
    std::strcpy(players_[7].name, "Drums");
    Shown().clear();
    ClearScriptedFileChoices();
    FailEffectWrites() = false;
    GuiIsUp = -1;
    TheMessageBoxSeams().showBox = RecordBox;
    ClearScriptedAnswers();
    Answers().clear();
    InstallTestPlugIns();
    // The program notes the project it starts with; a test's project is its
    // own, never compared with the one an earlier test opened or saved.
    NoteProjectAsUnchanged(project()->midiInputPlayer);
  }

  void TearDown() override {
    ModelTest::TearDown();
    ResetFilesSeams();
    AttachMidiPlayerTable(nullptr);
    ResetMessageBoxSeams();
    GuiIsUp = 0;
    ClearScriptedAnswers();
    EXPECT_EQ(ScriptedFileChoicesLeft(), 0) << "a file dialog the test answered was never asked";
    ClearScriptedFileChoices();
    ::unsetenv("VELTO_HOME");
    ::unsetenv("XDG_DATA_HOME");
  }

  // A path inside the temporary folder, in program notation.
  std::string PathOf(const std::string& name) const {
    char path[256];
    HostToProgramPath((folder_.path() / name).c_str(), path);
    return path;
  }
  std::filesystem::path HostPathOf(const std::string& name) const { return folder_.path() / name; }

  static std::vector<std::uint8_t> Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void WriteBytesTo(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // Saves the current project and reads the file back (the read project is
  // not current); null when either failed.
  Project* SaveAndRead(const std::string& name) {
    if (!Succeeded(SaveProject(PathOf(name).c_str()))) return nullptr;
    return ReadProject(PathOf(name).c_str());
  }

  MidiPlayer players_[kMidiPlayerCount] = {};
  TempFolder folder_;

 private:
  static BoxAnswer RecordBox(const BoxRequest& request) {
    Shown().emplace_back(request.text);
    if (Answers().empty()) return -1;
    const int answer = Answers().front();
    Answers().pop_front();
    return answer;
  }

  static std::int32_t InstanceSize(FourCC type) {
    return type == kTestEffect || type == kVstEffectType ? sizeof(AudioPlugIn) + kTestStateSize : 0;
  }
  static bool InitInstance(AudioPlugIn*, FourCC type) { return type == kTestEffect || type == kVstEffectType; }
  static int DatabaseIndex(const char* name) { return std::strcmp(name, "Test Synth") == 0 ? 0 : -1; }
  static bool CreateVst(AudioPlugIn*, int index) { return index == 0; }
  static const char* EntryName(const AudioPlugIn*) { return "Test Synth"; }
  static Outcome WriteState(AudioPlugIn* instance, FileObject& file) {
    return OutcomeOf(!FailEffectWrites() && Succeeded(file.Write(kTestStateSize, TestState(instance))));
  }
  static Outcome ReadState(AudioPlugIn* instance, FileObject& file, int) {
    return file.Read(kTestStateSize, TestState(instance));
  }
  void InstallTestPlugIns() {
    PlugInSeams& host = TheSoundObjectSeams().plugIns;
    host.instanceSize = InstanceSize;
    host.initInstance = InitInstance;
    host.databaseIndex = DatabaseIndex;
    host.createVst = CreateVst;
    FilesSeams seams = TheFilesSeams();
    seams.writeEffectState = WriteState;
    seams.readEffectState = ReadState;
    seams.plugInEntryName = EntryName;
    InstallFilesSeams(seams);
  }
};

}  // namespace velto::test
