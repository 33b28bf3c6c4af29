#include <algorithm>

#include "controls/widgets/Fader.h"
#include "controls/updaters/FramedUpdate.h"
#include "gui/fonts/Font.h"

namespace velto {

// A bare number field over the value box, in the medium font and as wide as
// the value text grown by the two fonts' widths.
void EditFaderValue(Fader& fader) {
  std::int32_t copy = fader.value;
  FramedUpdate dialog;
  Updater& field = *AddUpdater(dialog);
  InitLongField(field, nullptr, &copy, fader.minimum, std::max(fader.maximum - 1, fader.minimum));
  field.font = kMediumFont;
  const std::int32_t small = std::max(TextWidth("0", kSmallFont), 1);
  field.valueWidth = static_cast<std::int16_t>(
      std::clamp(fader.valueTextWidth * TextWidth("0", kMediumFont) / small + 1, 1, 32767));
  const Rect box = fader.valueRect;
  const Rect at = fader.Bounds();
  RunFramedUpdate(dialog, at.top + box.top, at.left + box.left + box.width / 2 - field.valueWidth / 2, nullptr);
  if (copy != fader.value) fader.SetValue(LimitFaderValue(fader, copy), true);
}

}  // namespace velto
