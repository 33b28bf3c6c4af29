// The VST 2 host with plug-ins built by the tests and, where installed, real
// ones from the system's packages: loading in the dispatcher's order,
// refused layouts, processing, parameters, preset files, the database, the
// scan with a plug-in that crashes in its probe, and the host callback.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kernel/files/FileBuffers.h"
#include "kernel/files/FileObject.h"
#include "kernel/files/PathHost.h"
#include "model/objects/SoundObjectSeams.h"
#include "model/objects/XProgramList.h"
#include "platform/system/CrashJournal.h"
#include "platform/system/PlugInLibrary.h"
#include "plugins/EffectFixture.h"
#include "plugins/vst/PlugInDatabase.h"
#include "plugins/vst/VstEffect.h"
#include "plugins/vst/VstHost.h"
#include "plugins/vst/VstBinding.h"
#include "plugins/vst/VstHostCallback.h"
#include "plugins/vst/VstMidiPrograms.h"
#include "plugins/vst/VstPresets.h"
#include "shell/ShellSettings.h"
#include "support/IsolatedFolders.h"
#include "support/WaitFor.h"
#include "vst/TestPlugInState.h"

namespace velto::test {
namespace {

namespace fs = std::filesystem;

// Runs the VST 2 host against small plug-ins that record what is done to them, so a test can
// compare the host's answers with what the plug-in saw. A library usually goes through three
// steps: Install copies it into the scanned folder, Add also probes it and enters it in the
// database, and Bind makes an instance from the entry, whose record StateOf then reaches. The
// database, the shown messages and the prepared answer to questions are shared by the whole
// process, so tests clear the messages before checking them. Instances have to go before the
// database is cleared, since entries count their users.
class VstHostTest : public EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    ASSERT_NE(InitFileBuffers(), Outcome::Failed);
    ClearPlugInDatabase();
    folder_ = fs::path(std::getenv("VST_PATH"));
    SetProbeTimeout(kGenerousLimitMs);  // every probe here answers, however busy the machine
  }
  void TearDown() override {
    // Plug-ins go first: an entry in use refuses to be removed, and its library must not be let go
    // under a living instance.
    for (int slot = 0; slot < kPlugInSlotCount; ++slot) RemovePlugIn(project(), slot);
    ClearPlugInDatabase();
    ReleaseFileBuffers();
    // Puts back the two settings that tests here change; 2 is the knob mode the opening test
    // expects.
    CheckPluginLoad = 0;
    VstEditorKnobMode = 2;
    EffectTest::TearDown();
  }

  // Puts the tests' plug-in `name` into the scanned folder.
  std::string Install(const std::string& name) {
    const fs::path target = folder_ / (name + ".so");
    fs::copy_file(fs::path(VELTO_TEST_PLUGIN_DIR) / (name + ".so"), target, fs::copy_options::overwrite_existing);
    return target.string();
  }
  // Installs, probes and adds the plug-in; its database index.
  std::int32_t Add(const std::string& name) {
    // EXPECT is used because a fatal assertion needs a function that returns void. After a failed
    // add the lookup still runs, and the caller checks the index or the instance made from it.
    const PlugInEntry* entry = AddPlugInEntry(Install(name).c_str());
    EXPECT_NE(entry, nullptr) << name;
    return FindPlugInByName(name.c_str());
  }
  AudioPlugIn* Bind(std::int32_t index) {
    AudioPlugIn& instance = Make(kVstEffectType);
    // CreateVstPlugIn answers 0 for a refusal. The instance Make gave stays in its project slot
    // even then, and TearDown clears it away.
    if (CreateVstPlugIn(index, instance) == 0) return nullptr;
    return &instance;
  }
  // Copies the plug-in `name` of the system's packages into the scanned
  // folder and adds it: its database index, -1 when it was not added, or
  // kNotInstalled.
  static constexpr std::int32_t kNotInstalled = -2;
  std::int32_t AddSystemPlugIn(const std::string& name) {
    const fs::path real = fs::path("/usr/lib/vst") / (name + ".so");
    // A separate answer lets the caller skip the test when the package is absent, yet fail it when
    // the library is there and was not added.
    if (!fs::exists(real)) return kNotInstalled;
    // Without an overwrite option copy_file throws if the target exists, so this can run only once
    // per name and folder.
    fs::copy_file(real, folder_ / real.filename());
    if (AddPlugInEntry((folder_ / real.filename()).c_str()) == nullptr) return -1;
    return FindPlugInByName(name.c_str());
  }
  // The cast holds only for the tests' own plug-ins, which keep a TestPlugInState behind the
  // effect's object pointer; a real plug-in keeps something else there. The reference lasts no
  // longer than the instance.
  static TestPlugInState& StateOf(AudioPlugIn& instance) {
    return *static_cast<TestPlugInState*>(VstEffectOf(instance)->object);
  }

  fs::path folder_;
};

TEST_F(VstHostTest, AProbeFillsTheEntryFromAChildProcess) {
  const std::int32_t index = Add("TestSynth");
  const PlugInEntry* entry = GetPlugInEntry(index);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->type, kVstPlugInType);
  EXPECT_EQ(entry->programs, 4);
  EXPECT_EQ(entry->params, 4);
  EXPECT_EQ(entry->inputs, 0);
  EXPECT_EQ(entry->outputs, 2);
  // The tests' plug-ins share a base id and differ in what is added: 2 here, 8 for TestMainOnly.
  EXPECT_EQ(entry->uniqueId, 0x54657374 + 2);
  // A switch that is on is held as the byte 255, which is -1 cut to eight bits.
  EXPECT_EQ(entry->isMultiTimbral, 255);
  EXPECT_EQ(entry->useCount, 0) << "the probe leaves nothing loaded here";
}

