#include "files/FilesSeams.h"

#include "model/objects/SoundObjectSeams.h"

namespace velto {
namespace {

bool NoPlayerChosen(const char*, PlayerId*) { return false; }
// Without a dialog the preset text stands, as if OK was pressed at once.
bool KeepText(const char*, const char*, char*, int) { return true; }
void NoHelp(const char*) {}
Outcome NoState(AudioPlugIn*, FileObject&) { return Outcome::Done; }
Outcome NoStateRead(AudioPlugIn*, FileObject&, int) { return Outcome::Done; }
const char* HostName(const AudioPlugIn* instance) { return TheSoundObjectSeams().plugIns.name(instance); }
void NoParameter(AudioPlugIn*, int, float) {}
int NoParameters(const AudioPlugIn*) { return 0; }
bool NoRedirect(const char*, std::int32_t*) { return false; }
void Nothing() {}
bool Off() { return false; }

// Designated initialisers must follow the order of the struct's members, and a member left out
// would be a null pointer.
constexpr FilesSeams kStandIns{.editText = KeepText,
                               .showHelp = NoHelp,
                               .askPlayer = NoPlayerChosen,
                               .writeEffectState = NoState,
                               .readEffectState = NoStateRead,
                               .plugInEntryName = HostName,
                               .setEffectParameter = NoParameter,
                               .effectParameterCount = NoParameters,
                               .redirectMidiPlayer = NoRedirect,
                               .showOpenedProject = Nothing,
                               .fetchBeatsPerBar = Nothing,
                               .autoPlay = Off,
                               .updateControlPanel = Nothing};

FilesSeams seams = kStandIns;

}  // namespace

FilesSeams& TheFilesSeams() { return seams; }
void InstallFilesSeams(const FilesSeams& installed) { seams = installed; }
void ResetFilesSeams() { seams = kStandIns; }

}  // namespace velto
