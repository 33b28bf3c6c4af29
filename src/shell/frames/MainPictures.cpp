/*
 * Keeps the main module's skin pictures and templates in two tables indexed by the enums of the
 * header. LoadMainPictures and LoadMainTemplates fill them from the skin folder, MainPicture and
 * MainTemplate hand out references into them, and the free functions empty them again. A picture
 * that fails to load borrows one shared grey placeholder, which loading, freeing and
 * IsPlaceholderPicture all have to tell apart from a real one.
 */
#include "shell/frames/MainPictures.h"

#include <array>

#include "kernel/text/Format.h"
#include "kernel/system/ScreenMetrics.h"

namespace velto {
namespace {

// One skin file and how it is cut into frames of equal size.
struct PictureFile {
  const char* name;  // in the skin folder, without ".Bmp"
  std::int32_t rows;
  std::int32_t columns;
  bool masked;
};

// The entries must stand in the order of MainPictureIndex, because loading pairs them by position:
// kAddASoundButton is 8 and takes the ninth entry. A new index needs its entry at the same place.
constexpr std::array<PictureFile, kMainPictureCount> kPictureFiles{{
    {"ArrangeMenuButton", 2, 1, true},   {"SequenceMenuButton", 2, 1, true},
    {"EditMenuButton", 2, 1, true},      {"PlayRoomButton", 2, 1, true},
    {"ArrangeEditorButton", 2, 1, true}, {"KeyEditorButton", 2, 1, true},
    {"GrafixEditorButton", 2, 1, true},  {"ListEditorButton", 2, 1, true},
    {"AddASoundButton", 2, 1, true},     {"ProgramEditorButton", 2, 1, true},
    {"PatchEditorButton", 2, 1, true},   {"WaveLaboButton", 2, 1, true},
    {"SynthRackButton", 2, 1, true},     {"MixingDeskButton", 2, 1, true},
    {"SoundWindowFollowButton", 2, 1, true},
    {"LittleVu", 2, 1, false},           {"Vlt_Midi_Indicators", 2, 24, false},
    {"Vlt_PosLine", 1, 1, false},        {"Vlt_FxBypass", 3, 1, true},
    {"Vlt_ReverbEdit", 1, 1, true},
}};

struct TemplateFile {
  const char* name;
  std::int32_t frames;
};

// The order follows MainTemplateIndex in the same way.
constexpr std::array<TemplateFile, kMainTemplateCount> kTemplateFiles{{
    {"ControlPanelTemplate", 2}, {"AmixDeskHotChanTemplate", 1}, {"AmixDeskSmallChanTemplate", 1}}};

// A missing button picture therefore counts as 8 pixels high wherever a layout asks for its frame
// height, as EqualSoundFrameHeight does.
constexpr std::int32_t kPlaceholderSize = 8;
constexpr ColourWord kPlaceholderGrey = MakeColour(128, 128, 128);

std::array<Picture, kMainPictureCount>& Pictures() {
  static std::array<Picture, kMainPictureCount> pictures;
  return pictures;
}

std::array<PictureSheet, kMainTemplateCount>& Templates() {
  static std::array<PictureSheet, kMainTemplateCount> templates;
  return templates;
}

// A mid-grey square of one frame: what a missing picture draws.
const Picture& Placeholder() {
  static Picture placeholder;
  // Built at the first need and kept afterwards. If no bitmap could be made, the next call tries
  // again.
  if (!placeholder.bitmap) {
    placeholder.bitmap = NewBitmap(kPlaceholderSize, kPlaceholderSize, ScreenMetrics.bitsPerPixel);
    if (Canvas* canvas = BitmapCanvas(placeholder.bitmap)) canvas->FillAll(kPlaceholderGrey);
    placeholder.rows = 1;
    placeholder.columns = 1;
    placeholder.frameHeight = kPlaceholderSize;
    placeholder.frameWidth = kPlaceholderSize;
  }
  return placeholder;
}

// For LittleVu this gives "@GF\LittleVu.Bmp".
void SkinPath(const char* name, char (&path)[256]) { Format("@GF\\%s.Bmp", path, name); }

}  // namespace

void LoadMainPictures() {
  for (int i = 0; i < kMainPictureCount; ++i) {
    const PictureFile& file = kPictureFiles[static_cast<std::size_t>(i)];
    Picture& picture = Pictures()[static_cast<std::size_t>(i)];
    FreePicture(picture);
    char path[256];
    SkinPath(file.name, path);
    if (!Succeeded(LoadPicture(path, picture, 0, file.masked, file.rows, file.columns))) {
      CopyPicture(Placeholder(), picture);
    }
  }
}

// Several entries may stand for the same placeholder bitmap, so those are only reset; freeing one
// would take the bitmap from the others.
void FreeMainPictures() {
  for (Picture& picture : Pictures()) {
    if (IsPlaceholderPicture(picture)) {
      picture = Picture{};  // the placeholder itself stays for the next load
    } else {
      FreePicture(picture);
    }
  }
}

// The reference points into the table, so after a reload it shows the new picture. Both -1 and
// kMainPictureCount give the empty one.
const Picture& MainPicture(int index) {
  static const Picture empty;
  if (index < 0 || index >= kMainPictureCount) return empty;
  return Pictures()[static_cast<std::size_t>(index)];
}

// Compares the bitmap itself, not what it shows. The null test comes first, so that an empty
// picture does not match when the placeholder has no bitmap either.
bool IsPlaceholderPicture(const Picture& picture) {
  return picture.bitmap != nullptr && picture.bitmap == Placeholder().bitmap;
}

void LoadMainTemplates() {
  for (int i = 0; i < kMainTemplateCount; ++i) {
    const TemplateFile& file = kTemplateFiles[static_cast<std::size_t>(i)];
    char path[256];
    SkinPath(file.name, path);
    LoadSheet(Templates()[static_cast<std::size_t>(i)], path, false, file.frames);
  }
}

// Templates have no placeholder, so each sheet can be freed without a test.
void FreeMainTemplates() {
  for (PictureSheet& sheet : Templates()) FreeSheet(sheet);
}

const PictureSheet& MainTemplate(int index) {
  static const PictureSheet empty;
  if (index < 0 || index >= kMainTemplateCount) return empty;
  return Templates()[static_cast<std::size_t>(index)];
}

}  // namespace velto
