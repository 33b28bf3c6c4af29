#pragma once
// What the plug-in host offers the libraries below it, installed by the
// program's wiring: the effect catalogue and instance callbacks to the
// object model, insert processing, instruments, parameter events and the
// song position to the engine, effect state to the project files and
// parameter names to the shell's controller lists; the closing of its editor
// to the object model, before a project goes or the object memory moves.
namespace velto {

struct AudioPlugInSeams;
struct FilesSeams;
struct ModelSeams;
struct PlugInParameterSeams;
struct SoundObjectSeams;

void EffectsForSoundObjects(SoundObjectSeams& seams);
void EffectsForAudioPlugIns(AudioPlugInSeams& seams);
void EffectsForFiles(FilesSeams& seams);
void EffectsForPlugInParameters(PlugInParameterSeams& seams);
void EditorForModel(ModelSeams& seams);

}  // namespace velto
