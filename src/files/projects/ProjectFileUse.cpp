/*
 * Turns the state of a project file into at most one message, worded by that state and, for a file
 * open elsewhere, by whether a save is under way.
 */
#include "files/projects/ProjectFileUse.h"

#include "kernel/files/Path.h"
#include "kernel/messages/Message.h"

namespace velto {

void TellProjectFileUse(ProjectFileUse use, const char* path, bool saving) {
  const ShownFileName name(path);
  switch (use) {
    // The usual case, with nothing to tell.
    case ProjectFileUse::Ours: return;
    case ProjectFileUse::OpenElsewhere:
      if (saving) {
        Message("%s is open in another Velto !\n\nSave this project under another name.", name.text);
      } else {
        Message("%s is open in another Velto !\n\nSave your work on it here under another name.", name.text);
      }
      return;
    case ProjectFileUse::SavedElsewhere:
      Message("Another Velto saved %s since it was opened here !\n\nSave this project under another name.", name.text);
      return;
  }
}

}  // namespace velto
