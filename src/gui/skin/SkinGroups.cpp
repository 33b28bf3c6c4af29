// The skin's mouse forms, icons, knobs and pictures: each group loads its
// files in a fixed order and fails at the first one that does not load.
#include <string_view>

#include "gui/events/InputOutlets.h"
#include "gui/skin/Knob.h"
#include "gui/skin/SkinResources.h"
#include "kernel/text/Format.h"
#include "kernel/text/Text.h"

namespace velto {
namespace {

// Pictures are held by value and released with FreePicture. Icons are only pointers to what
// LoadIcon returned, so they must be nulled whenever ClearIconTable runs, as LoadIcons and
// FreeIcons do.
struct SkinState {
  std::array<Picture, kMouseFormCount> mouseForms;
  std::array<IconPicture*, kSkinIconCount> icons{};
  std::array<Picture, kSkinPictureCount> pictures;
};

// Being local to the function, the state is built at the first call, so code that runs during
// static initialisation can call this too.
SkinState& Skin() {
  static SkinState state;
  return state;
}

// One shared empty picture lets the lookups below return a reference even for an index outside
// their table.
const Picture& EmptyPicture() {
  static const Picture empty;
  return empty;
}

// "@GF\<name>.Bmp"
void SkinBitmapPath(const char* name, char (&path)[kTextBufferSize]) {
  Format("@GF\\%s.Bmp", path, name);
}

// Freeing first lets a group be loaded again over itself without keeping the old bitmap. After a
// failure nothing is tidied here; the picture waits for its group's Free function or the next
// load.
Outcome LoadSkinPicture(const char* name, Picture& picture, bool masked, std::int32_t rows) {
  char path[kTextBufferSize];
  SkinBitmapPath(name, path);
  FreePicture(picture);
  return LoadPicture(path, picture, 0, masked, rows, 1);
}

}  // namespace

// The position is the MouseForm value: "Msf_Arow" stands at 1, which is kMsfArow. A new form needs
// its enum value and its name at the same place; a name too few would still compile and leave a
// null pointer at the end.
const char* const kMouseFormNames[kMouseFormCount] = {
    "Msf_Cros", "Msf_Arow", "Msf_Phnd", "Msf_Ghnd", "Msf_Pncl", "Msf_Gum", "Msf_Sisr", "Msf_Glue",
    "Msf_Glas", "Msf_Disk", "Msf_Alft", "Msf_Argt", "Msf_Mute", "Msf_Acrs", "Msf_Help"};

// Rows follow SkinIcon, and the row number is what identifies an icon. The codes cannot do so:
// "SLCT" stands in four rows, "MLTI" and "MAGC" in two each, and the last eight rows have 0. A row
// too few would compile and leave a null name, which SkinIconNamed must not compare.
const std::array<SkinIconFile, kSkinIconCount> kSkinIconFiles{{
    {"IconArrowLeft", MakeCode("ALFT")},    {"IconArrowUp", MakeCode("AUP")},
    {"IconArrowRight", MakeCode("ARGT")},   {"IconArrowDown", MakeCode("ADN")},
    {"IconScrollLeft", MakeCode("SCLF")},   {"IconScrollUp", MakeCode("SCUP")},
    {"IconScrollDown", MakeCode("SCDN")},   {"IconScrollRight", MakeCode("SCRG")},
    {"IconMinGlass", MakeCode("GLS-")},     {"IconPlusGlass", MakeCode("GLS+")},
    {"IconCheck", MakeCode("CHEK")},        {"IconInfinite", MakeCode("INFT")},
    {"IconLed", MakeCode("LED")},           {"IconSelect", MakeCode("SLCT")},
    {"IconPullDown", MakeCode("PLDN")},     {"IconMidi", MakeCode("MIDI")},
    {"IconMidiPlayer", MakeCode("MDPL")},   {"IconTrigger", MakeCode("TRIG")},
    {"IconSpin", MakeCode("SPIN")},         {"IconSpeaker", MakeCode("SPKR")},
    {"IconMute", MakeCode("MUTE")},         {"IconSolo", MakeCode("SOLO")},
    {"IconSequence", MakeCode("SQNC")},     {"IconPatchPlayer", MakeCode("PACH")},
    {"IconMultiPlayer", MakeCode("MLTI")},  {"IconSynthPlayer", MakeCode("MLTI")},
    {"IconJump", MakeCode("MAGC")},         {"IconWorld", MakeCode("MAGC")},
    {"IconAudioMixPlayer", MakeCode("AMIX")}, {"IconLoopArrange", MakeCode("LPAR")},
    {"IconSongArrange", MakeCode("SGAR")},  {"IconFrameClose", MakeCode("CLOS")},
    {"IconFrameHide", MakeCode("HIDE")},    {"IconFrameKick", MakeCode("KICK")},
    {"IconFrameHelp", MakeCode("HELP")},    {"IconEye", MakeCode("EYE")},
    {"IconSelection", MakeCode("SLCT")},    {"IconAutoInsert", MakeCode("SLCT")},
    {"IconAutoDelete", MakeCode("SLCT")},   {"IconComputer", 0},
    {"IconDisk1", 0},                       {"IconDisk2", 0},
    {"IconFolder", 0},                      {"IconGenericFile", 0},
    {"IconVltFile", 0},                     {"IconTextFile", 0},
    {"IconWaveFile", 0},
}};

// Indexed by SkinPicture. The first entry has a special place, because LoadPictures loads it in
// another format than the rest.
const char* const kSkinPictureNames[kSkinPictureCount] = {
    "DummyPicture",
    "FileChooserInfoButton",
    "FileChooserRenameButton",
    "FileChooserDeleteButton",
    "FileChooserDuplicateButton",
    "FileChooserNewFolderButton",
    "FileChooserFilterButton",
    "FileChooserDesktopButton",
    "FileChooserGotoButton",
    "SoundPreviewButton",
    "MouseOverHelpButton",
    "VuMeter"};

// ---- mouse forms ----

const Picture& MouseFormPicture(std::int32_t index) {
  if (index < 0 || index >= kMouseFormCount) return EmptyPicture();
  return Skin().mouseForms[index];
}

Outcome LoadMouseFormPictures() {
  for (std::int32_t i = 0; i < kMouseFormCount; ++i) {
    // Forms loaded before the failing one stay loaded until FreeMouseFormPictures.
    if (!Succeeded(LoadSkinPicture(kMouseFormNames[i], Skin().mouseForms[i], true, 1))) return Outcome::Failed;
  }
  // Set only after the whole loop has succeeded, so the arrow's picture is already loaded when it
  // becomes the current form.
  kInputOutlets.setMouseForm(kMsfArow);
  return Outcome::Done;
}

void FreeMouseFormPictures() {
  // After a load that stopped halfway this also meets pictures that were never loaded, just as the
  // first LoadSkinPicture does.
  for (Picture& picture : Skin().mouseForms) FreePicture(picture);
}

// ---- icons ----

IconPicture* SkinIconPicture(std::int32_t icon) {
  if (icon < 0 || icon >= kSkinIconCount) return nullptr;
  return Skin().icons[icon];
}

// Works on the text alone and opens no file. "@GF\IconEye.Bmp" loses four characters at each end,
// "IconEye" matches row 35, and the result is whatever icon 35 holds now. The comparison minds
// case, so "@GF\iconeye.bmp" gives null.
IconPicture* SkinIconNamed(const char* path) {
  constexpr std::string_view kSkinFolder = "@GF\\";
  constexpr std::string_view kExtension = ".Bmp";
  if (path == nullptr) return nullptr;
  std::string_view name(path);
  if (!name.starts_with(kSkinFolder) || !name.ends_with(kExtension)) return nullptr;
  // The prefix ends in a backslash and the extension begins with a dot, so the two cannot overlap
  // and both removals fit. "@GF\.Bmp" leaves an empty name, which matches no row.
  name.remove_prefix(kSkinFolder.size());
  name.remove_suffix(kExtension.size());
  for (std::int32_t i = 0; i < kSkinIconCount; ++i) {
    if (name == kSkinIconFiles[static_cast<std::size_t>(i)].name) return SkinIconPicture(i);
  }
  return nullptr;
}

IconPicture* LoadSkinIcon(std::int32_t icon) {
  if (icon < 0 || icon >= kSkinIconCount) return nullptr;
  char path[kTextBufferSize];
  SkinBitmapPath(kSkinIconFiles[icon].name, path);
  // The slot takes the result even when it is null, so after a failed load SkinIconPicture answers
  // null and not the earlier entry.
  Skin().icons[icon] = LoadIcon(path, kSkinIconFiles[icon].code);
  return Skin().icons[icon];
}

Outcome LoadIcons() {
  // Starting from an empty table makes the entries fill up in SkinIcon order. The pointers are
  // cleared along with it, so that after a failure the icons not yet reached read as null.
  ClearIconTable();
  Skin().icons.fill(nullptr);
  for (std::int32_t i = 0; i < kSkinIconCount; ++i) {
    if (LoadSkinIcon(i) == nullptr) return Outcome::Failed;
  }
  return Outcome::Done;
}

void FreeIcons() {
  ClearIconTable();
  Skin().icons.fill(nullptr);
}

// ---- knobs ----

Outcome LoadKnobs() {
  // Both knob sizes have the same number of frames and a mask row; only the file differs. The
  // large knob is not touched when the small one fails.
  if (!Succeeded(LoadSkinPicture("Knob12", SmallKnob(), true, kKnobFrames))) return Outcome::Failed;
  return LoadSkinPicture("Knob24", LargeKnob(), true, kKnobFrames);
}

void FreeKnobs() {
  FreePicture(SmallKnob());
  FreePicture(LargeKnob());
}

// ---- pictures ----

const Picture& SkinPictureOf(std::int32_t picture) {
  if (picture < 0 || picture >= kSkinPictureCount) return EmptyPicture();
  return Skin().pictures[picture];
}

Outcome LoadPictures() {
  // The dummy picture is the exception: a single frame without a mask.
  if (!Succeeded(LoadSkinPicture(kSkinPictureNames[kDummyPicture], Skin().pictures[kDummyPicture], false, 1))) {
    return Outcome::Failed;
  }
  // The others have two frames and a mask row. Index 11, for example, reads "@GF\VuMeter.Bmp" that
  // way, and a file drawn with another number of frames does not fit this call.
  for (std::int32_t i = kDummyPicture + 1; i < kSkinPictureCount; ++i) {
    if (!Succeeded(LoadSkinPicture(kSkinPictureNames[i], Skin().pictures[i], true, 2))) return Outcome::Failed;
  }
  return Outcome::Done;
}

void FreePictures() {
  for (Picture& picture : Skin().pictures) FreePicture(picture);
}

}  // namespace velto
