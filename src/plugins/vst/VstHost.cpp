/*
 * Turns shared libraries from a fixed list of folders into opened VST 2 plug-ins and keeps
 * database entries in step with what those libraries prove to be. CreatePlugInInstance loads a
 * library, calls its entry function, checks the layout and opens the plug-in; ClosePlugInInstance
 * goes the same way back. ProbePlugIn runs that whole path in a child process and receives the
 * filled entry as bytes, so a crash costs only the child. The folder scan probes libraries the
 * database does not know, and CreateVstPlugIn probes again when a file has changed since its
 * check. Libraries that fail there are marked bad, which keeps CreateVstPlugIn from loading them.
 */
#include "plugins/vst/VstHost.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "kernel/messages/Errors.h"
#include "kernel/messages/Message.h"
#include "kernel/files/PathHost.h"
#include "kernel/messages/Question.h"
#include "kernel/text/Text.h"
#include "model/objects/AudioPlugIn.h"
#include "model/objects/Project.h"
#include "platform/system/CrashJournal.h"
#include "platform/system/HostEnvironment.h"
#include "platform/files/HostFiles.h"
#include "platform/system/PlugInLibrary.h"
#include "plugins/base/EffectInstance.h"
#include "plugins/vst/VstBinding.h"
#include "plugins/vst/VstEffect.h"
#include "plugins/vst/VstHostCallback.h"
#include "realtime/mix/AudioEngine.h"
#include "shell/ShellSettings.h"