TEST_F(VstHostTest, AnInstanceIsOpenedInTheDispatcherOrder) {
  AudioPlugIn* instance = Bind(Add("TestGain"));
  ASSERT_NE(instance, nullptr);
  const TestPlugInState& state = StateOf(*instance);
  // The plug-in noted the calls itself. Comparing the whole list catches a call that is extra or
  // out of place as well as one left out.
  const std::vector<std::int32_t> calls(state.calls, state.calls + state.callCount);
  const std::vector<std::int32_t> expected = {vst::effIdentify,   vst::effGetVstVersion, vst::effSetSampleRate,
                                              vst::effSetBlockSize, vst::effOpen,       vst::effMainsChanged,
                                              vst::effSetProgram, vst::effSetEditKnobMode};
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(state.knobMode, 2);
  EXPECT_EQ(state.sampleRate, 44100.0f);
  // The probe left the count at 0, so this 1 is the instance made by Bind.
  EXPECT_EQ(GetPlugInEntry(FindPlugInByName("TestGain"))->useCount, 1);
}

TEST_F(VstHostTest, AnEditorGetsTheKnobModeOfTheSettings) {
  // Set before Bind, because the mode is sent to the plug-in while it is being opened.
  VstEditorKnobMode = 0;  // "Circular"
  AudioPlugIn* instance = Bind(Add("TestGain"));
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(StateOf(*instance).knobMode, 0);
}

// With CheckPluginLoad on, every load asks first; anything but Yes loads
// nothing and leaves the entry's count alone.
TEST_F(VstHostTest, CheckPluginLoadAsksBeforeEveryLoad) {
  // Added while the setting is still off, so the question looked for below belongs to the load and
  // not to the probe.
  const std::int32_t index = Add("TestGain");
  CheckPluginLoad = 1;
  Messages().clear();
  // The answer is a button's number and its meaning depends on the question: 1 is No here, but
  // "Yes to all" when a scan asks.
  QuestionAnswer() = 1;  // No
  AudioPlugIn& refused = Make(kVstEffectType);
  EXPECT_EQ(CreateVstPlugIn(index, refused), 0);
  EXPECT_TRUE(ShowedMessage("Connect Plugin 'TestGain' ?"));
  EXPECT_EQ(GetPlugInEntry(index)->useCount, 0);
  Messages().clear();
  QuestionAnswer() = 0;  // Yes
  AudioPlugIn* taken = Bind(index);
  ASSERT_NE(taken, nullptr);
  EXPECT_TRUE(ShowedMessage("Connect Plugin 'TestGain' ?"));
  EXPECT_EQ(GetPlugInEntry(index)->useCount, 1);
}

TEST_F(VstHostTest, ALayoutTheHostCannotFeedIsRefused) {
  Install("TestWide");
  PlugInEntry entry;
  ResetPlugInEntry(entry, (folder_ / "TestWide.so").c_str());
  EXPECT_EQ(ProbePlugIn(entry), 0);
  // An answer of 0 does not say why the probe failed; the type does. A refused layout leaves it at
  // 0, while a plug-in that hangs gets kBadPlugInType.
  EXPECT_EQ(entry.type, 0);
}

// The loader's refusal is logged (an error of level 0); the library is not
// added, but neither is it marked bad, since it did not crash.
TEST_F(VstHostTest, ALibraryThatDoesNotLoadIsNotAdded) {
  std::ofstream(folder_ / "Broken.so") << "not a library";
  PlugInEntry entry;
  ResetPlugInEntry(entry, (folder_ / "Broken.so").c_str());
  EXPECT_EQ(ProbePlugIn(entry), 0);
  EXPECT_EQ(entry.type, 0);
  // Adding a single library keeps no trace of a failure. A scan differs: it stores such a library
  // as bad so as not to ask again.
  EXPECT_EQ(AddPlugInEntry((folder_ / "Broken.so").c_str()), nullptr);
  EXPECT_EQ(PlugInEntryCount(), 0);
}

// The entry may be exported as "VSTPluginMain", "main" or "Main"; a library
// with none of them is refused and let go.
TEST_F(VstHostTest, ALibraryWhoseOnlyEntryIsMainLoadsAndOneWithoutAnEntryIsNot) {
  const std::int32_t index = Add("TestMainOnly");
  ASSERT_GE(index, 0);
  EXPECT_EQ(GetPlugInEntry(index)->uniqueId, 0x54657374 + 8);
  EXPECT_NE(Bind(index), nullptr);
  EXPECT_EQ(AddPlugInEntry(Install("TestNoEntry").c_str()), nullptr);
  // Only TestMainOnly is counted; the failed add left no entry behind.
  EXPECT_EQ(PlugInEntryCount(), 1);
}

TEST_F(VstHostTest, ALibraryOutsideThePlugInFoldersIsNeverLoaded) {
  PlugInEntry entry;
  ResetPlugInEntry(entry, (fs::path(VELTO_TEST_PLUGIN_DIR) / "TestGain.so").c_str());
  PlugInModule module{};
  // The loader is called directly, so the refusal is its own and does not depend on a probe or on
  // the database.
  EXPECT_FALSE(LoadPlugInLibrary(entry, module));
  EXPECT_EQ(module.handle, nullptr);
}

TEST_F(VstHostTest, AnInsertProcessesThroughThePlugIn) {
  AudioPlugIn* instance = Bind(Add("TestGain"));
  ASSERT_NE(instance, nullptr);
  SetEffectParam(*instance, kOwnParam, 1.0f);  // x2
  const std::vector<float> out = RunLeft(*instance, std::vector<float>(512, 0.25f));
  ASSERT_EQ(out.size(), 512u);
  // The first and the last sample are both checked, so a block processed only in part would fail.
  EXPECT_FLOAT_EQ(out[0], 0.5f);
  EXPECT_FLOAT_EQ(out[511], 0.5f);
}

