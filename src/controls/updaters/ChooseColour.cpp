/*
 * Edits a colour word through a modal dialog. The word is split into a type, three bytes and a
 * texture index in local variables, which the fields edit, and after OK a new word is built from
 * the values that belong to the chosen type.
 */
#include "controls/updaters/ChooseColour.h"

#include "controls/updaters/FramedUpdate.h"

namespace velto {
namespace {

constexpr std::int32_t kTypeWidth = 8;
constexpr char kTypes[][kTypeWidth] = {"R-G-B", "Texture"};
constexpr std::int32_t kRgb = 0;
constexpr std::int32_t kTexture = 1;

}  // namespace

std::int32_t ChooseColour(const char* title, ColourWord& colour) {
  const bool texture = IsTextureColour(colour);
  std::int32_t type = texture ? kTexture : kRgb;
  std::int32_t red = texture ? 0 : static_cast<std::int32_t>(RedOf(colour));
  std::int32_t green = texture ? 0 : static_cast<std::int32_t>(GreenOf(colour));
  std::int32_t blue = texture ? 0 : static_cast<std::int32_t>(BlueOf(colour));
  std::int32_t index = texture ? TextureIndexOf(colour) : 0;
  FramedUpdate dialog;
  InitIntListField(*AddUpdater(dialog), "Type", &type, kTypes, 2, kTypeWidth, 0);
  InitIntField(*AddUpdater(dialog), "Red", &red, 0, 255);
  InitIntField(*AddUpdater(dialog), "Green", &green, 0, 255);
  InitIntField(*AddUpdater(dialog), "Blue", &blue, 0, 255);
  InitIntFieldFromOne(*AddUpdater(dialog), "Texture", &index, 0, 63);
  RunFramedUpdate(dialog, -1, -1, title);
  // The fields work on the locals, so colour is still unchanged here and Cancel can simply return.
  if (dialog.resultByte != kFramedUpdateOk) return 0;
  // With type Texture and index 5, the red, green and blue entered are ignored.
  colour = type == kTexture ? TextureColour(index) : MakeColour(red, green, blue);
  return -1;
}

}  // namespace velto
