#pragma once
// The one program-wide list of widgets that the group layout routines of the
// dialog code work on (GUI thread only).
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace velto {

class Iactor;

inline constexpr int kWidgetListCapacity = 128;

struct WidgetGroup {
  std::int32_t count = 0;
  Iactor* widgets[kWidgetListCapacity] = {};
};

extern WidgetGroup WidgetList;

// The widgets at first, first + stride bytes, ... (at most 128).
void SetWidgetList(std::int32_t count, std::ptrdiff_t stride, Iactor* first);
// The first count widgets of an array (at most 128).
void SetWidgetListFrom(Iactor* const* widgets, std::int32_t count);
// The listed widgets up to the first null (at most 128).
void SetWidgetListArgs(std::initializer_list<Iactor*> widgets);

}  // namespace velto
