#pragma once
// Every graphic the program draws with comes from the skin folder. The
// loaders run in a fixed order of groups (fonts, mouse forms, icons, knobs,
// textures, layouts, pictures); the first group that fails stops the load
// with "Couldn't init %s" and the group's name. What was loaded stays until
// FreeGraphics, which frees the groups in the reverse order and clears every
// program-wide reference listed here.
#include <array>
#include <cstdint>

#include "gui/skin/Bitmap.h"
#include "gui/skin/Icon.h"
#include "gui/skin/Picture.h"
#include "kernel/base/Outcome.h"

namespace velto {

// ---- mouse forms: the same indices as the program's cursors ----
enum MouseForm : std::int32_t {
  kMsfCros,
  kMsfArow,
  kMsfPhnd,
  kMsfGhnd,
  kMsfPncl,
  kMsfGum,
  kMsfSisr,
  kMsfGlue,
  kMsfGlas,
  kMsfDisk,
  kMsfAlft,
  kMsfArgt,
  kMsfMute,
  kMsfAcrs,
  kMsfHelp,
  kMouseFormCount
};
// The file names without extension ("Msf_Cros" ...), in index order.
extern const char* const kMouseFormNames[kMouseFormCount];
// The picture of a mouse form (one frame with a mask row); an empty picture
// for an index outside 0 to 14.
const Picture& MouseFormPicture(std::int32_t index);

// ---- icons, in the order of the icon table ----
enum SkinIcon : std::int32_t {
  kIconArrowLeft, kIconArrowUp, kIconArrowRight, kIconArrowDown,
  kIconScrollLeft, kIconScrollUp, kIconScrollDown, kIconScrollRight,
  kIconMinGlass, kIconPlusGlass, kIconCheck, kIconInfinite, kIconLed,
  kIconSelect, kIconPullDown, kIconMidi, kIconMidiPlayer, kIconTrigger,
  kIconSpin, kIconSpeaker, kIconMute, kIconSolo, kIconSequence,
  kIconPatchPlayer, kIconMultiPlayer, kIconSynthPlayer, kIconJump,
  kIconWorld, kIconAudioMixPlayer, kIconLoopArrange, kIconSongArrange,
  kIconFrameClose, kIconFrameHide, kIconFrameKick, kIconFrameHelp,
  kIconEye, kIconSelection, kIconAutoInsert, kIconAutoDelete,
  kIconComputer, kIconDisk1, kIconDisk2, kIconFolder, kIconGenericFile,
  kIconVltFile, kIconTextFile, kIconWaveFile,
  kSkinIconCount
};
struct SkinIconFile {
  const char* name;  // "IconArrowLeft" ...
  FourCC code;       // kept as the bitmap's id
};
extern const std::array<SkinIconFile, kSkinIconCount> kSkinIconFiles;
// The icon's table entry, or null while the icons are not loaded.
IconPicture* SkinIconPicture(std::int32_t icon);
// The skin icon a "@GF\" path names ("@GF\IconFrameClose.Bmp" names
// kIconFrameClose), or null for another path or while it is not loaded.
IconPicture* SkinIconNamed(const char* path);
// Loads that icon's file of the skin into the next free entry of the icon
// table and makes the entry the icon; null when it does not load.
IconPicture* LoadSkinIcon(std::int32_t icon);

// ---- textures ----
inline constexpr std::int32_t kTextureTableSize = 64;
inline constexpr std::int32_t kSkinTextureCount = 16;  // "Texture0" to "Texture15"
// The texture of that number, or null when it is not loaded.
const Bitmap* TextureTableEntry(std::int32_t n);
// The background texture behind all frames, or null.
const Bitmap* BackGroundTexture();

// ---- the twelve skin pictures ----
enum SkinPicture : std::int32_t {
  kDummyPicture,
  kFileChooserInfoButton,
  kFileChooserRenameButton,
  kFileChooserDeleteButton,
  kFileChooserDuplicateButton,
  kFileChooserNewFolderButton,
  kFileChooserFilterButton,
  kFileChooserDesktopButton,
  kFileChooserGotoButton,
  kSoundPreviewButton,
  kMouseOverHelpButton,
  kVuMeter,
  kSkinPictureCount
};
extern const char* const kSkinPictureNames[kSkinPictureCount];
// The picture, or an empty picture for an index outside the table.
const Picture& SkinPictureOf(std::int32_t picture);

// ---- the groups ----
Outcome LoadMouseFormPictures();
void FreeMouseFormPictures();
Outcome LoadIcons();
void FreeIcons();
Outcome LoadKnobs();
void FreeKnobs();
Outcome LoadTextures();
void FreeTextures();
Outcome LoadPictures();
void FreePictures();

// Done when every group loaded; else Failed after "Couldn't init %s" with the name
// of the first group that failed (later groups are not loaded) and, where a
// loader noted it, the file that is missing or damaged. A skin folder
// setting that is not a plain folder inside "Skins" fails the fonts.
Outcome LoadGraphics();
// A loader notes the skin file it could not read, for the group's message.
void NoteSkinFileFailure(const char* path);
// Frees pictures, layouts, textures, knobs, icons, mouse forms and fonts.
void FreeGraphics();

// The graphics part of a skin switch: frees the graphics, loads those of
// the skin folder "Skins\<name>" and keeps them: Done. When the name is not a
// plain folder name or the new skin fails to load, its graphics are freed and
// the previous skin folder and its graphics come back: Failed.
Outcome SwitchSkinGraphics(const char* name);

// Offers the loading and freeing of the skin's graphics to the start-up.
struct StartUpSeams;
void SkinGraphicsForStartUp(StartUpSeams& seams);

}  // namespace velto
