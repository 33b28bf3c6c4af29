/*
 * Saves and loads a plug-in's state as one program or a whole bank. A plug-in that flags program
 * chunks is written as one opaque block, the others parameter by parameter; reading goes by the
 * kind in the file's header instead. Both entry points set big-endian order and pass their work to
 * OnFile, which opens and closes the file only if the caller has not opened it. Bank values can be
 * reached only through the plug-in's current program, so those paths select each program in turn
 * and then restore the first selection.
 */
#include "plugins/vst/VstPresets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "kernel/files/FileObject.h"
#include "kernel/files/FileTypes.h"

namespace velto {
namespace {

using vst::Dispatch;

constexpr FourCC kChunkTag = MakeCode("CcnK");
constexpr FourCC kProgramValues = MakeCode("FxCk");
constexpr FourCC kProgramChunk = MakeCode("FPCh");
constexpr FourCC kBankValues = MakeCode("FxBk");
constexpr FourCC kBankChunk = MakeCode("FBCh");
constexpr std::uint32_t kFormatVersion = 1;
constexpr int kProgramNameSize = 28;
constexpr std::uint32_t kReservedSize = 128;
// What a header holds after its tag and byte size.
constexpr std::uint32_t kHeaderRest = 5 * 4;
// Plug-ins name their programs in at most 24 characters; names are read into
// more room than that and cut, so a plug-in that writes more harms nothing.
constexpr std::size_t kNameRoom = 256;

bool HasChunks(const vst::AEffect* effect) { return (effect->flags & vst::effFlagsProgramChunks) != 0; }

// The bytes left in the file after its position.
std::int64_t Remaining(FileObject& file) {
  const std::int64_t size = file.Size();
  const std::int64_t position = file.Tell();
  return size < 0 || position < 0 ? 0 : std::max<std::int64_t>(0, size - position);
}

// ---- Writing ----

bool WriteHeader(FileObject& file, FourCC kind, std::uint32_t byteSize, const vst::AEffect* effect,
                 std::int32_t count) {
  // Writes 28 bytes in a fixed order that ReadHeader mirrors. The byte size leaves out the tag and
  // itself, the first 8 bytes.
  return Succeeded(file.WriteCode(kChunkTag)) && Succeeded(file.WriteLong(byteSize)) &&
         Succeeded(file.WriteCode(kind)) && Succeeded(file.WriteLong(kFormatVersion)) &&
         Succeeded(file.WriteLong(static_cast<std::uint32_t>(effect->uniqueID))) &&
         Succeeded(file.WriteLong(static_cast<std::uint32_t>(effect->version))) &&
         Succeeded(file.WriteLong(static_cast<std::uint32_t>(count)));
}

bool WriteZeros(FileObject& file, std::uint32_t count) {
  // The count must not exceed kReservedSize, the length of the zero array.
  static constexpr std::array<std::uint8_t, kReservedSize> kZeros{};
  return Succeeded(file.Write(count, kZeros.data()));
}

std::uint32_t ProgramRecordSize(const vst::AEffect* effect) {
  // The whole record, including its first 8 bytes: with 10 parameters 8 + 20 + 28 + 40 = 96.
  return 8 + kHeaderRest + kProgramNameSize + 4 * static_cast<std::uint32_t>(std::max(0, effect->numParams));
}

bool WriteProgramValues(vst::AEffect* effect, FileObject& file) {
  std::array<char, kNameRoom> name{};
  Dispatch(effect, vst::effGetProgramName, 0, 0, name.data());
  name.back() = '\0';
  std::array<char, kProgramNameSize> stored{};
  // At most 27 characters are copied into the zeroed field, so the stored name keeps its
  // terminator.
  std::memcpy(stored.data(), name.data(), std::min(std::strlen(name.data()), stored.size() - 1));
  // The header's size excludes its first 8 bytes, so a 96-byte record states 88.
  if (!WriteHeader(file, kProgramValues, ProgramRecordSize(effect) - 8, effect, effect->numParams) ||
      Failed(file.Write(kProgramNameSize, stored.data()))) {
    return false;
  }
  for (std::int32_t i = 0; i < effect->numParams; ++i) {
    if (Failed(file.WriteFloat(effect->getParameter(effect, i)))) return false;
  }
  return true;
}

bool WriteBankValues(vst::AEffect* effect, FileObject& file) {
  const auto programs = static_cast<std::uint32_t>(std::max(0, effect->numPrograms));
  // Only the bank's own first 8 bytes are left out; those of each program record count. Two
  // programs of 10 parameters give 20 + 128 + 2 * 96 = 340.
  const std::uint32_t size = kHeaderRest + kReservedSize + programs * ProgramRecordSize(effect);
  if (!WriteHeader(file, kBankValues, size, effect, effect->numPrograms) || !WriteZeros(file, kReservedSize)) {
    return false;
  }
  // WriteProgramValues sees only the current program, so each one is selected before it is
  // written. The old selection is restored after a failed write too.
  const std::intptr_t current = Dispatch(effect, vst::effGetProgram);
  bool ok = true;
  for (std::int32_t i = 0; ok && i < effect->numPrograms; ++i) {
    Dispatch(effect, vst::effSetProgram, 0, i);
    ok = WriteProgramValues(effect, file);
  }
  Dispatch(effect, vst::effSetProgram, 0, current);
  return ok;
}

// A program chunk in the layout every host shares: the program's 28-byte
// name before the chunk size. A bank chunk has 128 reserved bytes there.
bool WriteChunk(vst::AEffect* effect, FileObject& file, bool program) {
  void* data = nullptr;
  // The plug-in supplies the address of the data; it is only read here and not freed. Index 1 asks
  // for the program, 0 for the bank.
  const std::intptr_t size = Dispatch(effect, vst::effGetChunk, program ? 1 : 0, 0, &data);
  // The margin of 1024 leaves room for the at most 152 bytes added to the size below. An empty
  // chunk may come with a null pointer.
  if (size < 0 || size > INT32_MAX - 1024 || (size > 0 && data == nullptr)) return false;
  const auto bytes = static_cast<std::uint32_t>(size);
  const std::uint32_t middle = program ? kProgramNameSize : kReservedSize;
  const FourCC kind = program ? kProgramChunk : kBankChunk;
  const std::int32_t count = program ? 1 : effect->numPrograms;
  // A program chunk of 100 bytes states 20 + 28 + 4 + 100 = 152.
  if (!WriteHeader(file, kind, kHeaderRest + middle + 4 + bytes, effect, count)) return false;
  if (program) {
    std::array<char, kNameRoom> name{};
    Dispatch(effect, vst::effGetProgramName, 0, 0, name.data());
    std::array<char, kProgramNameSize> stored{};
    // The length is bounded by the buffer because this name has not been given a terminator of its
    // own.
    std::memcpy(stored.data(), name.data(), std::min(strnlen(name.data(), name.size()), stored.size() - 1));
    if (Failed(file.Write(kProgramNameSize, stored.data()))) return false;
  } else if (!WriteZeros(file, kReservedSize)) {
    return false;
  }
  return Succeeded(file.WriteLong(bytes)) && (bytes == 0 || Succeeded(file.Write(bytes, data)));
}

bool WritePreset(vst::AEffect* effect, FileObject& file, bool program) {
  if (HasChunks(effect)) return WriteChunk(effect, file, program);
  return program ? WriteProgramValues(effect, file) : WriteBankValues(effect, file);
}

// ---- Reading ----

struct Header {
  FourCC kind = 0;
  std::int32_t count = 0;
};

bool ReadHeader(FileObject& file, const vst::AEffect* effect, Header& header) {
  FourCC tag = 0;
  std::uint32_t byteSize = 0;
  std::uint32_t version = 0;
  std::uint32_t id = 0;
  std::uint32_t plugInVersion = 0;
  std::uint32_t count = 0;
  // The byte size is read only to step past it; later limits come from the bytes really left in
  // the file.
  if (Failed(file.ReadCode(tag)) || tag != kChunkTag || Failed(file.ReadLong(byteSize)) ||
      Failed(file.ReadCode(header.kind)) || Failed(file.ReadLong(version)) || Failed(file.ReadLong(id)) ||
      Failed(file.ReadLong(plugInVersion)) || Failed(file.ReadLong(count))) {
    return false;
  }
  header.count = static_cast<std::int32_t>(count);
  // The plug-in's own version is not compared, so presets saved by another version of the same
  // plug-in are accepted.
  return version == kFormatVersion && static_cast<std::int32_t>(id) == effect->uniqueID;
}

// The caller's buffer needs kProgramNameSize + 1 bytes, the last for the terminator.
bool ReadName(FileObject& file, char* name) {
  if (Failed(file.Read(kProgramNameSize, name))) return false;
  name[kProgramNameSize] = '\0';
  return true;
}

// A program's values; the first numParams are applied, the rest skipped.
bool ReadValues(vst::AEffect* effect, FileObject& file, std::int32_t count, bool apply) {
  // Dividing the remaining bytes avoids an overflow that multiplying the count could cause: 40
  // bytes left allow at most 10 values.
  if (count < 0 || count > Remaining(file) / 4) return false;
  for (std::int32_t i = 0; i < count; ++i) {
    float value = 0.0f;
    if (Failed(file.ReadFloat(value))) return false;
    // A damaged file may hold not-a-number, which no clamp catches.
    const float safe = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    // Surplus values are still read, so the file ends up at the next record.
    if (apply && i < effect->numParams) effect->setParameter(effect, i, safe);
  }
  return true;
}

bool ReadProgramBody(vst::AEffect* effect, FileObject& file, std::int32_t count, bool apply) {
  char name[kProgramNameSize + 1];
  if (!ReadName(file, name)) return false;
  if (apply) Dispatch(effect, vst::effSetProgramName, 0, 0, name);
  return ReadValues(effect, file, count, apply);
}

bool ReadBankValues(vst::AEffect* effect, FileObject& file, std::int32_t count) {
  if (count < 0 || Failed(file.Skip(kReservedSize))) return false;
  const std::intptr_t current = Dispatch(effect, vst::effGetProgram);
  bool ok = true;
  for (std::int32_t i = 0; ok && i < count; ++i) {
    Header record;
    // Each program needs a full 28-byte header that names this plug-in and holds plain values; a
    // chunk inside such a bank ends the reading.
    ok = Remaining(file) >= 8 + kHeaderRest && ReadHeader(file, effect, record) && record.kind == kProgramValues;
    if (!ok) break;
    // Programs beyond the plug-in's own number are read without being applied, which keeps the
    // position right.
    const bool apply = i < effect->numPrograms;
    if (apply) Dispatch(effect, vst::effSetProgram, 0, i);
    ok = ReadProgramBody(effect, file, record.count, apply);
  }
  // Reached after a damaged record as well, so the earlier selection returns either way.
  Dispatch(effect, vst::effSetProgram, 0, current);
  return ok;
}

bool AllZero(const std::uint8_t* bytes, std::size_t count) {
  return std::all_of(bytes, bytes + count, [](std::uint8_t b) { return b == 0; });
}

bool ReadChunkBytes(vst::AEffect* effect, FileObject& file, std::uint32_t size, bool program) {
  // Checked before the vector is made, so a damaged size cannot ask for more memory than the file
  // has bytes.
  if (static_cast<std::int64_t>(size) > Remaining(file)) return false;
  std::vector<std::uint8_t> chunk(size);
  if (size > 0 && Failed(file.Read(size, chunk.data()))) return false;
  // The bytes live only until this function returns, so they are valid for the plug-in just during
  // the call.
  Dispatch(effect, vst::effSetChunk, program ? 1 : 0, static_cast<std::intptr_t>(size), chunk.data());
  return true;
}

// A program chunk is written by most hosts with the program's 28-byte name
// before the chunk size, and by older versions of this program with 128 zero
// bytes there. Zeros where the size would be, followed by zeros up to 128,
// mark the older layout.
bool ReadProgramChunk(vst::AEffect* effect, FileObject& file) {
  std::array<std::uint8_t, kReservedSize> middle{};
  std::uint32_t size = 0;
  if (Failed(file.Read(kProgramNameSize, middle.data())) || Failed(file.ReadLong(size))) return false;
  // What remains of the 128 bytes after the name and the size field: 128 - 28 - 4 = 96.
  const std::uint32_t rest = kReservedSize - kProgramNameSize - 4;
  // The older layout needs 100 more bytes, 96 zeros and the real size. A nameless, empty chunk at
  // the end of a file has fewer left and takes the other branch.
  if (size == 0 && AllZero(middle.data(), kProgramNameSize) && Remaining(file) >= rest + 4) {
    // This overwrites the start of `middle`, whose 28 name bytes were already found to be zero. A
    // nonzero byte here refuses the file.
    if (Failed(file.Read(rest, middle.data())) || !AllZero(middle.data(), rest) || Failed(file.ReadLong(size))) {
      return false;
    }
  } else {
    char name[kProgramNameSize + 1];
    std::memcpy(name, middle.data(), kProgramNameSize);
    name[kProgramNameSize] = '\0';
    // An empty name leaves the plug-in's current program name alone.
    if (name[0] != '\0') Dispatch(effect, vst::effSetProgramName, 0, 0, name);
  }
  return ReadChunkBytes(effect, file, size, true);
}

bool ReadBankChunk(vst::AEffect* effect, FileObject& file) {
  std::uint32_t size = 0;
  return Succeeded(file.Skip(kReservedSize)) && Succeeded(file.ReadLong(size)) &&
         ReadChunkBytes(effect, file, size, false);
}

bool ReadPreset(vst::AEffect* effect, FileObject& file) {
  Header header;
  // The header is checked before anything reaches the plug-in, so a refused one changes nothing.
  if (!ReadHeader(file, effect, header)) return false;
  if (header.kind == kProgramChunk) return ReadProgramChunk(effect, file);
  if (header.kind == kBankChunk) return ReadBankChunk(effect, file);
  if (header.kind == kProgramValues) return ReadProgramBody(effect, file, header.count, true);
  if (header.kind == kBankValues) return ReadBankValues(effect, file, header.count);
  return true;  // a kind of its own: nothing to apply
}

// Runs `work` on the file, opening (and closing) it when it is not open yet.
template <class Work>
std::int32_t OnFile(FileObject& file, bool create, Work work) {
  // A file the caller opened stays open, positioned wherever the work stopped, even after a
  // failure.
  if (file.IsOpen()) return work() ? -1 : 0;
  // A buffer is set only where the file has none, and only that one is given back below.
  const bool borrowed = !file.HasBuffer() && Succeeded(file.UseBuffer(-1));
  std::int32_t result = 0;
  if (Succeeded(create ? file.Create('?') : file.Open())) {
    const bool ok = work();
    result = ok ? -1 : 0;
    // Failed work must not reach Close, which would complete the new file; a failing Close in turn
    // makes good work count as failed.
    if (create && !ok) {
      IgnoreOutcome(file.Abandon(), "the unfinished file is dropped and the old one kept either way");
    } else if (!Succeeded(file.Close())) {
      result = 0;
    }
  }
  // Comes after the file is closed or abandoned, since the buffer cannot be given back while it is
  // open.
  if (borrowed) IgnoreOutcome(file.UseBuffer(0), "giving the buffer back fails only while the file is open");
  return result;
}

}  // namespace

std::int32_t WritePresetFile(vst::AEffect* effect, FileObject& file, bool program) {
  if (effect == nullptr) return 0;
  file.SetByteOrder(ByteOrder::Big);
  // A type the caller has already set is kept.
  if (!file.IsOpen() && file.Type() == 0) IgnoreOutcome(file.SetType(TypeOfExtension(program ? "Fxp" : "Fxb")), "refused only while the file is open, which it is not here");
  return OnFile(file, true, [&] { return WritePreset(effect, file, program); });
}

std::int32_t ReadPresetFile(vst::AEffect* effect, FileObject& file) {
  if (effect == nullptr) return 0;
  file.SetByteOrder(ByteOrder::Big);
  return OnFile(file, false, [&] { return ReadPreset(effect, file); });
}

}  // namespace velto
