#pragma once
// Names of project objects: at most 15 characters in a 16-byte field.

namespace velto {

inline constexpr int kObjectNameLength = 15;

// Copies at most 15 characters of `source` (null: empty) into a name field.
void SetObjectName(char* field, const char* source);
// The clean-up of a name linked into a project: blanks trimmed at both ends;
// an empty name becomes a random name when AutoCreateNames is on, else "Unnamed".
void FixObjectName(char* field);
// Case-sensitive order of two names (at most 255 characters): -1, 0 or 1.
int CompareObjectNames(const char* a, const char* b);

}  // namespace velto