namespace velto {
namespace {

using vst::Dispatch;

constexpr FourCC kPifx = MakeCode("PIFX");
constexpr std::int32_t kMostInputs = 2;
constexpr std::int32_t kMostEffectOutputs = 2;
constexpr std::int32_t kMostSynthOutputs = 16;

// Returned by reference so that SetProbeTimeout can write the same value ProbePlugIn reads. The
// start value is ten seconds.
std::int32_t& ProbeTimeout() {
  static std::int32_t milliseconds = 10000;
  return milliseconds;
}

// Inside a probe's child process nothing may be shown: the child tells the
// parent why the library did not load, and the parent reports it.
bool& InProbeChild() {
  static bool inChild = false;
  return inChild;
}
// A failed probe sends this value to the parent as one byte. None covers failures after or before
// the library load itself, such as a layout the host cannot feed.
enum class LoadFailure : std::uint8_t { None, NotLoadable, NoEntry };
// Written by LoadPlugInLibrary and cleared in the child before each probe, so the byte sent back
// belongs to that probe alone.
LoadFailure& LastLoadFailure() {
  static LoadFailure failure = LoadFailure::None;
  return failure;
}

// None reports nothing, so a caller can pass on a failure without looking at its kind first.
void ReportLoadFailure(LoadFailure failure, const char* name) {
  if (failure == LoadFailure::NotLoadable) ReportError(0, 0, 0, "Couldn't LoadLibrary %s", name);
  if (failure == LoadFailure::NoEntry) ReportError(0, 0, 0, "Couldn't find 'main' in %s", name);
}

// Empty when HOME is not set; VstPlugInFolders then leaves out the folder below it.
std::string HomeFolder() { return platform::EnvironmentValue("HOME").value_or(""); }

// Looks at the last path part only, and asks for at least one character before the extension:
// "/x/a.so" passes, "/x/.so" and "/x.so/a" do not.
bool HasLibraryExtension(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  return name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0;
}

// "/usr/lib/vst/a.so" gives "/usr/lib/vst", without the closing slash, which is the form
// VstPlugInFolders returns.
std::string FolderOfHostPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The layouts this host can feed: at most two inputs, and two outputs for
// an effect or sixteen for an instrument.
bool AcceptsLayout(const vst::AEffect& effect) {
  // The counts come from the plug-in, so negative ones are refused as well as those above the
  // limits. An effect with four outputs fails here, while an instrument with four passes.
  const bool synth = (effect.flags & vst::effFlagsIsSynth) != 0;
  return effect.numInputs >= 0 && effect.numInputs <= kMostInputs && effect.numOutputs >= 0 &&
         effect.numOutputs <= (synth ? kMostSynthOutputs : kMostEffectOutputs) && effect.numParams >= 0 &&
         effect.numPrograms >= 0;
}

// effIdentify is still asked first, as plug-ins expect, but its answer is
// not required: current plug-ins (most on Linux) answer it with 0.
bool Accepts(vst::AEffect* effect) {
  // Both fields are checked before the first Dispatch, which calls through the dispatcher pointer.
  if (effect->dispatcher == nullptr || effect->magic != vst::kEffectMagic) return false;
  Dispatch(effect, vst::effIdentify);
  return AcceptsLayout(*effect);
}

// Sample rate and block size are sent before effOpen and before effMainsChanged switches
// processing on, so the plug-in knows them when it prepares to run. Program 0 is selected last, on
// a running plug-in.
void OpenInOrder(vst::AEffect* effect) {
  Dispatch(effect, vst::effGetVstVersion);
  Dispatch(effect, vst::effSetSampleRate, 0, 0, nullptr, static_cast<float>(EngineRate()));
  Dispatch(effect, vst::effSetBlockSize, 0, EngineBlockFrames());
  Dispatch(effect, vst::effOpen);
  Dispatch(effect, vst::effMainsChanged, 0, 1);
  Dispatch(effect, vst::effSetProgram, 0, 0);
  if ((effect->flags & vst::effFlagsHasEditor) != 0) Dispatch(effect, vst::effSetEditKnobMode, 0, VstEditorKnobMode);
}

// Needs an opened plug-in, since effCanDo is asked here. Name, path and the enabled switch are
// left to the caller.
void FillFromEffect(PlugInEntry& entry, vst::AEffect* effect) {
  entry.type = kVstPlugInType;
  entry.programs = effect->numPrograms;
  entry.params = effect->numParams;
  entry.inputs = effect->numInputs;
  entry.outputs = effect->numOutputs;
  entry.flags = effect->flags;
  entry.uniqueId = effect->uniqueID;
  entry.version = effect->version;
  entry.clearBeforeProcessReplacing = 255;
  entry.isMultiTimbral = 0;
  if ((effect->flags & vst::effFlagsIsSynth) != 0) {
    // The pointer argument is not const, so the text sits in a local array. Only an answer above 0
    // counts as yes: 0 means the plug-in does not know, and a negative one means no.
    char canDo[] = "midiProgramNames";
    if (Dispatch(effect, vst::effCanDo, 0, 0, canDo) > 0) entry.isMultiTimbral = 255;
  }
}

// A library that crashed or hung in its probe stays in the list, switched
// off and without a type, so it is neither offered nor asked about again.
void MarkBad(PlugInEntry& entry) {
  // CreateVstPlugIn accepts kVstPlugInType only, so changing the type is enough to stop loading.
  // The entry keeps its path, by which later scans recognise the library.
  entry.type = kBadPlugInType;
  entry.enabled = 0;
}

}  // namespace

// A set VST_PATH replaces the three usual folders, even when it is empty; the program's own folder
// is added in both cases.
std::vector<std::string> VstPlugInFolders() {
  std::vector<std::string> folders;
  const std::optional<std::string> listed = platform::EnvironmentValue("VST_PATH");
  if (listed.has_value()) {
    std::size_t start = 0;
    while (start <= listed->size()) {
      // Without another colon, find gives npos and min turns that into the text's length. For
      // "/a:/b" the parts end at 2 and 5, then start becomes 6 and the loop stops.
      const std::size_t colon = std::min(listed->find(':', start), listed->size());
      const std::string folder = listed->substr(start, colon - start);
      // Empty and relative parts are dropped, because library paths are compared with these
      // folders as absolute text.
      if (!folder.empty() && folder.front() == '/') folders.push_back(folder);
      start = colon + 1;
    }
  } else {
    const std::string home = HomeFolder();
    if (!home.empty()) folders.push_back(home + "/.vst");
    folders.emplace_back("/usr/local/lib/vst");
    folders.emplace_back("/usr/lib/vst");
  }
  folders.push_back(ToOsPath("@A\\VstPlugIns"));
  // IsInVstPlugInFolder compares whole strings, so "/a/" would never match the folder of
  // "/a/x.so". A lone "/" is kept.
  for (std::string& folder : folders) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  }
  return folders;
}