// The plug-in's output is the wet signal, mixed with the dry input by the
// common Wet/Dry and Balance (the test gain doubles 0.25 into 0.5).
TEST_F(VstHostTest, TheWetSignalIsMixedWithTheDryInput) {
  AudioPlugIn* instance = Bind(Add("TestGain"));
  ASSERT_NE(instance, nullptr);
  SetEffectParam(*instance, kOwnParam, 1.0f);
  // With 0.25 dry and 0.5 wet, an even mix gives 0.125 + 0.25 = 0.375 on each side. Balance fully
  // left takes away the right side's wet half and leaves its dry 0.125.
  const struct {
    float wetDry, balance, left, right;
  } cases[] = {{1.0f, 0.5f, 0.5f, 0.5f},
               {0.5f, 0.5f, 0.375f, 0.375f},
               {0.5f, 0.0f, 0.375f, 0.125f},  // balance fully left: no wet signal on the right
               {0.0f, 0.5f, 0.25f, 0.25f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.wetDry << " " << c.balance);
    SetEffectParam(*instance, kWetDryParam, c.wetDry);
    SetEffectParam(*instance, kBalanceParam, c.balance);
    StereoBlock in(64);
    StereoBlock out(64);
    in.Fill(std::vector<float>(64, 0.25f));
    // The output starts silent, so what is compared afterwards was put there by this call.
    out.Silence(kBufferSilent);
    ASSERT_NE(ProcessEffect(*instance, in.Pair(), out.Pair(), 64), 0);
    EXPECT_FLOAT_EQ(out.Left()[63], c.left);
    EXPECT_FLOAT_EQ(out.Right()[63], c.right);
  }
}

TEST_F(VstHostTest, ParametersAreLimitedAndNamedFromThePlugIn) {
  AudioPlugIn* instance = Bind(Add("TestGain"));
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(EffectParamCount(*instance), 4);
  EXPECT_STREQ(GetEffectParamName(*instance, kOwnParam), "Gain");
  EXPECT_EQ(Display(*instance, kOwnParam), "-6.0 dB");
  EXPECT_EQ(Display(*instance, kOwnParam + 1), "7");
  // A number beyond the plug-in's parameters is shown as "?" and is not passed off as a
  // neighbour's value.
  EXPECT_EQ(Display(*instance, kOwnParam + 9), "?");
  EXPECT_EQ(GetEffectParam(*instance, kOwnParam + 3), 1.0f);  // the plug-in says 1.5
  // The host limits the value before handing it over: the plug-in's own record shows 0, not -0.2.
  // Parameter kOwnParam + 1 is the plug-in's params[1].
  SetEffectParam(*instance, kOwnParam + 1, -0.2f);
  EXPECT_EQ(StateOf(*instance).params[1], 0.0f);
}

// Writes the instance's preset, changes the plug-in, reads it back.
void RoundTrip(AudioPlugIn& instance, TestPlugInState& state, const char* file, bool program) {
  // Written straight into the plug-in, past the host's setters, so the file can only be right if
  // the host asks the plug-in for its values when it writes.
  state.params[0] = 0.125f;
  state.params[1] = 0.75f;
  FileObject writer;
  writer.SetName(file);
  ASSERT_EQ(WritePresetFile(VstEffectOf(instance), writer, program), -1);
  // Both values are moved away from the saved ones; otherwise a reader that did nothing would
  // pass.
  state.params[0] = 0.9f;
  state.params[1] = 0.1f;
  FileObject reader;
  reader.SetName(file);
  ASSERT_EQ(ReadPresetFile(VstEffectOf(instance), reader), -1);
  EXPECT_EQ(state.params[0], 0.125f);
  EXPECT_EQ(state.params[1], 0.75f);
}

TEST_F(VstHostTest, ProgramsAndBanksRoundTripThroughPresetFiles) {
  // The two differ in how their state is stored: TestGain as single parameter values, TestChunk as
  // one block of data of its own making.
  for (const char* name : {"TestGain", "TestChunk"}) {
    SCOPED_TRACE(name);
    AudioPlugIn* instance = Bind(Add(name));
    ASSERT_NE(instance, nullptr);
    const std::string program = std::string("@UF\\") + name + ".fxp";
    const std::string bank = std::string("@UF\\") + name + ".fxb";
    // The last argument picks the kind: true writes the current program, false the whole bank.
    RoundTrip(*instance, StateOf(*instance), program.c_str(), true);
    RoundTrip(*instance, StateOf(*instance), bank.c_str(), false);
  }
}

