#pragma once
// One lane drawn from a buffer of pixel columns filled in one pass over the
// events: each column keeps a draw mode and the largest value of the events
// covering it (a selected event's value + 128, so it ranks above every
// unselected one); the lane is then drawn as runs of equal columns.
#include <array>
#include <cstdint>

namespace velto {

// Wider than any screen the program runs on; columns past it are never
// read or written.
inline constexpr std::int32_t kLaneColumnCount = 4096;
inline constexpr std::int32_t kSelectedRank = 128;

struct LaneColumn {
  std::int8_t mode = 0;  // 1 draw, -1 restore the background first, 0 leave as it is
  std::uint8_t value = 0;
  bool operator==(const LaneColumn&) const = default;
};

struct ColumnRun {
  std::int32_t left;   // first column
  std::int32_t right;  // one past the last
  LaneColumn column;
};

class LaneColumns {
 public:
  void Clear() { columns_.fill({}); }
  // Columns [left, right) take the mode and, when larger, the value. A range
  // that is empty, starts left of column 0 or ends past the buffer is not
  // entered. `value` is 0..127, `selected` ranks it above the unselected.
  void Enter(std::int32_t left, std::int32_t right, std::int8_t mode, std::int32_t value, bool selected);
  LaneColumn At(std::int32_t x) const;
  // The runs of equal columns from left to right (exclusive), bounded to the buffer.
  template <class F>
  void ForEachRun(std::int32_t left, std::int32_t right, F&& f) const {
    left = left < 0 ? 0 : left;
    right = right > kLaneColumnCount ? kLaneColumnCount : right;
    std::int32_t x = left;
    while (x < right) {
      const LaneColumn c = columns_[static_cast<std::size_t>(x)];
      std::int32_t end = x + 1;
      while (end < right && columns_[static_cast<std::size_t>(end)] == c) ++end;
      f(ColumnRun{x, end, c});
      x = end;
    }
  }

 private:
  std::array<LaneColumn, kLaneColumnCount> columns_{};
};

}  // namespace velto