bool IsInVstPlugInFolder(const std::string& hostPath) {
  // The comparison below is of text and resolves nothing, so paths with dot parts are refused
  // first. A library in a subfolder does not match either, as its folder is a longer string.
  if (hostPath.find("/../") != std::string::npos || hostPath.find("/./") != std::string::npos) return false;
  const std::string folder = FolderOfHostPath(hostPath);
  for (const std::string& known : VstPlugInFolders()) {
    if (folder == known) return true;
  }
  return false;
}

namespace {

// With CheckPluginLoad on, the user is asked before every library load. A
// probe's child process asks nothing: the scan has asked already.
bool UserAllowsLoad(const PlugInEntry& entry) {
  if (CheckPluginLoad == 0 || InProbeChild()) return true;
  Question_yn("Connect Plugin '%s' ?", entry.name);
  return AnswerKey() == kYesKey;
}

}  // namespace

bool LoadPlugInLibrary(PlugInEntry& entry, PlugInModule& module) {
  // Emptied before the first check, so that after any false return UnloadPlugInLibrary finds
  // nothing to do.
  module = {};
  const std::string path = entry.path;
  // Checked ahead of the question, so the user is not asked about a library that would be refused
  // anyway.
  if (!HasLibraryExtension(path) || !IsInVstPlugInFolder(path)) return false;
  if (!UserAllowsLoad(entry)) return false;
  platform::PlugInLibrary library;
  std::string reason;
  const platform::PlugInLoad load = platform::OpenPlugInLibrary(path, library, reason);
  if (load != platform::PlugInLoad::Loaded) {
    // Kept in both processes: the child sends it to its parent, while outside a probe it is
    // reported at once.
    LastLoadFailure() =
        load == platform::PlugInLoad::NotLoadable ? LoadFailure::NotLoadable : LoadFailure::NoEntry;
    if (!InProbeChild()) ReportLoadFailure(LastLoadFailure(), entry.name);
    return false;
  }
  module = {library.handle, library.entry};
  // Raised only after a successful load; UnloadPlugInLibrary lowers it again, so each load needs
  // its unload.
  ++entry.useCount;
  return true;
}

// A null handle means nothing is loaded, and the module is emptied after closing, so a second call
// changes nothing. A null entry frees the library without counting.
void UnloadPlugInLibrary(PlugInEntry* entry, PlugInModule& module) {
  if (module.handle == nullptr) return;
  platform::PlugInLibrary library{module.handle, module.entry};
  platform::ClosePlugInLibrary(library);
  module = {};
  if (entry != nullptr && entry->useCount > 0) --entry->useCount;
}

// The plug-in may call VstHostCallback while its entry function is still running, before its user
// field is set. The version question it usually asks at that point is answered without looking at
// the effect.
vst::AEffect* CallPlugInEntry(const PlugInModule& module) {
  if (module.entry == nullptr) return nullptr;
  const auto entry = reinterpret_cast<vst::EntryFn>(module.entry);
  return entry(VstHostCallback);
}