// Takes the path in the program's own form and turns it into one the system can open. A file that
// cannot be opened gives an empty list, which the size check in the chunk test would catch.
std::vector<unsigned char> FileBytes(const char* programPath) {
  std::ifstream in(ToOsPath(programPath), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(VstHostTest, AProgramChunkIsWrittenWithTheNameAndReadInBothLayouts) {
  AudioPlugIn* instance = Bind(Add("TestChunk"));
  ASSERT_NE(instance, nullptr);
  TestPlugInState& state = StateOf(*instance);
  FileObject writer;
  writer.SetName("@UF\\chunk.fxp");
  ASSERT_EQ(WritePresetFile(VstEffectOf(*instance), writer, true), -1);
  const std::vector<unsigned char> shared = FileBytes("@UF\\chunk.fxp");
  // 28 bytes of header, 28 of name, 4 for the chunk's size and 20 of chunk make 80.
  ASSERT_EQ(shared.size(), 28u + 28u + 4u + 20u);
  EXPECT_EQ(std::string(shared.begin() + 8, shared.begin() + 12), "FPCh");
  EXPECT_EQ(std::string(shared.begin() + 28, shared.begin() + 32), "Init");
  // The size is stored with its highest byte first in bytes 56 to 59, so a small number shows in
  // the last of them.
  EXPECT_EQ(shared[59], 20);  // the chunk size after the 28-byte name

  // The older layout: 128 zero bytes where the name is.
  std::vector<unsigned char> older(shared.begin(), shared.begin() + 28);
  older.insert(older.end(), 128, 0);
  // Byte 56 is where the chunk's size begins, so size and chunk follow the longer gap: 28 + 128 +
  // 4 + 20 = 180 bytes. The header is copied unchanged, so it does not tell the reader which
  // layout it has.
  older.insert(older.end(), shared.begin() + 56, shared.end());
  std::ofstream(ToOsPath("@UF\\older.fxp"), std::ios::binary)
      .write(reinterpret_cast<const char*>(older.data()), static_cast<std::streamsize>(older.size()));
  // The value is remembered and then cleared, so only the chunk that is read can bring it back.
  const float written = state.params[0];
  state.params[0] = 0.0f;
  FileObject reader;
  reader.SetName("@UF\\older.fxp");
  ASSERT_EQ(ReadPresetFile(VstEffectOf(*instance), reader), -1);
  EXPECT_EQ(state.params[0], written);
}

TEST_F(VstHostTest, APresetOfAnotherPlugInOrADamagedOneIsRefused) {
  AudioPlugIn* gain = Bind(Add("TestGain"));
  AudioPlugIn* chunk = Bind(Add("TestChunk"));
  ASSERT_NE(gain, nullptr);
  ASSERT_NE(chunk, nullptr);
  FileObject writer;
  writer.SetName("@UF\\gain.fxb");
  ASSERT_EQ(WritePresetFile(VstEffectOf(*gain), writer, false), -1);
  FileObject other;
  other.SetName("@UF\\gain.fxb");
  // The file itself is sound; it is refused because it was written by another plug-in.
  EXPECT_EQ(ReadPresetFile(VstEffectOf(*chunk), other), 0);
  // A body that claims more values than the file holds.
  std::vector<unsigned char> bytes = FileBytes("@UF\\gain.fxb");
  bytes.resize(200);
  std::ofstream(ToOsPath("@UF\\short.fxb"), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  FileObject damaged;
  damaged.SetName("@UF\\short.fxb");
  EXPECT_EQ(ReadPresetFile(VstEffectOf(*gain), damaged), 0);
}

TEST_F(VstHostTest, TheDatabaseIsWrittenAndReadBack) {
  Add("TestGain");
  Add("TestSynth");
  ASSERT_EQ(WritePlugInDatabase(), -1);
  ASSERT_EQ(PlugInEntryCount(), 2);
  // Reading replaces the entries in memory; if it added to them, the count below would be 4.
  ReadPlugInDatabase();
  ASSERT_EQ(PlugInEntryCount(), 2);
  const PlugInEntry* effect = GetPlugInEntry(0);
  const PlugInEntry* synth = GetPlugInEntry(1);
  EXPECT_STREQ(effect->name, "TestGain") << "effects sort before instruments";
  EXPECT_STREQ(synth->name, "TestSynth");
  EXPECT_EQ(synth->isMultiTimbral, 255);
  EXPECT_EQ(effect->enabled, 255);
  EXPECT_EQ(effect->type, kVstPlugInType);
  // A probed entry has this switched on. A file that does not mention it reads as 0, as the test
  // of a handwritten file shows.
  EXPECT_EQ(effect->clearBeforeProcessReplacing, 255);
}

TEST_F(VstHostTest, AnOversizedDatabaseIsRefusedNamingTheFileWhereTheUserFindsIt) {
  const fs::path file = UserSettingsFolder() / "Plugins.Set";
  fs::create_directories(file.parent_path());
  std::ofstream(file).close();
  // Growing an empty file gives it the size without any contents having to be written here.
  fs::resize_file(file, 5 * 1024 * 1024);
  Messages().clear();
  EXPECT_EQ(ReadPlugInDatabase(), 0);
  EXPECT_EQ(PlugInEntryCount(), 0);
  char place[256];
  // The message shows the path in the program's form, so the expected text goes through the same
  // conversion.
  HostToProgramPath(file.c_str(), place);
  EXPECT_TRUE(ShowedMessage(std::string(place) + " is too big ...")) << (Messages().empty() ? "" : Messages().front());
  fs::remove(file);
}

TEST_F(VstHostTest, TheScanAsksAndAPlugInThatCrashesInItsProbeIsMarkedBad) {
  Install("TestCrash");
  Install("TestGain");
  QuestionAnswer() = 1;  // "Yes to all"
  // The scan counts the plug-ins it could use, so the answer is 1 although both libraries get an
  // entry.
  EXPECT_EQ(ScanVstFolders(), 1);
  const PlugInEntry* crashed = GetPlugInEntry(FindPlugInByName("TestCrash"));
  ASSERT_NE(crashed, nullptr);
  EXPECT_EQ(crashed->type, kBadPlugInType);
  EXPECT_EQ(crashed->enabled, 0);
  EXPECT_NE(GetPlugInEntry(FindPlugInByName("TestGain")), nullptr);
  // Neither is offered again at the next scan.
  Messages().clear();
  // The bad entry is what keeps the crashing library from being probed again.
  EXPECT_EQ(ScanVstFolders(), 0);
  EXPECT_TRUE(Messages().empty());
}

// A plug-in that passes its check and then faults while it processes takes
// the program down; the run journal names its library, and the next start
// marks it bad (so the project opens without it) and tells the user which.
TEST_F(VstHostTest, APlugInThatFaultsWhileProcessingIsNamedByTheJournalAndMarkedBadNextTime) {
  const std::int32_t index = Add("TestFault");
  ASSERT_GE(index, 0);
  // The database must be on disk before the crash, since the mark is later looked for in what is
  // read back from there.
  ASSERT_EQ(WritePlugInDatabase(), -1);
  static std::string journal;
  // The function run in isolation captures nothing, so it reaches the path and the instance
  // through statics. They are assigned on each run because a static's initialiser works only the
  // first time, which matters when the test is repeated in one process.
  journal = (folder_ / "Saved.Run").string();
  static AudioPlugIn* instance = nullptr;
  instance = Bind(index);
  ASSERT_NE(instance, nullptr);
  std::vector<std::uint8_t> answer;
  // The fault strikes the isolated run and this process goes on, as the next start of the program
  // would. What it learns of the crash comes from the journal file.
  const platform::IsolatedRun run = platform::RunIsolated(
      []() -> std::vector<std::uint8_t> {
        // Armed before the plug-in is called, so that the journal can name the library being
        // called when the fault comes.
        platform::ArmCrashJournal(journal);
        RunLeft(*instance, std::vector<float>(64, 0.25f));
        return {1};
      },
      kGenerousLimitMs, 4, answer);
  EXPECT_NE(run, platform::IsolatedRun::Done) << "the plug-in faults";
  const platform::LastRun last = platform::ReadCrashJournal(journal);
  EXPECT_EQ(last.end, platform::LastRunEnd::Crashed);
  // The journal gives the full path of the library, which is also what MarkCrashedPlugIn takes.
  EXPECT_EQ(last.callingInto, (folder_ / "TestFault.so").string());

  Messages().clear();
  ASSERT_TRUE(MarkCrashedPlugIn(last.callingInto.c_str()));
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("'TestFault' was working"), std::string::npos) << Messages()[0];
  EXPECT_NE(Messages()[0].find("marked as bad"), std::string::npos);
  ASSERT_EQ(ReadPlugInDatabase(), -1);
  const PlugInEntry* entry = GetPlugInEntry(FindPlugInByName("TestFault"));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->type, kBadPlugInType) << "the mark is written to the database";
  EXPECT_EQ(entry->enabled, 0);
  // A path that no entry has is answered with false.
  EXPECT_FALSE(MarkCrashedPlugIn("/nowhere/Unknown.so"));
  fs::remove(journal);
}

// A library replaced on the disk after its check is checked again before
// it is loaded into a project: one that now crashes is marked bad and not
// loaded (the program survives it); one that passes loads as what it is now.
TEST_F(VstHostTest, ALibraryReplacedSinceItsCheckIsCheckedAgainBeforeItLoads) {
  const struct {
    const char* replacement;
    bool loads;
  } cases[] = {{"TestCrash", false}, {"TestChunk", true}};
  for (const auto& c : cases) {
    ClearPlugInDatabase();
    const std::int32_t index = Add("TestGain");
    ASSERT_GE(index, 0);
    PlugInEntry* entry = GetPlugInEntry(index);
    ASSERT_NE(entry->checkedSize, 0) << "the check recorded the library";
    // TestGain keeps no chunks but TestChunk does, so this flag tells which of the two libraries
    // the entry describes.
    ASSERT_EQ(entry->flags & vst::effFlagsProgramChunks, 0);
    // Another library under the same name, as an update or a mistake would put there.
    const fs::path library = folder_ / "TestGain.so";
    // Removed first because the copy below is not allowed to overwrite.
    fs::remove(library);
    fs::copy_file(fs::path(VELTO_TEST_PLUGIN_DIR) / (std::string(c.replacement) + ".so"), library);
    Messages().clear();
    // The index is from before the exchange. Bind has to notice that the library has changed and
    // probe it again in place of using the old description.
    AudioPlugIn* instance = Bind(index);
    EXPECT_EQ(instance != nullptr, c.loads) << c.replacement;
    if (c.loads) {
      // The pointer was taken before the new check, so the entry was brought up to date in place
      // and keeps its index.
      EXPECT_NE(entry->flags & vst::effFlagsProgramChunks, 0) << "the entry describes the library now there";
      EXPECT_EQ(entry->checkedSize, static_cast<std::int64_t>(fs::file_size(library)));
    } else {
      EXPECT_EQ(entry->type, kBadPlugInType) << c.replacement;
      ASSERT_FALSE(Messages().empty());
      EXPECT_NE(Messages()[0].find("'TestGain'"), std::string::npos) << Messages()[0];
    }
    // The database keeps what the new check found.
    ASSERT_EQ(ReadPlugInDatabase(), -1);
    // Looked up again, since reading the database builds new entries; `entry` must not be used
    // from here on.
    const PlugInEntry* stored = GetPlugInEntry(FindPlugInByName("TestGain"));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->type == kBadPlugInType, !c.loads) << c.replacement;
    // The instance is removed before the next round clears the database and puts another library
    // under the same name.
    for (int slot = 0; slot < kPlugInSlotCount; ++slot) RemovePlugIn(project(), slot);
    fs::remove(library);
  }
}

