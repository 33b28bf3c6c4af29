#include "support/CoverageRecorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

// This file is compiled without the coverage: its own calls, made while it
// writes a block, would otherwise count for the next one.

namespace {

// The program's own flags and table. Every object's constructor passes the
// same ones (the linker joins the objects' tables into one), before any
// static object is made; a plug-in loaded later passes its own, whose
// functions are not the program's and are not recorded.
bool* flags_begin = nullptr;
bool* flags_end = nullptr;
const std::uintptr_t* table_begin = nullptr;  // pairs {function's address, kind}
const std::uintptr_t* table_end = nullptr;

}  // namespace

extern "C" void __sanitizer_cov_bool_flag_init(bool* start, bool* stop) {
  if (flags_begin == nullptr) {
    flags_begin = start;
    flags_end = stop;
  }
}

extern "C" void __sanitizer_cov_pcs_init(const std::uintptr_t* begin, const std::uintptr_t* end) {
  if (table_begin == nullptr) {
    table_begin = begin;
    table_end = end;
  }
}

namespace velto::test {
namespace {

// "<folder>/<program>.", or empty when nothing is recorded. Read once as
// the program starts: a test may change the environment.
const std::string& FilePrefix() {
  static const std::string prefix = [] {
    const char* const folder = std::getenv("VELTO_COVERAGE_DIR");
    std::error_code error;
    if (folder == nullptr || !std::filesystem::is_directory(folder, error)) {
      return std::string();
    }
    return std::string(folder) + "/" + std::filesystem::read_symlink("/proc/self/exe", error).filename().string() +
           ".";
  }();
  return prefix;
}

// The functions whose flag is set, one address a line; clears those flags.
// Threads a test left running may set flags meanwhile: they count for the
// next block.
std::string TakeRanFunctions() {
  if (flags_begin == nullptr || table_begin == nullptr) {
    return {};
  }
  const std::size_t count =
      std::min(static_cast<std::size_t>(flags_end - flags_begin), static_cast<std::size_t>(table_end - table_begin) / 2);
  std::string lines;
  char address[2 * sizeof(std::uintptr_t) + 1];
  for (std::size_t i = 0; i < count; ++i) {
    std::atomic_ref<bool> flag(flags_begin[i]);
    if (!flag.load(std::memory_order_relaxed)) {
      continue;
    }
    flag.store(false, std::memory_order_relaxed);
    const auto written = std::to_chars(address, address + sizeof address - 1, table_begin[2 * i], 16);
    *written.ptr = '\n';
    lines.append(address, written.ptr + 1);
  }
  return lines;
}

// Appends to this process's file: a forked child has its own.
void Append(const std::string& text) {
  const std::string path = FilePrefix() + std::to_string(::getpid()) + ".hits";
  const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (file < 0) {
    return;
  }
  struct stat status {};
  std::string whole = ::fstat(file, &status) == 0 && status.st_size == 0 ? "velto-coverage 1\n" + text : text;
  for (std::string_view left = whole; !left.empty();) {
    const ssize_t wrote = ::write(file, left.data(), left.size());
    if (wrote <= 0) {
      break;
    }
    left.remove_prefix(static_cast<std::size_t>(wrote));
  }
  ::close(file);
}

// A block of what ran since the last; an `everyone` block only when
// something ran.
void WriteBlock(const std::string& heading, const bool even_empty) {
  if (FilePrefix().empty()) {
    return;
  }
  const std::string ran = TakeRanFunctions();
  if (!ran.empty() || even_empty) {
    Append(heading + "\n" + ran);
  }
}

extern "C" void WriteEveryoneAtEnd() { WriteBlock("everyone", false); }

// Registered before the program's static objects are made, the end runs
// after all of theirs, and before the fork runner's end (priority 101,
// support/ForkEachTest.cpp), which leaves without the ends registered
// before it.
__attribute__((constructor(102))) void RegisterWriteAtEnd() {
  FilePrefix();
  std::atexit(WriteEveryoneAtEnd);
}

}  // namespace

void CoverageRecorder::OnTestStart(const ::testing::TestInfo&) { WriteBlock("everyone", false); }

void CoverageRecorder::OnTestEnd(const ::testing::TestInfo& test) {
  WriteBlock(std::string("test ") + test.test_suite_name() + "." + test.name(), true);
}

}  // namespace velto::test
