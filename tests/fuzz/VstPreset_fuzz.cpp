// Feeds arbitrary bytes to the VST preset reader as an ".fxp" or ".fxb" of a
// plug-in with chunks and one without: every count and size must be bounded
// by the bytes given, and every value handed to the plug-in must lie in 0..1.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzTarget.h"
#include "kernel/files/FileObject.h"
#include "plugins/vst/VstPresets.h"

namespace {

using velto::vst::AEffect;

float params[8];
std::size_t chunkBytes = 0;

std::intptr_t Dispatcher(AEffect*, std::int32_t opcode, std::int32_t, std::intptr_t value, void* pointer, float) {
  if (opcode == velto::vst::effSetChunk) {
    // Touch every byte the host claims to hand over.
    const auto* bytes = static_cast<const std::uint8_t*>(pointer);
    std::size_t sum = 0;
    for (std::intptr_t i = 0; i < value; ++i) sum += bytes[i];
    chunkBytes = sum;
  } else if (opcode == velto::vst::effSetProgramName) {
    if (std::strlen(static_cast<const char*>(pointer)) > 28) __builtin_trap();
  }
  return 0;
}
void SetParameter(AEffect*, std::int32_t index, float value) {
  if (index < 0 || index >= 8 || !(value >= 0.0f && value <= 1.0f)) __builtin_trap();
  params[index] = value;
}
float GetParameter(AEffect*, std::int32_t index) { return params[index & 7]; }

}  // namespace

VELTO_FUZZ_TARGET(VstPreset) {
  for (const std::int32_t flags : {0, velto::vst::effFlagsProgramChunks}) {
    AEffect effect{};
    effect.magic = velto::vst::kEffectMagic;
    effect.dispatcher = Dispatcher;
    effect.setParameter = SetParameter;
    effect.getParameter = GetParameter;
    effect.numPrograms = 3;
    effect.numParams = 8;
    effect.flags = flags;
    effect.uniqueID = 0x54657374;
    std::vector<std::uint8_t> bytes(data, data + size);
    velto::FileObject file;
    file.SetByteOrder(velto::ByteOrder::Big);
    if (!Succeeded(file.UseMemoryImage(bytes.data(), static_cast<std::uint32_t>(bytes.size()),
                            static_cast<std::uint32_t>(bytes.size()))) ||
        !Succeeded(file.Open())) {
      return 0;
    }
    velto::ReadPresetFile(&effect, file);
    IgnoreOutcome(file.Close(), "only read: closing loses nothing");
  }
  return 0;
}
