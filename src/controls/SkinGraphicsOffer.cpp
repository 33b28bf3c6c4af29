// The skin's icons and mouse forms for the controls: the check of a switch,
// the scroll and pull-down arrows, the title-bar buttons' symbols.
#include <array>
#include <cstring>

#include "controls/ControlSeams.h"
#include "gui/skin/SkinResources.h"

namespace velto {
namespace {

// Indexed by the ControlIcon value, so the order must follow that enum; kCount fixes the size, and
// an entry left out would silently become icon number 0.
constexpr std::array<std::int32_t, static_cast<std::size_t>(ControlIcon::kCount)> kSkinIconOfControlIcon = {
    kIconScrollUp, kIconScrollDown, kIconScrollLeft, kIconScrollRight, kIconMinGlass,
    kIconPlusGlass, kIconCheck,     kIconSelect,     kIconPullDown,    kIconMidi};

// A value past the table gives null instead of a read beyond its end.
IconPicture* ControlIconPicture(ControlIcon which) {
  const auto index = static_cast<std::size_t>(which);
  return index < kSkinIconOfControlIcon.size() ? SkinIconPicture(kSkinIconOfControlIcon[index]) : nullptr;
}

// "@GF\IconFrameClose.Bmp" names the skin's icon "IconFrameClose".
IconPicture* NamedIconPicture(const char* path) {
  constexpr const char* kSkinFolder = "@GF\\";
  constexpr const char* kExtension = ".Bmp";
  if (path == nullptr || std::strncmp(path, kSkinFolder, std::strlen(kSkinFolder)) != 0) return nullptr;
  const char* name = path + std::strlen(kSkinFolder);
  const std::size_t length = std::strlen(name);
  // The name must be longer than the extension, so a bare ".Bmp" is refused; the comparison minds
  // upper and lower case.
  if (length <= std::strlen(kExtension) || std::strcmp(name + length - std::strlen(kExtension), kExtension) != 0) {
    return nullptr;
  }
  const std::size_t stem = length - std::strlen(kExtension);
  for (std::int32_t i = 0; i < kSkinIconCount; ++i) {
    const char* file = kSkinIconFiles[static_cast<std::size_t>(i)].name;
    // Equal lengths are needed too, because strncmp over the stem alone would accept a longer file
    // name that merely starts with it.
    if (std::strlen(file) == stem && std::strncmp(file, name, stem) == 0) return SkinIconPicture(i);
  }
  return nullptr;
}

// A form without a bitmap becomes null, so the pointer alone tells whether there is one.
const Picture* MouseFormOf(std::int32_t index) {
  const Picture& picture = MouseFormPicture(index);
  return picture.bitmap != nullptr ? &picture : nullptr;
}

}  // namespace

void SkinGraphicsForControls(ControlSeams& seams) {
  seams.icon = ControlIconPicture;
  seams.iconNamed = NamedIconPicture;
  seams.mouseForm = MouseFormOf;
}

}  // namespace velto
