/*
 * Places a row of widgets side by side with equal gaps before, between and after them; both public
 * functions only build the list that Spread lays out.
 */
#include <algorithm>
#include <vector>

#include "controls/ControlBasics.h"
#include "controls/widgets/Fader.h"

namespace velto {
namespace {

constexpr std::size_t kMostSpread = 64;

std::int32_t Spread(std::int32_t top, std::int32_t left, std::int32_t width, const std::vector<Iactor*>& widgets) {
  if (widgets.empty()) return width;
  std::int32_t sum = 0;
  for (Iactor* w : widgets) sum += w->Bounds().width;
  width = std::max(width, sum);
  const auto count = static_cast<std::int32_t>(widgets.size());
  // Width 100 with three widgets of 20 gives gaps of 10 and lefts of 10, 40 and 70. The width was
  // raised to at least the sum, so the gap is never negative.
  const std::int32_t gap = (width - sum) / (count + 1);
  // The first widget's parent sets the origin for the whole row.
  if (const Iactor* parent = widgets.front()->parent) {
    top += ClientOriginY(*parent);
    left += ClientOriginX(*parent);
  }
  for (Iactor* w : widgets) {
    MoveIactor(*w, '=', top, '=', left + gap, 0, 0, 0, 0);
    left += gap + w->Bounds().width;
  }
  return width;
}

}  // namespace

std::int32_t SpreadIactors(std::int32_t top, std::int32_t left, std::int32_t width,
                           std::initializer_list<Iactor*> widgets) {
  std::vector<Iactor*> list;
  for (Iactor* w : widgets) {
    // A null pointer ends the list early.
    if (w == nullptr || list.size() == kMostSpread) break;
    list.push_back(w);
  }
  return Spread(top, left, width, list);
}

std::int32_t SpreadFaderArray(std::int32_t top, std::int32_t left, std::int32_t width, std::int32_t count,
                              Fader* first) {
  std::vector<Iactor*> list;
  for (std::int32_t i = 0; i < count && list.size() < kMostSpread && first != nullptr; ++i) list.push_back(first + i);
  return Spread(top, left, width, list);
}

}  // namespace velto