// On false, `effect` is null and `module` is empty again. The crash mark lives until the function
// returns, so it covers the load, the entry call and the opening.
bool CreatePlugInInstance(PlugInEntry& entry, PlugInModule& module, vst::AEffect*& effect, AudioPlugIn* user) {
  effect = nullptr;
  // A library changed on the disk since its check may take the program down.
  const platform::CrashJournalMark calling(entry.path);
  if (!LoadPlugInLibrary(entry, module)) return false;
  vst::AEffect* made = CallPlugInEntry(module);
  if (made == nullptr) {
    if (!InProbeChild()) ShowMessage("Couldn't create plugin instance.\nNot enough memory ?");
    UnloadPlugInLibrary(&entry, module);
    return false;
  }
  if (!Accepts(made)) {
    UnloadPlugInLibrary(&entry, module);
    return false;
  }
  // Set before OpenInOrder, because a plug-in may ask for idle calls while it opens and the
  // callback finds the binding through this field. A probe has no binding, and such a request is
  // then dropped.
  made->user = user != nullptr ? VstBindingOf(*user) : nullptr;
  OpenInOrder(made);
  effect = made;
  return true;
}

// The order matters: processing is switched off, then the plug-in closed, then its library
// unloaded, since the plug-in's code lives in that library. The effect pointer must not be used
// afterwards.
void ClosePlugInInstance(PlugInEntry* entry, PlugInModule& module, vst::AEffect* effect) {
  if (effect != nullptr) {
    Dispatch(effect, vst::effMainsChanged, 0, 0);
    Dispatch(effect, vst::effClose);
  }
  UnloadPlugInLibrary(entry, module);
}

// The entry is filled while the plug-in is open, and its use count ends where it began.
std::int32_t ProbePlugInHere(PlugInEntry& entry) {
  PlugInModule module{};
  vst::AEffect* effect = nullptr;
  if (!CreatePlugInInstance(entry, module, effect, nullptr)) return 0;
  FillFromEffect(entry, effect);
  ClosePlugInInstance(&entry, module, effect);
  return -1;
}

// On a crash or timeout the entry is marked bad in memory, and writing the database is left to the
// caller. StillAsChecked relies on that mark to know that the user has already been told.
std::int32_t ProbePlugIn(PlugInEntry& entry) {
  if (!HasLibraryExtension(entry.path) || !IsInVstPlugInFolder(entry.path)) return 0;
  // The library as it is now, before the check: a change after it is seen.
  const std::optional<platform::HostEntry> checked = platform::HostLookUp(entry.path);
  // This runs in the child. The flag set here does not reach the parent, which goes on showing
  // messages and asking questions.
  const auto work = [&entry]() {
    InProbeChild() = true;
    PlugInEntry probed = entry;
    LastLoadFailure() = LoadFailure::None;
    // The answer's length tells the outcomes apart: one byte is a failure, sizeof(PlugInEntry)
    // bytes are a filled entry.
    if (ProbePlugInHere(probed) == 0) return std::vector<std::uint8_t>{static_cast<std::uint8_t>(LastLoadFailure())};
    // The entry travels as raw memory, so PlugInEntry must stay trivially copyable; a string or
    // vector member would arrive as an address in the child's memory.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&probed);
    return std::vector<std::uint8_t>(bytes, bytes + sizeof probed);
  };
  std::vector<std::uint8_t> answer;
  const platform::IsolatedRun run = platform::RunIsolated(work, ProbeTimeout(), sizeof(PlugInEntry), answer);
  if (run == platform::IsolatedRun::Crashed || run == platform::IsolatedRun::TimedOut) {
    Message("'%s' %s while it was checked.\nIt is marked as bad and will not be loaded.", entry.name,
            run == platform::IsolatedRun::Crashed ? "crashed" : "did not answer");
    MarkBad(entry);
    return 0;
  }
  // The child stays silent about a library that did not load, so the message is given here. For
  // None there is no message.
  if (run == platform::IsolatedRun::Done && answer.size() == 1) {
    ReportLoadFailure(static_cast<LoadFailure>(answer[0]), entry.name);
    return 0;
  }
  if (run != platform::IsolatedRun::Done || answer.size() != sizeof(PlugInEntry)) return 0;
  PlugInEntry probed;
  std::memcpy(&probed, answer.data(), sizeof probed);
  // Only the properties come from the child; names and paths stay ours.
  entry.type = probed.type;
  entry.programs = probed.programs;
  entry.params = probed.params;
  entry.inputs = probed.inputs;
  entry.outputs = probed.outputs;
  entry.flags = probed.flags;
  entry.uniqueId = probed.uniqueId;
  entry.version = probed.version;
  entry.clearBeforeProcessReplacing = probed.clearBeforeProcessReplacing;
  entry.isMultiTimbral = probed.isMultiTimbral;
  // Stored only after a passed probe. When the look-up failed, both values are 0, which
  // StillAsChecked takes as unknown and lets through.
  entry.checkedSize = checked ? static_cast<std::int64_t>(checked->size) : 0;
  entry.checkedTimeNs = checked ? checked->modifiedNs : 0;
  return -1;
}

