/*
 * Rebuilds the one shared WidgetList from a strided block, a pointer array or an argument list.
 * Each call replaces the previous list by setting the count anew; slots beyond the count keep old
 * pointers, so a reader has to stop at the count.
 */
#include "kernel/memory/WidgetList.h"

namespace velto {

WidgetGroup WidgetList;

namespace {

std::int32_t Bounded(std::int32_t count) {
  return count < 0 ? 0 : (count > kWidgetListCapacity ? kWidgetListCapacity : count);
}

}  // namespace

void SetWidgetList(std::int32_t count, std::ptrdiff_t stride, Iactor* first) {
  WidgetList.count = Bounded(count);
  // The stride counts bytes, hence the byte pointer: with stride 24, entry 2 lies 48 bytes after
  // first.
  auto* address = reinterpret_cast<unsigned char*>(first);
  for (std::int32_t i = 0; i < WidgetList.count; ++i) {
    WidgetList.widgets[i] = reinterpret_cast<Iactor*>(address + i * stride);
  }
}

void SetWidgetListFrom(Iactor* const* widgets, std::int32_t count) {
  WidgetList.count = Bounded(count);
  for (std::int32_t i = 0; i < WidgetList.count; ++i) WidgetList.widgets[i] = widgets[i];
}

void SetWidgetListArgs(std::initializer_list<Iactor*> widgets) {
  WidgetList.count = 0;
  for (Iactor* widget : widgets) {
    if (widget == nullptr || WidgetList.count == kWidgetListCapacity) break;
    WidgetList.widgets[WidgetList.count++] = widget;
  }
}

}  // namespace velto