// Every answer is kept and every library checked is recorded, so that the
// next start asks about none of them: one declined ("No"), one that is no
// plug-in at all (its probe fails without a crash).
TEST_F(VstHostTest, TheScanKeepsEveryAnswerAndEveryLibraryItChecked) {
  Install("TestGain");
  std::ofstream(folder_ / "NotAPlugIn.so") << "no library";
  QuestionAnswer() = 2;  // "No" to each
  // 0 counts the plug-ins added for use; the two declined ones are still kept as entries.
  EXPECT_EQ(ScanVstFolders(), 0);
  for (const char* name : {"TestGain", "NotAPlugIn"}) {
    const PlugInEntry* declined = GetPlugInEntry(FindPlugInByName(name));
    ASSERT_NE(declined, nullptr) << name;
    EXPECT_EQ(declined->type, kDeclinedPlugInType) << name;
    EXPECT_EQ(declined->enabled, 0) << name;
  }
  Messages().clear();
  QuestionAnswer() = 1;  // "Yes to all", were anything asked
  EXPECT_EQ(ScanVstFolders(), 0);
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(Messages().empty()) << Messages().front();

  ClearPlugInDatabase();
  // The file goes as well as the entries in memory, so that nothing is left of the earlier
  // answers.
  fs::remove(UserSettingsFolder() / "Plugins.Set");
  EXPECT_EQ(ScanVstFolders(), 1);  // "Yes to all": both are checked
  const PlugInEntry* broken = GetPlugInEntry(FindPlugInByName("NotAPlugIn"));
  ASSERT_NE(broken, nullptr) << "a library the probe could not use is kept";
  EXPECT_EQ(broken->type, kBadPlugInType);
  // Marked bad without having crashed: for the scan, a library it cannot use is settled in the
  // same way as one that faults.
  EXPECT_EQ(broken->enabled, 0);
  EXPECT_EQ(GetPlugInEntry(FindPlugInByName("TestGain"))->type, kVstPlugInType);
  Messages().clear();
  ReadPlugInDatabase();  // as the next start does
  // Nothing here wrote the database explicitly, so the silence of this scan rests on what the scan
  // before it stored.
  EXPECT_EQ(ScanVstFolders(), 0);
  EXPECT_TRUE(Messages().empty()) << Messages().front();
}

TEST_F(VstHostTest, CancellingTheScanAddsNothingAndWritesNothing) {
  Install("TestGain");
  QuestionAnswer() = -1;
  EXPECT_EQ(ScanVstFolders(), 0);
  EXPECT_EQ(PlugInEntryCount(), 0);
  EXPECT_FALSE(fs::exists(UserSettingsFolder() / "Plugins.Set"));
}

