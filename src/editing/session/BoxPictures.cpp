/*
 * Keeps copies of drawn boxes under their keys and paints them back: a caller tries DrawRemembered
 * first, and on false draws the box itself and hands it to Remember.
 */
#include "editing/session/BoxPictures.h"

#include "editing/session/LaneViewShift.h"
#include "gui/canvas/Canvas.h"
#include "gui/canvas/DrawingContext.h"

namespace velto {

BoxPictures::BoxPictures() = default;
BoxPictures::~BoxPictures() = default;

void BoxPictures::Clear() { pictures_.clear(); }

bool BoxPictures::DrawRemembered(const std::string& key, const Rect& box) const {
  const auto found = pictures_.find(key);
  if (found == pictures_.end()) return false;
  const Canvas& picture = *found->second;
  if (picture.Height() != box.height || picture.Width() != box.width) return false;
  DrawBitmap(picture, 0, 0, box.height, box.width, box.top, box.left);
  return true;
}

void BoxPictures::Remember(const std::string& key, const Rect& box) {
  const Canvas* canvas = CurrentCanvas();
  if (canvas == nullptr || !WholeAreaDrawable(box)) return;
  std::unique_ptr<Canvas> picture = Canvas::Create(canvas->Type(), box.height, box.width);
  if (!picture) return;
  // The box is in pen coordinates while the copy reads canvas pixels, so the pen's origin is
  // added: top 10 with originY 40 reads from row 50.
  CopyCanvasArea(*canvas, box.top + canvas->pen.originY, box.left + canvas->pen.originX, box.height, box.width,
                 *picture, 0, 0);
  pictures_[key] = std::move(picture);
}

}  // namespace velto
