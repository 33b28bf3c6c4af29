#pragma once
// Libraries loaded when a device first needs them (the system's, and our
// MIDI bridge), not at the program's start; once loaded they stay for the
// rest of the process (their threads and clients may outlive any one user).

namespace velto::platform {

// Loads the library `file` (a name the loader searches for, or a path) with every
// symbol bound now and kept local; nullptr when it is missing or cannot be
// loaded.
void* LoadSystemLibrary(const char* file);

// The library's own function `name` (never the executable's of that name);
// nullptr when it has none.
void* LibraryFunction(void* library, const char* name);

// Puts the library's function `name` into `into`; false when it has none.
template <class Function>
bool TakeFunction(void* library, const char* name, Function& into) {
  into = reinterpret_cast<Function>(LibraryFunction(library, name));
  return into != nullptr;
}

// Loads `file` and fills a table of its functions with `takeAll`: the table,
// or nullptr when the library is missing or lacks one of them. Call it once
// per table (its callers keep the answer).
template <class Table>
const Table* LoadFunctionTable(const char* file, bool (*takeAll)(void* library, Table& table)) {
  void* library = LoadSystemLibrary(file);
  if (library == nullptr) return nullptr;
  static Table table;
  return takeAll(library, table) ? &table : nullptr;
}

}  // namespace velto::platform
