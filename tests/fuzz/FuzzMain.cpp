// Picks the fuzz target by the name the program was started under
// (<Name>_fuzz, a link to this program) before libFuzzer reads its options,
// and hands every input to that target alone.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "FuzzTarget.h"

namespace velto::fuzz {
namespace {

std::map<std::string, TargetEntry, std::less<>>& Targets() {
  static std::map<std::string, TargetEntry, std::less<>> targets;
  return targets;
}

TargetEntry chosen = nullptr;

// "path/to/MidiFile_fuzz" names the target "MidiFile".
std::string_view TargetName(std::string_view program) {
  const std::size_t slash = program.rfind('/');
  if (slash != std::string_view::npos) program.remove_prefix(slash + 1);
  constexpr std::string_view kSuffix = "_fuzz";
  if (program.ends_with(kSuffix)) program.remove_suffix(kSuffix.size());
  return program;
}

[[noreturn]] void NoSuchTarget(std::string_view program) {
  std::fprintf(stderr, "%.*s: no fuzz target of that name; start this program through a link named <Name>_fuzz:\n",
               static_cast<int>(program.size()), program.data());
  for (const auto& target : Targets()) std::fprintf(stderr, "  %s_fuzz\n", target.first.c_str());
  std::exit(2);
}

}  // namespace

bool AddTarget(const char* name, TargetEntry entry) {
  if (!Targets().emplace(name, entry).second) {
    std::fprintf(stderr, "fuzz target %s defined twice\n", name);
    std::abort();
  }
  return true;
}

}  // namespace velto::fuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  using namespace velto::fuzz;
  const std::string_view program = *argc > 0 ? (*argv)[0] : "";
  const auto target = Targets().find(TargetName(program));
  if (target == Targets().end()) NoSuchTarget(program);
  chosen = target->second;
  std::fprintf(stderr, "fuzz target %s\n", target->first.c_str());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return velto::fuzz::chosen(data, size);
}