TEST_F(VstHostTest, AHangingProbeIsEndedAndMarkedBad) {
  Install("TestHang");
  // Replaces the generous limit from SetUp, which would otherwise have to run out in full. The
  // next SetUp puts that limit back.
  SetProbeTimeout(500);
  PlugInEntry entry;
  ResetPlugInEntry(entry, (folder_ / "TestHang.so").c_str());
  EXPECT_EQ(ProbePlugIn(entry), 0);
  // Running out of time counts like a crash, unlike a layout that is refused, which leaves the
  // type at 0.
  EXPECT_EQ(entry.type, kBadPlugInType);
}

TEST_F(VstHostTest, TheHostCallbackAnswersAsTheInterfaceExpects) {
  char text[64] = "sendvstevents";
  // The VST 2 spelling is "sendVstEvents"; written in small letters it is answered with 0.
  EXPECT_EQ(VstHostCallback(nullptr, vst::audioMasterCanDo, 0, 0, text, 0.0f), 0);
  char supply[] = "supplyIdle";
  EXPECT_EQ(VstHostCallback(nullptr, vst::audioMasterCanDo, 0, 0, supply, 0.0f), 1);
  EXPECT_EQ(VstHostCallback(nullptr, vst::audioMasterVersion, 0, 0, nullptr, 0.0f), 2);
  EXPECT_EQ(VstHostCallback(nullptr, vst::audioMasterGetVendorVersion, 0, 0, nullptr, 0.0f), 512);
  // The same 64-byte buffer is now written to by the host, so the vendor's name replaces the
  // earlier question. VST 2 lets this string take up to 64 bytes.
  EXPECT_EQ(VstHostCallback(nullptr, vst::audioMasterGetVendorString, 0, 0, text, 0.0f), 1);
  EXPECT_STREQ(text, "The Velto Team");
  EXPECT_EQ(VstHostCallback(nullptr, vst::audioMasterGetSampleRate, 0, 0, nullptr, 0.0f), 44100);
}

TEST_F(VstHostTest, AnInstrumentPlaysTheNotesItIsSent) {
  AudioPlugIn* instance = Bind(Add("TestSynth"));
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(IsVstSynthSlot(*instance), -1);
  InstrumentMidiEvent note{};
  note.type = 1;
  // VST 2 counts an event's size without its first two fields, type and byteSize, which gives 24.
  note.byteSize = 24;
  // 0x90 is a note-on for the first MIDI channel; the key (60) and the velocity (100) follow.
  note.midiData[0] = 0x90;
  note.midiData[1] = 60;
  note.midiData[2] = 100;
  // Events are handed over before the block they belong to, so the note sounds in the processing
  // call below.
  SendVstEvents(*instance, &note, 1);
  std::vector<float> left(256, 0.0f);
  std::vector<float> right(256, 0.0f);
  float* outputs[2] = {left.data(), right.data()};
  // The null stands for the inputs: TestSynth has none.
  ProcessVstInstrument(*instance, nullptr, outputs, 256, true);
  EXPECT_EQ(StateOf(*instance).notesOn, 1);
  EXPECT_EQ(left[100], 0.25f);
}

// The XProgram list of a Synth Rack instrument, read from the MIDI program
// names it gives.
class InstrumentProgramsTest : public VstHostTest {
 protected:
  void SetUp() override {
    VstHostTest::SetUp();
    // A fatal failure ends only the SetUp it happens in, so the derived one has to ask before it
    // goes on.
    if (HasFatalFailure()) return;
    // The object module must be running before a program list can be made; TearDown ends it before
    // the instance goes.
    ASSERT_EQ(ObjxInit(MakeCode("HOT!")), Outcome::Done);
    instance_ = Bind(Add("TestSynth"));
    ASSERT_NE(instance_, nullptr);
  }
  void TearDown() override {
    ObjxExit();
    VstHostTest::TearDown();
  }
  struct Entry {
    std::string name;
    int format, v0, v1, v2;
    bool operator==(const Entry&) const = default;
  };
  // The list made from the instrument, freed again; empty when none was made.
  std::vector<Entry> ListFromInstrument() {
    // The result is the list's index, not a pointer. When no list was made, XProgramListData gives
    // null, and the caller gets no entries.
    const std::int32_t index = XProgramListFromPlugIn(instance_);
    const XProgramList* list = XProgramListData(index);
    std::vector<Entry> entries;
    if (list == nullptr) return entries;
    EXPECT_STREQ(list->name, "TestSynth");
    for (std::int32_t i = 0; i < list->count; ++i) {
      const XProgramEntry& e = list->Entries()[i];
      // The name is copied into a string because the list is freed before the entries are
      // returned.
      entries.push_back({e.name, e.format, e.values[0], e.values[1], e.values[2]});
    }
    FreeXProgramList(index);
    return entries;
  }
  AudioPlugIn* instance_ = nullptr;
};

TEST_F(InstrumentProgramsTest, TheNamedProgramsBecomeEntriesWithTheirBankSelects) {
  // Values that a format leaves unused are 0: "Room Kit" has only the 8. The long name is 31
  // characters, the most a list entry holds here.
  const std::vector<Entry> expected = {
      {"Grand Piano", 0, 0, 0, 0},        {"Warm Strings", 2, 1, 48, 0},
      {"Room Kit", 3, 8, 0, 0},           {"Orchestra Kit", 4, 120, 2, 48},
      {"AProgramNameMuchTooLongFrAnyLst", 0, 5, 0, 0}, {"Silence", 255, 0, 0, 0},
  };
  const std::vector<Entry> entries = ListFromInstrument();
  // Fatal, because the loop uses the same index for both lists.
  ASSERT_EQ(entries.size(), expected.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_TRUE(entries[i] == expected[i]) << "entry " << i << " " << entries[i].name << " format "
                                           << entries[i].format;
  }
  EXPECT_EQ(StateOf(*instance_).programNameCalls, 7) << "the count, then each program once";
}