// Null when the path is already listed or the probe fails. Unlike the scan, it adds no
// switched-off entry for a failed library.
PlugInEntry* AddPlugInEntry(const char* path) {
  if (FindPlugInPath(path) != 0) return nullptr;
  PlugInEntry entry;
  ResetPlugInEntry(entry, path);
  if (ProbePlugIn(entry) == 0) return nullptr;
  entry.enabled = 255;
  return AppendPlugInEntry(entry);
}

void SetProbeTimeout(std::int32_t milliseconds) { ProbeTimeout() = milliseconds; }

// The conditions run left to right: an entry of another type is not probed, and the plug-in is
// bound only after StillAsChecked has settled whether the library may load.
std::int32_t CreateVstPlugIn(std::int32_t index, AudioPlugIn& instance) {
  PlugInEntry* entry = GetPlugInEntry(index);
  if (entry != nullptr && entry->type == kVstPlugInType && StillAsChecked(*entry) && BindVstEffect(instance, *entry)) {
    return -1;
  }
  ReportError(0, kPifx, 2878, "Couldn't create Vst Plugin");
  return 0;
}

void IdleVstPlugIns(Project* project) {
  if (project == nullptr) return;
  for (AudioPlugIn* instance : project->slots.plugIns) {
    if (instance != nullptr && instance->type == kVstEffectType) IdleVstEffect(*instance);
  }
}

namespace {

// The libraries of the plug-in folders the database does not know yet.
std::vector<std::string> NewLibraries() {
  // FindPlugInPath also finds bad and declined entries, so those are not offered again. The length
  // must stay below kPlugInPathSize to leave room for the closing zero.
  std::vector<std::string> found;
  for (const std::string& folder : VstPlugInFolders()) {
    for (const std::string& name : platform::FilesInFolder(folder)) {
      const std::string path = folder + "/" + name;
      if (HasLibraryExtension(path) && path.size() < kPlugInPathSize && FindPlugInPath(path.c_str()) == 0) {
        found.push_back(path);
      }
    }
  }
  return found;
}

// Checked: a VST 2 plug-in is offered; anything else (a library the probe
// could not use) is kept switched off, so that no later scan asks again.
PlugInEntry ProbedEntry(const std::string& path) {
  PlugInEntry entry;
  ResetPlugInEntry(entry, path.c_str());
  if (ProbePlugIn(entry) != 0) {
    entry.enabled = 255;
  } else if (entry.type != kBadPlugInType) {
    MarkBad(entry);
  }
  return entry;
}

// A type of its own keeps the user's "No" apart from a library that failed its check.
PlugInEntry DeclinedEntry(const std::string& path) {
  PlugInEntry entry;
  ResetPlugInEntry(entry, path.c_str());
  entry.type = kDeclinedPlugInType;
  entry.enabled = 0;
  return entry;
}

}  // namespace

