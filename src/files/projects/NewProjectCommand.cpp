// The "New Project" command: a fresh project, or a copy of the user's
// template, in place of the current one.
#include <cstring>

#include "files/projects/ProjectFiles.h"
#include "kernel/files/OsFind.h"
#include "kernel/messages/Question.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Project.h"

namespace velto {
namespace {

constexpr const char* kTemplatePath = "@AF\\Template.Vlt";

// The template opens as a project of its own that was never saved: the
// user's first save asks for a name, so it can never overwrite the
// template, and quitting it unchanged asks nothing.
void OpenTemplateAsNewProject() { IgnoreOutcome(OpenProjectAsNew(kTemplatePath), "it tells the user why itself"); }

}  // namespace

void AskNewProject() {
  if (Question({"OK", kCancel}, "New project will clear this project => Proceed ?") != 0) return;
  if (FileExists(kTemplatePath)) {
    const std::int32_t answer = Question({"Default", "Template", kCancel}, "New project ...");
    if (answer == 1) {
      OpenTemplateAsNewProject();
      return;
    }
    if (answer != 0) return;
  }
  NewProject(0);
  NoteNewProjectAsUnchanged();
}

}  // namespace velto
