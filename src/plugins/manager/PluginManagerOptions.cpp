// The Plugin Manager's Options pop-up and the edits of the database behind
// it. Options that have something to say collect lines and show them in
// "Plugin Manager Messages".
#include <cstring>
#include <string>
#include <vector>

#include "controls/filechooser/FileChooser.h"
#include "controls/menus/MenuRows.h"
#include "controls/updaters/FramedUpdate.h"
#include "controls/text/TextEditor.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/MessageText.h"
#include "kernel/files/Path.h"
#include "kernel/files/PathHost.h"
#include "kernel/messages/Question.h"
#include "kernel/text/Text.h"
#include "platform/files/HostFiles.h"
#include "plugins/vst/PlugInDatabase.h"
#include "plugins/manager/PluginManager.h"
#include "plugins/vst/VstHost.h"

namespace velto {
namespace {

// Carries out the Options pop-up on the plug-in database. A menu row runs an edit function, which
// typically walks the entries by index until GetPlugInEntry returns null and acts on the marked
// ones. Functions with something to report return text, which ShowMessages puts in a window unless
// it is empty. ChangePlugInPath stands apart: it works on one given entry and reports a refusal at
// once through Message.
constexpr std::int32_t kChosenFilesBuffer = 4096;
constexpr const char* kMessagesTitle = "Plugin Manager Messages";

template <class... Args>
void AddLine(std::string& lines, const char* format, const Args&... args) {
  // Each message gets its own newline, so results can simply be appended, and an empty string
  // means that nothing was said.
  lines += MessageText(format, args...).c_str();
  lines += '\n';
}

void ShowMessages(const std::string& lines) {
  if (!lines.empty()) ShowTextInWindow(kMessagesTitle, lines);
}

std::string FileNameOf(const std::string& hostPath) {
  const std::size_t slash = hostPath.rfind('/');
  // "/opt/fx/echo.so" gives "echo.so"; a path without a slash is already the name.
  return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

// Walks the entries from the first and removes those the test picks; an
// entry that cannot be removed (in use: said briefly) is passed over.
template <class Picks>
void RemoveWhere(Picks picks) {
  std::int32_t index = 0;
  while (PlugInEntry* entry = GetPlugInEntry(index)) {
    // After a removal the index stays, because the next entry has moved into the free place: with
    // entry 1 gone, the old entry 2 is now entry 1. An entry that was not picked or could not be
    // removed must advance the index, or the loop would never end.
    if (!picks(*entry) || RemovePlugInEntry(entry) == 0) ++index;
  }
}

template <class Action>
void ForEachSelected(Action action) {
  // The walk goes by index, so the action must not add, remove or sort entries;
  // GroupSelectedPlugIns sorts after the walk for this reason.
  for (std::int32_t index = 0; PlugInEntry* entry = GetPlugInEntry(index); ++index) {
    if (entry->selected != 0) action(*entry);
  }
}

bool SameProperties(const PlugInEntry& a, const PlugInEntry& b) {
  // Compares what describes the library itself; path, name, group and the user's switches are left
  // out, since copies of one library may differ in them.
  return a.type == b.type && a.programs == b.programs && a.params == b.params && a.inputs == b.inputs &&
         a.outputs == b.outputs && a.flags == b.flags && a.uniqueId == b.uniqueId && a.version == b.version;
}

// A missing file counts as size 0.
std::uint64_t LibrarySize(const char* hostPath) {
  const auto found = platform::HostLookUp(hostPath);
  // A folder found under that path also counts as 0.
  return found.has_value() && !found->folder ? found->size : 0;
}

void DescribeFlags(std::string& lines, std::int32_t flags) {
  struct FlagName {
    std::int32_t bit;
    const char* text;
  };
  static constexpr FlagName kFlags[] = {{1, "  * HasEditor"},         {2, "  * HasClip"},
                                        {4, "  * HasVu"},             {8, "  * CanMono"},
                                        {16, "  * CanReplacing"},     {32, "  * ProgramChunks"},
                                        {256, "  * IsSynth"},         {512, "  * NoSoundInStop"},
                                        {1024, "  * ExtIsAsync"},     {2048, "  * ExtHasBuffer"}};
  for (const FlagName& flag : kFlags) {
    // Each bit is tested on its own, and bits without a name here give no line. Flags of 272,
    // which is 256 + 16, list CanReplacing and then IsSynth.
    if ((flags & flag.bit) != 0) AddLine(lines, "%s", flag.text);
  }
}

// The host paths the multi-selection file dialog chose; only those whose
// folder and name fit the program's 255 characters.
std::vector<std::string> ChooseLibraries() {
  const ChosenFiles chosen = ChooseSeveralFiles(&TheFileChooser(), "Choose Plugin(s)", kChosenFilesBuffer);
  std::vector<std::string> paths;
  for (const std::string& name : chosen.names) {
    char path[kTextBufferSize];
    // A name that does not fit drops out alone; the other chosen files are still added.
    if (Failed(JoinPathOrSay(chosen.folder.c_str(), name.c_str(), path))) continue;
    // The database works with host paths, so the joined program path is converted here.
    paths.push_back(ToOsPath(path));
  }
  return paths;
}

void AddFromDialog() {
  const std::vector<std::string> paths = ChooseLibraries();
  if (paths.empty()) return;
  bool perPlugin = false;
  // A single file is added without the question, as going one by one would make no difference.
  if (paths.size() >= 2) {
    Question_yn("Add plugin per plugin ?");
    perPlugin = AnswerKey() == kYesKey;
  }
  ShowMessages(AddPlugInFiles(paths, perPlugin));
}

void AskGroup() {
  // The field starts empty, whatever groups the marked entries have; OK on an empty field
  // therefore clears their group.
  char group[kTextBufferSize] = {};
  FramedUpdate dialog;
  InitTextField(*AddUpdater(dialog), nullptr, group, kPlugInGroupSize - 1);
  RunFramedUpdate(dialog, -1, -1, nullptr);
  if (dialog.resultByte == kFramedUpdateOk) GroupSelectedPlugIns(group);
}

}  // namespace

std::string AddPlugInFiles(const std::vector<std::string>& hostPaths, bool perPlugin) {
  std::string lines;
  for (const std::string& path : hostPaths) {
    const std::string name = FileNameOf(path);
    // The comparison is >= because the closing zero needs a place too. Such a path is passed over
    // without a line.
    if (path.size() >= kPlugInPathSize) continue;
    // Looked up anew for each file, so a path that occurs twice in the list is caught the second
    // time, once the first has been added.
    if (FindPlugInPath(path.c_str()) != 0) {
      AddLine(lines, "File '%s' already in the database", name.c_str());
      continue;
    }
    // A negative answer is Escape: the file is skipped without a line and before AddPlugInEntry is
    // called for it. Without perPlugin the question is not asked.
    if (perPlugin && Question({"OK"}, "Ready to scan '%s' ...\n<Esc> skips this one.", name.c_str()) < 0) continue;
    if (const PlugInEntry* added = AddPlugInEntry(path.c_str())) {
      AddLine(lines, "Added plugin '%s'", added->name);
    } else {
      AddLine(lines, "Couldn't recognize '%s' as a plugin", name.c_str());
    }
  }
  return lines;
}

std::string RemoveSelectedPlugIns() {
  RemoveWhere([](const PlugInEntry& entry) { return entry.selected != 0; });
  return {};
}

std::string RemoveDisabledPlugIns() {
  RemoveWhere([](const PlugInEntry& entry) { return entry.enabled == 0; });
  return {};
}

std::string RescanSelectedPlugIns() {
  std::string lines;
  ForEachSelected([&lines](PlugInEntry& entry) {
    // A probe that succeeds returns nonzero and adds no line. A failed one leaves the entry in the
    // list, switched off, so the user can still see it or give it another path.
    if (ProbePlugIn(entry) != 0) return;
    AddLine(lines, "'%s' is not a VST plugin and will be disabled", entry.name);
    entry.enabled = 0;
  });
  return lines;
}

std::string CompareSelectedPlugIns() {
  std::string lines;
  for (std::int32_t i = 0; const PlugInEntry* a = GetPlugInEntry(i); ++i) {
    if (a->selected == 0) continue;
    // Starting after i compares each pair once and no entry with itself; three equal plug-ins a, b
    // and c give the lines a-b, a-c and b-c.
    for (std::int32_t j = i + 1; const PlugInEntry* b = GetPlugInEntry(j); ++j) {
      // The file sizes come last, so the disk is asked just for pairs whose stored properties
      // already match.
      if (b->selected == 0 || !SameProperties(*a, *b) || LibrarySize(a->path) != LibrarySize(b->path)) continue;
      AddLine(lines, "'%s' seems to be the same as '%s'", a->name, b->name);
    }
  }
  return lines;
}

std::string DescribeSelectedPlugIns() {
  std::string lines;
  ForEachSelected([&lines](const PlugInEntry& entry) {
    AddLine(lines, "=== %s ===", entry.name);
    // Entries marked as not loadable or not checked show as Unknown too.
    AddLine(lines, "%s", entry.type == kVstPlugInType ? "Type=VST Plugin" : "Type=Unknown");
    AddLine(lines, "numprograms=%l", entry.programs);
    AddLine(lines, "numparams=%l", entry.params);
    AddLine(lines, "numinputs=%l", entry.inputs);
    AddLine(lines, "numoutputs=%l", entry.outputs);
    AddLine(lines, "flags=%l", entry.flags);
    DescribeFlags(lines, entry.flags);
    AddLine(lines, "uniqueid=%L(%l)", entry.uniqueId, entry.uniqueId);
    AddLine(lines, "version=%l", entry.version);
    if (entry.clearBeforeProcessReplacing != 0) AddLine(lines, "# clear before processReplacing");
    if (entry.isMultiTimbral != 0) AddLine(lines, "# multitimbral");
    lines += '\n';
  });
  return lines;
}

void EnableSelectedPlugIns(bool enabled) {
  // Switches are stored as 255 or 0, the same values a click in the Enabled column sets.
  ForEachSelected([enabled](PlugInEntry& entry) { entry.enabled = enabled ? 255 : 0; });
}

void GroupSelectedPlugIns(const char* group) {
  ForEachSelected([group](PlugInEntry& entry) { StrCopy(group, entry.group, kPlugInGroupSize - 1); });
  // Sorted once after all groups are set; sorting inside the walk could move entries past the
  // index, so that some were missed or met twice.
  SortPlugInDatabase();
}

void MarkPlugIns(PlugInMarks marks) {
  for (std::int32_t index = 0; PlugInEntry* entry = GetPlugInEntry(index); ++index) {
    if (marks == PlugInMarks::kAll) entry->selected = 255;
    if (marks == PlugInMarks::kNone) entry->selected = 0;
    // Any nonzero mark counts as set, so inverting twice leaves clean 255 or 0 values.
    if (marks == PlugInMarks::kInverse) entry->selected = entry->selected != 0 ? 0 : 255;
  }
}

bool ChangePlugInPath(PlugInEntry& entry, const char* hostPath) {
  // Choosing the same file again succeeds without a probe; without this test the entry's own path
  // would be found below and refused as already listed.
  if (std::strcmp(entry.path, hostPath) == 0) return true;
  const std::string name = FileNameOf(hostPath);
  if (std::strlen(hostPath) >= static_cast<std::size_t>(kPlugInPathSize) || FindPlugInPath(hostPath) != 0) {
    Message("File '%s' already in the database", name.c_str());
    return false;
  }
  // The probe fills a separate entry, so a file that is no plug-in leaves the listed one
  // untouched.
  PlugInEntry probed;
  ResetPlugInEntry(probed, hostPath);
  if (ProbePlugIn(probed) == 0) {
    Message("Couldn't recognize '%s' as a plugin", name.c_str());
    return false;
  }
  // The assignment below overwrites the whole entry, so what belongs to the listing and not to the
  // file is saved first: id, enabled switch, mark, group and use count. A new field of that kind
  // must be saved and put back here as well.
  const std::int32_t id = entry.id;
  const std::uint8_t enabled = entry.enabled;
  const std::uint8_t selected = entry.selected;
  char group[kPlugInGroupSize];
  StrCopy(entry.group, group, kPlugInGroupSize - 1);
  const std::int32_t useCount = entry.useCount;
  entry = probed;
  entry.id = id;
  entry.enabled = enabled;
  entry.selected = selected;
  entry.useCount = useCount;
  StrCopy(group, entry.group, kPlugInGroupSize - 1);
  // The new library can belong at another place in the order, so the caller should find the entry
  // by its id afterwards.
  SortPlugInDatabase();
  return true;
}

void RunPluginManagerOptions(PluginManagerWindow& window) {
  // The Options button is the window's first button; its bounds place the menu directly below it,
  // flush with its left edge.
  const Rect options = window.buttons[0].Bounds();
  const MenuRow rows[] = {
      {"Add Plugin(s)", [] { AddFromDialog(); }},
      {"Remove selecteds", [] { ShowMessages(RemoveSelectedPlugIns()); }},
      {"Remove disableds", [] { ShowMessages(RemoveDisabledPlugIns()); }},
      {"Rescan selecteds", [] { ShowMessages(RescanSelectedPlugIns()); }},
      {"#"},
      {"Enable selecteds", [] { EnableSelectedPlugIns(true); }},
      {"Disable selecteds", [] { EnableSelectedPlugIns(false); }},
      {"Group selecteds", [] { AskGroup(); }},
      {"Compare selecteds", [] { ShowMessages(CompareSelectedPlugIns()); }},
      {"#"},
      {"Select All", [] { MarkPlugIns(PlugInMarks::kAll); }},
      {"Select None", [] { MarkPlugIns(PlugInMarks::kNone); }},
      {"Select Inverse", [] { MarkPlugIns(PlugInMarks::kInverse); }},
      {"#"},
      {"Show Info", [] { ShowMessages(DescribeSelectedPlugIns()); }},
  };
  // Adding and removing change the number of entries, so the scroll range is brought up to date
  // once the pop-up reports true.
  if (PopUpRowsAsMenu(options.top + options.height, options.left, nullptr, rows, 2)) RefreshPluginManagerList(window);
}

}  // namespace velto