TEST_F(InstrumentProgramsTest, AnInstrumentAnsweringGarbageIsBounded) {
  TestPlugInState& state = StateOf(*instance_);
  state.programNaming = TestPlugInState::kNegativeCount;
  EXPECT_TRUE(ListFromInstrument().empty()) << "a negative count names no program";

  state.programNaming = TestPlugInState::kEndlessGarbage;
  char name[64];
  std::int32_t program = 0, msb = 0, lsb = 0;
  // Asked through the seam the sound objects use. However large a count the plug-in claims, the
  // answer stops at kMostMidiPrograms.
  EXPECT_EQ(TheSoundObjectSeams().plugIns.midiProgramName(instance_, 3, name, &program, &msb, &lsb),
            kMostMidiPrograms);
  EXPECT_EQ(std::string(name), std::string(63, 'Z')) << "the name ends inside its 64 bytes";
  EXPECT_EQ(program, 'Z');
  // The call just made was counted too; starting again from 0 leaves only the calls that building
  // the list makes.
  state.programNameCalls = 0;
  const std::vector<Entry> entries = ListFromInstrument();
  ASSERT_FALSE(entries.empty());
  EXPECT_LE(entries.size(), static_cast<std::size_t>(kMostMidiPrograms));
  EXPECT_EQ(state.programNameCalls, static_cast<std::int32_t>(entries.size()) + 1) << "no call beyond the list's room";
  EXPECT_LE(entries.back().name.size(), 31u);
}

TEST_F(InstrumentProgramsTest, AnEffectOrAnInstrumentSwitchedOffNamesNoProgram) {
  AudioPlugIn* gain = Bind(Add("TestGain"));
  ASSERT_NE(gain, nullptr);
  InstrumentProgram asked;
  EXPECT_EQ(AskMidiProgram(*gain, 0, asked), 0);
  // The answer is the number of programs, 6, matching the entries in the list test, and the
  // program asked for is filled in.
  EXPECT_EQ(AskMidiProgram(*instance_, 0, asked), 6);
  EXPECT_STREQ(asked.name, "Grand Piano");
  // Set by hand to what a hang would leave behind, so the test does not have to wait for one.
  VstBindingOf(*instance_)->switchedOff.store(true);
  const std::int32_t calls = StateOf(*instance_).programNameCalls;
  EXPECT_EQ(AskMidiProgram(*instance_, 0, asked), 0);
  // `asked` still held "Grand Piano" from the call before, so a refusal empties the name too.
  EXPECT_EQ(asked.name[0], '\0');
  EXPECT_EQ(StateOf(*instance_).programNameCalls, calls) << "a plug-in that hung once is not called again";
  VstBindingOf(*instance_)->switchedOff.store(false);
}

TEST_F(VstHostTest, IdleCallsStopWhenThePlugInAnswersZero) {
  AudioPlugIn* instance = Bind(Add("TestGain"));
  ASSERT_NE(instance, nullptr);
  TestPlugInState& state = StateOf(*instance);
  // One answer asks for more and the next is zero. Of the four rounds below, the first two
  // therefore reach the plug-in and the last two do not.
  state.idleAnswers = 1;
  VstHostCallback(VstEffectOf(*instance), vst::audioMasterNeedIdle, 0, 0, nullptr, 0.0f);
  for (int i = 0; i < 4; ++i) IdleVstPlugIns(project());
  EXPECT_EQ(state.idleCalls, 2);
}

// A real plug-in from the system's packages, where installed.
TEST_F(VstHostTest, ARealPlugInFromThePackagesChangesTheSignalDeterministically) {
  const std::int32_t index = AddSystemPlugIn("MVerb-vst");
  if (index == kNotInstalled) GTEST_SKIP() << "dpf-plugins-vst is not installed (./setup installs it)";
  ASSERT_GE(index, 0);
  std::vector<float> input = Impulse(4096);
  AudioPlugIn* first = Bind(index);
  ASSERT_NE(first, nullptr);
  const std::vector<float> once = RunLeft(*first, input);
  // A second instance, not a second run of the first: whatever the first still holds of its input
  // would change the result.
  AudioPlugIn* second = Bind(index);
  ASSERT_NE(second, nullptr);
  const std::vector<float> twice = RunLeft(*second, input);
  EXPECT_NE(once, input);
  EXPECT_EQ(once, twice);
}

// A plug-in with one output (a mono compressor with a side-chain input)
// sounds on both sides of the strip; what the right output held before is
// gone whether or not the host clears the outputs first.
TEST_F(VstHostTest, AOneOutputPlugInFillsBothSides) {
  const std::int32_t index = AddSystemPlugIn("ZamComp-vst");
  if (index == kNotInstalled) GTEST_SKIP() << "zam-plugins is not installed (./setup installs it)";
  ASSERT_GE(index, 0);
  for (const std::uint8_t clearFirst : {std::uint8_t{255}, std::uint8_t{0}}) {
    SCOPED_TRACE(testing::Message() << "clear first " << int{clearFirst});
    // Set on the entry before Bind, so the instance is made and run with this choice.
    GetPlugInEntry(index)->clearBeforeProcessReplacing = clearFirst;
    AudioPlugIn* instance = Bind(index);
    ASSERT_NE(instance, nullptr);
    // The rest means something only for a plug-in with a single output, so this is checked first.
    ASSERT_EQ(VstEffectOf(*instance)->numOutputs, 1);
    StereoBlock in(256);
    StereoBlock out(256);
    std::vector<float> tone(256);
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * std::sin(0.05f * static_cast<float>(i));
    in.Fill(tone);
    out.Fill(std::vector<float>(256, 0.75f), std::vector<float>(256, -0.75f));  // stale samples
    ASSERT_NE(ProcessEffect(*instance, in.Pair(), out.Pair(), 256), 0);
    EXPECT_NE(out.Left(), std::vector<float>(256, 0.75f));
    // The stale samples had opposite signs on the two sides, so a right output left as it was
    // could not equal the left.
    EXPECT_EQ(out.Right(), out.Left());
  }
}

}  // namespace
}  // namespace velto::test

