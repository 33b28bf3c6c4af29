#pragma once
// Object-change notices: a window that shows project objects learns that
// one was inserted, removed, renamed or changed. The notice is delivered at
// once to every open frame that asked for notices and lives only for that.
#include <initializer_list>

#include "kernel/bytes/FourCC.h"

namespace velto {

struct Project;

inline constexpr FourCC kInsertNotice = MakeCode("INS");
inline constexpr FourCC kDeleteNotice = MakeCode("DEL");
inline constexpr FourCC kRenameNotice = MakeCode("RENM");
inline constexpr FourCC kChangeNotice = MakeCode("CHNG");

struct ObjectNotice {
  Project* project;
  FourCC code;  // INS, DEL, RENM or CHNG
  FourCC type;  // the object's tag
  void* object;
};

void NotifyObjectChange(Project* project, FourCC code, FourCC type, void* object);
// Whether the notice's code is one of the codes (null: no).
bool IsNoticeCode(const ObjectNotice* notice, std::initializer_list<FourCC> codes);

}  // namespace velto
