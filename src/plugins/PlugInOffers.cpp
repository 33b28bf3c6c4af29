#include "plugins/PlugInOffers.h"

#include "files/FilesSeams.h"
#include "kernel/Text.h"
#include "model/SoundObjectSeams.h"
#include "plugins/EffectCatalogue.h"
#include "plugins/PlugInInstance.h"
#include "realtime/AudioPlugIns.h"
#include "realtime/EngineSeams.h"
#include "shell/PlugInParameterSeams.h"

namespace velto {
namespace {

std::int32_t InstanceSize(FourCC type) {
  std::int32_t size = 0;
  EffectInitFn init = nullptr;
  return EffectTypeInfo(type, size, init) ? size : 0;
}

bool InitInstance(AudioPlugIn* instance, FourCC type) {
  std::int32_t size = 0;
  EffectInitFn init = nullptr;
  return EffectTypeInfo(type, size, init) && InitEffectInstance(*instance, init, type);
}

void Message(AudioPlugIn* instance, FourCC subKind) { SendEffectMessage(*instance, kPlugInMessage, subKind); }

const char* Name(const AudioPlugIn* instance) {
  const EffectCallbacks* callbacks = AsEffect(*instance).common.callbacks;
  return callbacks != nullptr ? callbacks->Name(AsEffect(*instance)) : "";
}

std::int32_t Process(AudioPlugIn* instance, StripBuffers in, StripBuffers out, std::int32_t frames) {
  return ProcessEffect(*instance, in, out, frames);
}

void SetParameter(AudioPlugIn* instance, std::int32_t number, float value) { SetEffectParam(*instance, number, value); }
void SetFileParameter(AudioPlugIn* instance, int number, float value) { SetEffectParam(*instance, number, value); }

int WriteState(AudioPlugIn* instance, FileObject& file) { return WriteEffectState(*instance, file); }
int ReadState(AudioPlugIn* instance, FileObject& file, int fileVersion) {
  return ReadEffectState(*instance, file, fileVersion);
}
int ParameterCount(const AudioPlugIn* instance) { return EffectParamCount(*instance); }

bool ParameterName(AudioPlugIn* instance, std::int32_t number, char* text) {
  const char* name = GetEffectParamName(*instance, number);
  if (name == nullptr) return false;
  StrCopy(name, text, 255);
  return true;
}
std::int32_t OwnParameterCount(AudioPlugIn* instance) { return EffectParamCount(*instance); }

}  // namespace

void EffectsForSoundObjects(SoundObjectSeams& seams) {
  PlugInSeams& host = seams.plugIns;
  host.instanceSize = InstanceSize;
  host.initInstance = InitInstance;
  host.message = Message;
  host.name = Name;
}

void EffectsForAudioPlugIns(AudioPlugInSeams& seams) { seams.processEffect = Process; }

void EffectsForEngine(EngineSeams& seams) { seams.sound.setEffectParam = SetParameter; }

void EffectsForFiles(FilesSeams& seams) {
  seams.writeEffectState = WriteState;
  seams.readEffectState = ReadState;
  seams.setEffectParameter = SetFileParameter;
  seams.effectParameterCount = ParameterCount;
}

void EffectsForPlugInParameters(PlugInParameterSeams& seams) {
  seams.parameterName = ParameterName;
  seams.parameterCount = OwnParameterCount;
}

}  // namespace velto
