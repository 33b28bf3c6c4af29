#pragma once
// Rows of a list field: fixed-width, zero-ended texts, the form the list
// fields of the controls read their entries in.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "controls/updaters/Updater.h"

namespace velto {

template <std::size_t Width>
using ListFieldRows = std::vector<std::array<char, Width>>;

// Adds the text as a row, cut to Width - 1 characters.
template <std::size_t Width>
void AddListFieldRow(ListFieldRows<Width>& rows, const std::string& text) {
  std::array<char, Width> row{};
  const std::size_t length = std::min(text.size(), Width - 1);
  std::copy_n(text.begin(), length, row.begin());
  rows.push_back(row);
}

template <std::size_t Width>
ListFieldRows<Width> MakeListFieldRows(const std::vector<std::string>& texts) {
  ListFieldRows<Width> rows;
  for (const std::string& text : texts) AddListFieldRow(rows, text);
  return rows;
}

// A list field choosing the row index in `row`; the rows must outlive it.
template <std::size_t Width>
void InitRowsField(Updater& field, const char* label, std::int32_t* row, const ListFieldRows<Width>& rows) {
  InitLongListField(field, label, row, rows.data(), static_cast<std::int32_t>(rows.size()), Width, 0);
}

}  // namespace velto
