// The Patch Editor's opening, layout, drawing and fields.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "controls/choosers/ChooserEntry.h"
#include "controls/ControlBasics.h"
#include "controls/pools/ObjectPools.h"
#include "controls/updaters/FramedUpdate.h"
#include "gui/events/InputTests.h"
#include "gui/fonts/Font.h"
#include "gui/skin/Layout.h"
#include "gui/skin/SkinResources.h"
#include "kernel/text/Format.h"
#include "model/objects/CommonMessage.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Patch.h"
#include "model/objects/Project.h"
#include "model/objects/Wave.h"
#include "shell/fields/MusicalFields.h"
#include "shell/frames/MainFrames.h"
#include "shell/ShellSettings.h"
#include "shell/UserFunctions.h"
#include "sound/patch/PatchEditor.h"
#include "sound/SoundSettings.h"

namespace velto {
namespace {

constexpr std::int32_t kFaderStartLength = 512;
constexpr std::int32_t kPanGap = 8;
const char* const kFieldLabels[kPatchFieldCount] = {"Wave", "Start", "Loop", "End", "Output"};

PatchEditorWindow& Editor() { return ThePatchEditor(); }
Patch* Shown() { return Editor().shown; }

// Bounds the copy to the entry's own buffer, so a long name is cut and still terminated. The "%s"
// keeps a percent sign in a user's name from being read as a format.
void FieldText(const char* text, ChooserEntry& entry) {
  std::snprintf(entry.text.data(), entry.text.size(), "%s", text);
}

// One callback serves the Start, Loop and End fields. It finds which one it is drawing from the
// field's position in the window's array, so `field` must be an element of Editor().fields; a copy
// would give a meaningless index. With no patch or no wave the entry is left as it came.
void LocatorText(Updater& field, ChooserEntry& entry) {
  const Patch* patch = Shown();
  if (patch == nullptr || patch->wave == nullptr) return;
  const int which = static_cast<int>(&field - Editor().fields.data());
  // Start is named with the start kind, while Loop and End both use the end kind. ClickLocator
  // picks the kind by the same test, so the field and its dialog name a position alike.
  const std::int32_t locator = which == kStartField ? patch->start : which == kLoopField ? patch->loopStart : patch->loopEnd;
  char text[kFormatCapacity];
  LocatorName(patch->wave, locator, which == kStartField ? kLocatorStart : kLocatorEnd, text);
  FieldText(text, entry);
}

void WaveText(Updater&, ChooserEntry& entry) {
  if (const Patch* patch = Shown(); patch != nullptr && patch->wave != nullptr) FieldText(patch->wave->name, entry);
}

void OutputText(Updater&, ChooserEntry& entry) {
  const Patch* patch = Shown();
  const Project* project = CurrentProject();
  // The patch's output indexes the name table below, so a value past the last strip leaves the
  // entry untouched instead of reading beyond the table.
  if (patch == nullptr || project == nullptr || patch->output >= kMixerStripCount) return;
  // The name is copied as a block of fixed size, and the extra zeroed byte ends the text even when
  // the name fills the whole block.
  char name[kMixerStripNameSize + 1] = {};
  std::memcpy(name, project->mixer.names[0][patch->output], kMixerStripNameSize);
  FieldText(name, entry);
}

bool Clicked(Updater& field) { return IsUpdaterValueClick(field) && (IsLeftClick() != 0 || IsRightClick() != 0); }

void Redraw(Updater& field) {
  if (field.IsShown()) DrawUpdaterValue(field, false);
}

// The result tells whether the click was used, not whether a wave was chosen: leaving the pool
// without a choice still returns true.
bool ClickWave(Updater& field) {
  Patch* patch = Shown();
  if (patch == nullptr || !Clicked(field)) return false;
  WaitMouseReleased();
  // The shown patch is compared again after the pool closes. If the editor has moved to another
  // patch meanwhile, the choice is dropped rather than given to a patch that is no longer on show.
  if (Wave* wave = OpenWavePool(patch->wave, false); wave != nullptr && Shown() == patch) {
    SetPatchWave(patch, wave, true);
    InvalidateIactor(Editor(), true);
  }
  return true;
}

bool ClickLocator(Updater& field) {
  Patch* patch = Shown();
  if (patch == nullptr || !IsUpdaterValueClick(field) || IsLeftClick() == 0) return false;
  // A patch without a wave has no positions to choose from, but the click still counts as used.
  if (patch->wave == nullptr) return true;
  const int which = static_cast<int>(&field - Editor().fields.data());
  // The dialog gets the address of the patch's own field, so what it edits lands in the patch
  // directly. That is why no result is examined afterwards and the field is redrawn in every case.
  std::int32_t* locator = which == kStartField ? &patch->start : which == kLoopField ? &patch->loopStart : &patch->loopEnd;
  FramedUpdate dialog;
  InitLocatorField(*AddUpdater(dialog), nullptr, locator, patch->wave, which == kStartField ? kLocatorStart : kLocatorEnd);
  const Rect at = field.Bounds();
  // The dialog opens directly under the field: a field whose top is 100 in the frame and whose
  // height is 14 puts it at 114, with the left edges aligned.
  RunFramedUpdate(dialog, IactorTopInFrame(field) + at.height, IactorLeftInFrame(field), nullptr);
  Redraw(field);
  return true;
}

bool ClickOutput(Updater& field) {
  Patch* patch = Shown();
  const Project* project = CurrentProject();
  if (patch == nullptr || project == nullptr || !IsUpdaterValueClick(field) || IsLeftClick() == 0) return false;
  // The list below keeps pointers into these buffers, so they have to outlive the call to
  // ChooseFromListV. The array has a fixed size and its buffers stay put while `texts` grows.
  std::array<std::array<char, kMixerStripNameSize + 1>, kMixerStripCount> names{};
  std::vector<const char*> texts;
  for (int strip = 0; strip < kMixerStripCount; ++strip) {
    std::memcpy(names[static_cast<std::size_t>(strip)].data(), project->mixer.names[0][strip], kMixerStripNameSize);
    texts.push_back(names[static_cast<std::size_t>(strip)].data());
  }
  const std::int32_t chosen = ChooseFromListV(-1, -1, nullptr, texts);
  // A result outside the strips, such as a negative one, leaves the output alone. The range test
  // also comes before the narrowing to eight bits, which could otherwise turn a wrong number into
  // a valid strip.
  if (chosen >= 0 && chosen < kMixerStripCount && Shown() == patch) patch->output = static_cast<std::uint8_t>(chosen);
  Redraw(field);
  return true;
}

// Adds one row per patch in project order, with `n` counting along, so that a row's number is also
// the patch's place in the project's list. The shown patch's row becomes the current one.
void FillPatchList(ChooserEntries& list) {
  const Project* project = CurrentProject();
  if (project == nullptr) return;
  std::int32_t n = 0;
  for (const Patch* p = project->patches; p != nullptr; p = p->Next(), ++n) {
    ChooserEntry entry;
    entry.checkColumn = 1;
    entry.selected = p->IsSelected() ? 255 : 0;
    FieldText(PatchDisplayName(p), entry);
    AddChooserEntry(list, entry);
    if (p == Shown()) list.currentIndex = n;
  }
}

// Builds the five fields without placing them; LayOutPatchEditor reads their sizes first and opens
// them later. Labels, displays and clicks are parallel tables in field order, and the locator
// callbacks work out their role from that same index, so a new or moved field must change in all
// of them.
void SetUpFields(PatchEditorWindow& w) {
  using Display = Updater::DisplayCallback;
  using Click = Updater::EditCallback;
  const Display displays[kPatchFieldCount] = {WaveText, LocatorText, LocatorText, LocatorText, OutputText};
  const Click clicks[kPatchFieldCount] = {ClickWave, ClickLocator, ClickLocator, ClickLocator, ClickOutput};
  for (int f = 0; f < kPatchFieldCount; ++f) {
    Updater& field = w.fields[static_cast<std::size_t>(f)];
    CloseIactor(field);
    InitCustomField(field, kFieldLabels[f], &w.shown, LargeCharsWidth('a', 20), displays[f], clicks[f]);
    field.font = kSmallFont;
    LayoutUpdater(field);
  }
  // Aligned in one call after the loop, when all five fields have had their own layout.
  AlignUpdaterArray(kPatchFieldCount, w.fields.data(), -1);
}

// The fader length: 512, shrunk while the faders do not fit the height.
std::int32_t FaderLength(PatchEditorWindow& w, std::int32_t height) {
  std::int32_t length = kFaderStartLength;
  // Opens the first vertical fader and the pan fader merely to measure them, with value and code
  // 0; OpenFaders later opens them again with the real ones. The tries stop after three, and the
  // length computed by a third failed try is returned without another measurement.
  for (int step = 0; step < 3; ++step) {
    const auto& specs = PatchFaderSpecs();
    OpenFader(w.faders[0], length, specs[0].label, kFaderVertical, specs[0].minimum, 0, specs[0].maximum, 0);
    OpenFader(w.faders[kPanFader], length, specs[kPanFader].label, kFaderHorizontal, specs[kPanFader].minimum, 0,
              specs[kPanFader].maximum, 0);
    const std::int32_t needed = w.faders[0].Bounds().height + kPanGap + w.faders[kPanFader].Bounds().height;
    if (needed <= height) break;
    // Scales by the missing room and takes a further fifth off, so that the next try is likely to
    // fit. With 300 available and 600 needed, 512 becomes 512 * 0.8 * 300 / 600 = 204.
    length = static_cast<std::int32_t>(length * 0.8 * height / needed);
  }
  return length;
}

// Places the five vertical faders side by side in equal slots with the pan fader centred beneath
// them, the whole block centred in the height. `width` should come from FadersWidth for the same
// height, since both then measure faders of the same length.
void OpenFaders(PatchEditorWindow& w, std::int32_t height, std::int32_t right, std::int32_t width) {
  const auto& specs = PatchFaderSpecs();
  const std::int32_t length = FaderLength(w, height);
  std::int32_t slot = 0;
  for (int f = 0; f < kPatchFaderCount; ++f) {
    const PatchFaderSpec& spec = specs[static_cast<std::size_t>(f)];
    Fader& fader = w.faders[static_cast<std::size_t>(f)];
    // Without a patch the faders rest at their minimum, so the layout can still be built.
    const std::int32_t value = w.shown != nullptr ? PatchFaderValue(*w.shown, f) : spec.minimum;
    OpenFader(fader, length, spec.label, spec.horizontal ? kFaderHorizontal : kFaderVertical, spec.minimum, value,
              spec.maximum, static_cast<std::int32_t>(spec.code));
    // The widest vertical fader sets the slot for all of them, so the row keeps an even pitch
    // whatever the lengths of the labels.
    if (!spec.horizontal) slot = std::max<std::int32_t>(slot, fader.Bounds().width);
  }
  const Rect pan = w.faders[kPanFader].Bounds();
  const std::int32_t verticalHeight = w.faders[0].Bounds().height;
  const std::int32_t block = verticalHeight + kPanGap + pan.height;
  // A block taller than the window starts at the top edge instead of above it.
  const std::int32_t top = std::max(0, (height - block) / 2);
  const std::int32_t left = right - width;
  for (int f = 0; f < kPanFader; ++f) {
    Fader& fader = w.faders[static_cast<std::size_t>(f)];
    // Centres the fader in its slot: with slots of 40, the third fader (f = 2), if 30 wide, starts
    // at left + 80 + 5.
    OpenIactor(fader, &w, top, left + f * slot + (slot - fader.Bounds().width) / 2);
  }
  // The 5 is the number of vertical faders, which is also the index kPanFader. With slots of 40
  // and a pan fader 120 wide the offset is (200 - 120) / 2 = 40.
  OpenIactor(w.faders[kPanFader], &w, top + verticalHeight + kPanGap, left + (5 * slot - pan.width) / 2);
}

// Measures the block before anything is placed, because the list's width depends on it.
// FaderLength must run first: it also opens the pan fader, whose width is read at the end.
std::int32_t FadersWidth(PatchEditorWindow& w, std::int32_t height) {
  const auto& specs = PatchFaderSpecs();
  const std::int32_t length = FaderLength(w, height);
  std::int32_t slot = 0;
  for (int f = 0; f < kPanFader; ++f) {
    const PatchFaderSpec& spec = specs[static_cast<std::size_t>(f)];
    OpenFader(w.faders[static_cast<std::size_t>(f)], length, spec.label, kFaderVertical, spec.minimum, 0, spec.maximum, 0);
    slot = std::max<std::int32_t>(slot, w.faders[static_cast<std::size_t>(f)].Bounds().width);
  }
  return std::max<std::int32_t>(5 * slot, w.faders[kPanFader].Bounds().width);
}

void SetUpButtons(PatchEditorWindow& w) {
  IconPicture* jump = SkinIconPicture(kIconJump);
  SetupPushIconButton(w.waveJump, jump, static_cast<std::int32_t>(MakeCode("WLAB")));
  SetupPushIconButton(w.mixJump, jump, static_cast<std::int32_t>(MakeCode("AMIX")));
  SetupPictureButton(w.play, &SkinPictureOf(kSoundPreviewButton), static_cast<std::int32_t>(MakeCode("PLAY")));
  w.play.behaviour = kPushButton;
  SetupSmallTextButton(w.options, "Options", static_cast<std::int32_t>(MakeCode("XTRA")));
}

// Closing every child lets LayOutPatchEditor build the window again from nothing, on a first
// opening as well as on a later change of size.
void CloseChildren(PatchEditorWindow& w) {
  CloseIactor(w.list);
  for (Updater& field : w.fields) CloseIactor(field);
  for (Fader& fader : w.faders) CloseIactor(fader);
  for (Button* b : {&w.waveJump, &w.mixJump, &w.play, &w.options}) CloseIactor(*b);
}

}  // namespace

namespace {
constexpr SoundWindowKind kPatchEditorKind{"The Patch Editor", kPatchListCode, kPatchCode, OpenPatchEditor};
}  // namespace

PatchEditorWindow::PatchEditorWindow() : SoundWindow(kPatchEditorKind) {}

// The one window is built at the first call and lives until the program ends. Editor() and Shown()
// both come here, so the callbacks above find their patch without being handed the window.
PatchEditorWindow& ThePatchEditor() {
  static PatchEditorWindow window;
  return window;
}

// Writes into the window's own title buffer and returns it, so the pointer stays good but the next
// call rewrites the text. Format takes the buffer after the pattern, before the values.
const char* PatchEditorTitle() {
  char* title = ThePatchEditor().title.data();
  if (const Patch* patch = Shown(); patch != nullptr) {
    Format("%s : %s", title, "Patch Editor", PatchDisplayName(patch));
  } else {
    Format("Patch Editor", title);
  }
  return title;
}

// Rebuilds the whole content for the given size. The widgets are set up first and opened later,
// because the positions come from their measured sizes.
void LayOutPatchEditor(std::int32_t height, std::int32_t width) {
  PatchEditorWindow& w = Editor();
  CloseChildren(w);
  // With no room the children stay closed, and a window that is not open gets size zero.
  if (height <= 0 || width <= 0) {
    if (!w.IsOpen()) SetIactorSize(w, 0, 0);
    return;
  }
  if (!w.IsOpen()) SetIactorSize(w, height, width);
  w.flags |= kRedrawAlways | kTakesNotices | kTakesPoll;
  SetHelpKeyText(w, "The Patch Editor");
  SetTitleText(w, "This is the Patch Editor");
  // The list at the left, the field column, the faders; the rest in three gaps.
  ResetChooser(w.list);
  w.list.choiceMode = kChooseFast;
  w.list.highlightMode = kHighlightInside;
  w.list.checkColumn = 1;
  SetUpFields(w);
  SetUpButtons(w);
  const std::int32_t columnWidth = w.fields[0].Bounds().width + w.waveJump.Bounds().width + 4;
  const std::int32_t fadersWidth = FadersWidth(w, height);
  // A narrow frame takes its room from the list first.
  const std::int32_t spare = width - LargeLettersWidth(16) - columnWidth - fadersWidth;
  // `spare` is negative by what is missing, and the list gives up that much, down to half its
  // usual width. If sixteen letters take 160, a spare of -40 gives a list of 120, and a spare of
  // -100 gives 80 rather than 60.
  const std::int32_t listWidth = std::max(LargeLettersWidth(8), LargeLettersWidth(16) + std::min(spare, 0));
  SetupChooser(w.list, height, listWidth, FillPatchList, static_cast<std::int32_t>(kPatchListCode));
  w.list.flags &= ~kFocusOnClick;
  OpenIactor(w.list, &w, 0, 0);
  // The three gaps lie between list and fields, between fields and faders, and at the right edge.
  // When the list is at its narrowest and the rest still does not fit, the gap is 0.
  const std::int32_t gap = std::max(0, (width - listWidth - columnWidth - fadersWidth) / 3);
  const std::int32_t fieldHeight = w.fields[0].Bounds().height;
  const std::int32_t rest = height - kPatchFieldCount * fieldHeight - w.play.Bounds().height;
  // With a height of 400, fields of 20 and a play button of 50, rest is 250 and vgap 25. The
  // fields then start at 50, 95, 140, 185 and 230, and the play button at 300.
  const std::int32_t vgap = std::max(0, rest / 10);
  const std::int32_t left = listWidth + gap;
  std::int32_t y = 2 * vgap;
  std::array<std::int32_t, kPatchFieldCount> tops{};
  for (int f = 0; f < kPatchFieldCount; ++f) {
    tops[static_cast<std::size_t>(f)] = y;
    OpenIactor(w.fields[static_cast<std::size_t>(f)], &w, y, left);
    y += fieldHeight + vgap;
  }
  const std::int32_t iconLeft = left + w.fields[0].Bounds().width + 4;
  // Centres a button on the row of field `f`; one taller than the field sticks out equally above
  // and below.
  const auto centred = [&](const Button& b, int f) {
    return tops[static_cast<std::size_t>(f)] + (fieldHeight - b.Bounds().height) / 2;
  };
  OpenIactor(w.waveJump, &w, centred(w.waveJump, kLoopField), iconLeft);
  OpenIactor(w.mixJump, &w, centred(w.mixJump, kOutputField), iconLeft);
  y += vgap;
  const std::int32_t playLeft = left + (w.fields[0].Bounds().width - w.play.Bounds().width) / 2;
  OpenIactor(w.play, &w, y, playLeft);
  const std::int32_t optionsLeft = left + (w.fields[0].Bounds().width - w.options.Bounds().width) / 2;
  OpenIactor(w.options, &w, y + w.play.Bounds().height + 4, optionsLeft);
  OpenFaders(w, height, width - gap, fadersWidth);
}

void OpenPatchEditor(bool restore) {
  if (CurrentProject() == nullptr) return CommonMessage(kNoCurrentPatch);
  // With no patch being edited, the first of the list is taken, or a new one made when the list is
  // empty, so the window below has a patch to show.
  if (EditedPatch() == nullptr) {
    Patch* patch = PatchList() != nullptr ? PatchList() : AddPatch();
    if (patch == nullptr) return CommonMessage(kNoCurrentPatch);
    SetEditedPatch(patch);
  }
  PatchEditorWindow& w = Editor();
  // Set before the title and the layout are made, as both read the shown patch from the window.
  w.shown = EditedPatch();
  MainFrame& frame = SoundFrame();
  CloseFrameClient(frame);
  if (restore) RestoreMinimisedFrame(frame);
  SetSoundFrameButtons();
  const Rect room = GetFrameClientRect(frame, false);
  // Hosted first: the widgets take their places inside the hosted window.
  SetIactorSize(w, std::max<std::int32_t>(room.height, 0), std::max<std::int32_t>(room.width, 0));
  ShowInFrame(frame, kPatchEditorCode, PatchEditorTitle(), w, true);
  LayOutPatchEditor(room.height, room.width);
  ShowIactor(w, true, true);
  SetFrameButton(frame, kPatchEditorButtonCode);
}

std::int32_t PatchEditorWindow::Draw(FourCC) {
  BeginIactorDraw(*this, false);
  const Rect bounds = Bounds();
  DrawLayout(GetLayout(&SoundLayouts[kPatchEditorLayout]), 0, 0, 0, bounds.height, bounds.width);
  EndIactorDraw(*this);
  return 0;
}

// RunUserFunc(kPatchEditorCode) arrives here, for instance after the Program Editor has selected a
// program's patches; a minimised Sound Frame is restored on the way.
void InstallPatchEditorAction() {
  SetUserFuncAction(kPatchEditorCode, [](FourCC) { OpenPatchEditor(true); });
}

}  // namespace velto
