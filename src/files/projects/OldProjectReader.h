#pragma once
// The older "VLT-47" project layout, converted into current objects.
namespace velto {

// The version byte of the old layout after "VLT!".
inline constexpr int kOldLayoutVersion = 71;

// Reads every section after the version byte into the layer's target project.
void ReadOldProject();

}  // namespace velto
