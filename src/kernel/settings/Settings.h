#pragma once
// Settings tables: program variables registered with a key, a type letter and
// a range, read from and written to "key=value" text files.
//
//   C  32-bit colour word     "Texture%i" or "r,g,b"
//   I  32-bit integer holding a 16-bit value, clamped to its range
//   L  32-bit integer, clamped to its range
//   S  text buffer of 256 bytes (at most 255 characters)
//   W  32-bit switch: written 1 or 0, read as -1 or 0
#include <cstdint>
#include <initializer_list>
#include <span>

#include "kernel/base/Outcome.h"

namespace velto {

class FileObject;

inline constexpr int kMaxSettingItems = 256;

struct SettingItem {
  const char* key = nullptr;
  char type = 0;
  void* variable = nullptr;
  std::int32_t minimum = 0;
  std::int32_t maximum = 0;
};

// Why the program's own lists of settings drop what Add answers: a full
// table has told KRNL 417 itself, and the item keeps its default.
inline constexpr const char* kSettingTableFullIsTold = "a full table told KRNL 417; the item keeps its default";

class SettingsTable {
 public:
  SettingsTable() = default;

  // The file of the table in program notation; empty: the table has no file.
  void SetFileName(const char* path);
  const char* FileName() const { return fileName_; }
  // The file the program ships, read while the table's own file does not
  // exist yet (the user's first start); never written.
  void SetShippedFileName(const char* path);

  // Appends an item; Failed after error KRNL 417 when the table is full.
  // The program's own lists drop that answer with kSettingTableFullIsTold.
  Outcome Add(const char* key, char type, void* variable, std::int32_t minimum,
                   std::int32_t maximum);
  // Forgets every item (the file name stays).
  void Clear() { count_ = 0; }
  // Sorts the items by key (case-sensitive, bytes compared as signed).
  void Sort();

  // Reads the table's file, else the shipped one, into the variables. A
  // missing file (or no file name) succeeds and keeps the defaults.
  Outcome Read();
  // After a failed Read: moves the table's own file (never the shipped one)
  // aside to "<name>.unreadable", replacing an older one, so the next Write
  // makes a new file and the bad one stays for the user to look at.
  // `aside` (256 bytes) gets the new name, empty when nothing of the user's
  // was in the way. False when the file stays in the way (the table must not
  // be written then).
  bool PutAsideUnreadableFile(char* aside);
  // Reads name=value lines from an open file object to the end; lines
  // without "=" are passed over.
  void ReadFrom(FileObject& file);
  // Stores one value read from a file into the item whose key is `name`
  // (case-folded); unknown names are ignored.
  void Apply(const char* name, const char* value);
  // Writes every item to the table's file, making its folder first.
  Outcome Write() const;

  std::int32_t FindKey(const char* name) const;          // index or -1
  std::int32_t FindVariable(const void* variable) const;  // index or -1

  int Count() const { return count_; }
  const SettingItem& Item(int index) const { return items_[index]; }

  // The developer list of every key; choosing one edits it.
  void Choose();

 private:
  char fileName_[256] = {};
  char shippedFileName_[256] = {};
  bool ownFileUnreadable_ = false;  // the last Read failed on the table's own file
  int count_ = 0;
  SettingItem items_[kMaxSettingItems];
};

// The settings line of one item ("key=value"); empty for an unknown letter.
// `destination` holds 256 bytes.
void SettingToText(char* destination, const char* key, char type, const void* variable);

// The two program-wide tables.
SettingsTable& ProgramSettings();
SettingsTable& InterfaceSettings();
// Logs every item of ProgramSettings as its settings-file line (the log's
// header).
void LogProgramSettings();

// Set by LoadSettings when it chose the skin folder itself among several.
extern std::int32_t SkinChoiceRequested;

// Registers items in a table; start-up passes the registrations of every
// module in their order.
using SettingsRegistrar = void (*)(SettingsTable& table);
struct SettingsRegistrars {
  std::span<const SettingsRegistrar> program;
  std::span<const SettingsRegistrar> interface;
};

// Fills and reads both tables and chooses the skin folder. A table
// whose file fails keeps its defaults; the other is read all the same.
Outcome LoadSettings(const SettingsRegistrars& registrars);
// After a failed LoadSettings the user chose to go on with: the unreadable
// files of the user's are put aside under names the message shows. True
// when the settings may be written at shut-down (nothing bad in the way).
bool PutAsideUnreadableSettings();
// Writes both tables (program settings first). Start-up calls it at shut-down
// only when LoadSettings succeeded, so a failed read never overwrites a file.
Outcome SaveSettings();

// The options dialog for the listed variables (up to 32 fields): the fields
// it would show, in order, and the dialog itself once the interface library
// has installed it.
struct SettingsDialogSeams {
  void (*run)(const SettingsTable& table, std::span<const int> items) = nullptr;
  // The developer list of the table's keys (SettingsTable::Choose).
  void (*chooseItem)(const SettingsTable& table) = nullptr;
};
SettingsDialogSeams& TheSettingsDialogSeams();
void InstallSettingsDialogSeams(const SettingsDialogSeams& seams);
void ResetSettingsDialogSeams();  // nothing installed
int SettingsDialogItems(const SettingsTable& table, std::initializer_list<const void*> variables,
                        int* items);  // items holds 32; returns the count
void EditSettings(const SettingsTable& table, std::initializer_list<const void*> variables);
// EditSettings on the interface settings: what the developer's layout
// editing (EDLO) opens on an object's layout ids and colours.
void EditLayoutSettings(std::initializer_list<const void*> variables);

}  // namespace velto