namespace velto::test {
namespace {

TEST_F(VstHostTest, TheDatabaseReaderTakesTheFileAsItStands) {
  fs::create_directories(UserSettingsFolder());
  // Lines before the first pluginfile belong to no entry and are dropped. Keys match in capitals
  // too, and the #IsMultiTimbral line sets its switch without a value. The temporary stream closes
  // at the end of this statement, so the file is complete before it is read.
  std::ofstream(UserSettingsFolder() / "Plugins.Set", std::ios::binary)
      << "enabled=-1\r\ngroup=stray\r\n"
         "pluginfile=/x/Foo.Bar.so\r\nENABLED=-1\r\ngroup=A group longer than fifteen\r\nflags=256\r\n"
         "pluginfile=/x/Second.so\r\nenabled= -1\r\nnumparams=12\r\n#IsMultiTimbral\r\n";
  ASSERT_EQ(ReadPlugInDatabase(), -1);
  ASSERT_EQ(PlugInEntryCount(), 2);
  const PlugInEntry* second = GetPlugInEntry(0);  // effects first
  const PlugInEntry* foo = GetPlugInEntry(1);
  // The name ends at the first dot, so "Foo.Bar.so" gives "Foo" and not "Foo.Bar".
  EXPECT_STREQ(foo->name, "Foo");
  EXPECT_EQ(foo->enabled, 255);
  // The group keeps 15 characters, here including the blank after "longer".
  EXPECT_STREQ(foo->group, "A group longer ");
  EXPECT_STREQ(second->name, "Second");
  EXPECT_EQ(second->enabled, 0) << "no blank is skipped";
  EXPECT_EQ(second->params, 12);
  EXPECT_EQ(second->isMultiTimbral, 255);
  EXPECT_EQ(foo->clearBeforeProcessReplacing, 0);
  // Kept as a number, because the entry `foo` points to is replaced by the reread.
  const std::int32_t firstId = foo->id;
  ReadPlugInDatabase();
  EXPECT_GT(GetPlugInEntry(1)->id, firstId) << "a reread gives new ids";
}

TEST_F(VstHostTest, AnEntryInUseIsNotRemoved) {
  AudioPlugIn* instance = Bind(Add("TestGain"));
  ASSERT_NE(instance, nullptr);
  PlugInEntry* entry = GetPlugInEntry(FindPlugInByName("TestGain"));
  EXPECT_EQ(RemovePlugInEntry(entry), 0);
  EXPECT_TRUE(ShowedMessage("Cannot remove 'TestGain' while it is used"));
  // Make put this first instance in slot 0. Taking it away ends the use, and the same removal then
  // succeeds.
  RemovePlugIn(project(), 0);
  EXPECT_EQ(RemovePlugInEntry(GetPlugInEntry(FindPlugInByName("TestGain"))), -1);
  EXPECT_EQ(PlugInEntryCount(), 0);
}

TEST_F(VstHostTest, ThePlugInReadsThePlayersTimeInfo) {
  AudioPlugIn* instance = Bind(Add("TestGain"));
  ASSERT_NE(instance, nullptr);
  MakeComposition('A', "Song");
  // The tempo is kept in thousandths: 120000 is the 120 beats a minute the plug-in gets to see.
  project()->tempo = 120000;
  SetEngineRate(48000);
  ResetVstTimeInfo();
  // Position 1920 is two quarter notes, at 960 to the quarter. At 120 beats a minute that is one
  // second, so 48000 samples at the rate set above. The rate and tempo therefore have to be set
  // before this call.
  FillVstTimeInfo(1920);
  RunLeft(*instance, std::vector<float>(256, 0.1f));
  const TestPlugInState& state = StateOf(*instance);
  EXPECT_DOUBLE_EQ(state.lastSamplePos, 48000.0);
  EXPECT_DOUBLE_EQ(state.lastPpqPos, 2.0);
  EXPECT_DOUBLE_EQ(state.lastTempo, 120.0);
  EXPECT_NE(state.lastTimeFlags & vst::kVstPpqPosValid, 0);
  EXPECT_EQ(state.lastTimeFlags & vst::kVstClockValid, 0);
  // The time info is shared by the process, so it is reset again to keep this position out of
  // later tests.
  ResetVstTimeInfo();
}

}  // namespace
}  // namespace velto::test

namespace velto::test {
namespace {

// Real instruments and effects from the system's packages, scanned from a
// folder that holds them.
TEST_F(VstHostTest, ARealInstrumentPlaysTheNotesItIsSent) {
  const fs::path real = "/usr/lib/vst/Kars-vst.so";
  if (!fs::exists(real)) GTEST_SKIP() << "dpf-plugins-vst is not installed (./setup installs it)";
  fs::copy_file(real, folder_ / "Kars-vst.so");
  QuestionAnswer() = 1;  // "Yes to all"
  ASSERT_EQ(ScanVstFolders(), 1);
  const PlugInEntry* entry = GetPlugInEntry(FindPlugInByName("Kars-vst"));
  ASSERT_NE(entry, nullptr);
  // The scan has to recognise the library as an instrument by itself; nothing here told it so.
  EXPECT_NE(entry->flags & vst::effFlagsIsSynth, 0);
  AudioPlugIn* instance = Bind(FindPlugInByName("Kars-vst"));
  ASSERT_NE(instance, nullptr);
  std::vector<float> left(512, 0.0f);
  std::vector<float> right(512, 0.0f);
  float* outputs[2] = {left.data(), right.data()};
  // One block without a note comes first, so that the sound measured later can only be due to the
  // note.
  ProcessVstInstrument(*instance, nullptr, outputs, 512, true);
  const auto loudest = [&] {
    float peak = 0.0f;
    for (float sample : left) peak = std::max(peak, std::abs(sample));
    return peak;
  };
  EXPECT_EQ(loudest(), 0.0f) << "silent before a note";
  InstrumentMidiEvent note{};
  note.type = 1;
  note.byteSize = 24;
  note.midiData[0] = 0x90;
  note.midiData[1] = 57;
  note.midiData[2] = 110;
  SendVstEvents(*instance, &note, 1);
  // The four blocks share one pair of buffers, so the peak is measured on what they hold after the
  // last one. That leaves the instrument some time to build up its sound.
  for (int block = 0; block < 4; ++block) ProcessVstInstrument(*instance, nullptr, outputs, 512, true);
  EXPECT_GT(loudest(), 0.01f);
}

}  // namespace
}  // namespace velto::test