// The list of new libraries is complete before the first question, so entries appended in the loop
// do not affect it. The result counts usable plug-ins only, though declined and bad entries are
// written too.
std::int32_t ScanVstFolders() {
  ReadPlugInDatabase();
  const std::vector<std::string> libraries = NewLibraries();
  std::int32_t added = 0;
  bool yesToAll = false;
  bool changed = false;
  std::int32_t done = 0;
  for (const std::string& path : libraries) {
    const std::string name = path.substr(path.rfind('/') + 1);
    char shown[kPlugInEntryNameSize];
    StrCopy(name.c_str(), shown, kPlugInEntryNameSize - 1);
    ++done;
    if (!yesToAll) {
      // The answer is the button's position: 0 Yes, 1 Yes to all, 2 No; Cancel is negative.
      const std::int32_t answer =
          Question({"Yes", "Yes to all", "No", kCancel},
                   "'%s' seems to be a new Vst plugin.\nCheck & Add it to the plugin database ?", shown);
      // Cancel leaves this one and the rest to the next scan.
      if (answer < 0) break;
      yesToAll = answer == 1;
      if (answer == 2) {
        // "No" is kept: the scan does not ask about it again.
        changed = AppendPlugInEntry(DeclinedEntry(path)) != nullptr || changed;
        continue;
      }
    }
    if (libraries.size() > 1) StatusMessage("Checking plugin %i of %i : %s", done, static_cast<std::int32_t>(libraries.size()), shown);
    const PlugInEntry entry = ProbedEntry(path);
    // The append stands left of the || so that it still runs once `changed` is true; the other way
    // round, only the first entry would be added.
    changed = AppendPlugInEntry(entry) != nullptr || changed;
    if (entry.type == kVstPlugInType) ++added;
  }
  StatusMessage();
  // Reached after Cancel as well, so answers given before it are kept.
  if (changed) WritePlugInDatabase();
  return added;
}

// The entry of the library marked bad and the database written; null when
// no entry has that path.
const PlugInEntry* MarkBadAndWrite(const char* libraryPath, bool& written) {
  // Without an entry `written` keeps the caller's value, which is why callers start it at false.
  PlugInEntry* entry = GetPlugInEntry(IndexOfPlugInPath(libraryPath));
  if (entry == nullptr) return nullptr;
  MarkBad(*entry);
  written = WritePlugInDatabase() != 0;
  return entry;
}

bool StillAsChecked(PlugInEntry& entry) {
  if (entry.checkedSize == 0 && entry.checkedTimeNs == 0) return true;  // not known: loaded as before
  const std::optional<platform::HostEntry> now = platform::HostLookUp(entry.path);
  if (!now || (static_cast<std::int64_t>(now->size) == entry.checkedSize && now->modifiedNs == entry.checkedTimeNs)) {
    return true;  // a missing library fails to load with its own message
  }
  // A passed probe stores the new size and time, so the next call returns early. A failed one
  // leaves the entry bad, and CreateVstPlugIn then stops at its type.
  const bool passes = ProbePlugIn(entry) != 0;
  // A crash or a hang in the check marked it and said why; any other failure is told here.
  const bool told = passes || entry.type == kBadPlugInType;
  if (!passes) MarkBad(entry);
  const bool written = WritePlugInDatabase() != 0;
  if (!told) {
    Message("'%s' changed on the disk since it was checked and does not pass its check now.\n"
            "It is marked as bad and will not be loaded%s.",
            entry.name, written ? "" : " in this session");
  }
  return passes;
}

bool MarkCrashedPlugIn(const char* libraryPath) {
  bool written = false;
  const PlugInEntry* entry = MarkBadAndWrite(libraryPath, written);
  if (entry == nullptr) return false;
  Message("Velto ended while '%s' was working.\nIt is marked as bad and will not be loaded%s.", entry->name,
          written ? "" : " in this session");
  return true;
}

bool MarkStuckPlugIn(const char* libraryPath) {
  // Done before the look-up, so the instances fall silent even when no entry has the path.
  SwitchOffVstBindingsOf(libraryPath);
  bool written = false;
  const PlugInEntry* entry = MarkBadAndWrite(libraryPath, written);
  if (entry == nullptr) return false;
  Message("'%s' stopped answering while playing.\nIt is switched off and marked as bad; it will not be loaded%s.\n"
          "Your work is kept in the auto-save.",
          entry->name, written ? " again" : " again in this session");
  return true;
}

}  // namespace velto
