// The project pool, switching projects and starting a new one.
#include "controls/pools/ObjectPools.h"
#include "controls/pools/PoolWindow.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/Question.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Project.h"

namespace velto {
namespace {

void FillProjects(PoolDialog& window) {
  for (Project* project = ProjectList(); project != nullptr; project = project->Next()) {
    AddPoolRow(window, project, ProjectDisplayName(project));
  }
}

void AskToDeleteProject(ObjectHeader* object) {
  auto* project = static_cast<Project*>(object);
  // Compares with the project in use, whereas the window itself only guards the object it was
  // opened with. OpenProjectPool may be given another project or null, so this test is needed as
  // well.
  if (project == CurrentProject()) {
    Message("Cannot delete %s while You're working with it", ProjectDisplayName(project));
    return;
  }
  Question_yn("Delete project '%s' ?", ProjectDisplayName(project));
  if (AnswerKey() == kYesKey) DeleteProject(project);
}

ObjectHeader* MakeProject() { return NewProjectObject(); }
void NameFromFile(ObjectHeader*) { ShowBriefMessage("Name defined by project file name"); }

constexpr PoolActions kProjectActions{MakeProject, AskToDeleteProject, NameFromFile, nullptr, nullptr};

}  // namespace

Project* OpenProjectPool(Project* current, bool tickColumn) {
  return static_cast<Project*>(PoolWindow("Project", current, FillProjects, tickColumn, kProjectActions));
}

void SwitchProject() {
  // Leaving the window without a choice gives null and keeps the current project. Choosing the
  // project already in use still calls SetCurrentProject with it.
  if (Project* chosen = OpenProjectPool(CurrentProject(), false)) SetCurrentProject(chosen);
}

}  // namespace velto
