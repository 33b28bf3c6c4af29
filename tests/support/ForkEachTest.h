#pragma once
// Runs each selected test alone in a fresh process, as a runner that starts
// the test program once per test would, but forks each process from this
// one, already loaded and initialised: under the sanitizers most of a short
// test's cost is the program's start.
//
//   velto_X_tests --velto_fork_each [--velto_test_timeout=s] [--gtest_filter=...]
//
// The parent runs no test and starts no thread, so each child begins with
// nothing another test left behind. A child that runs longer than the
// timeout (300 s) is killed with every process it started and counts as
// hung; the output of each test that failed is shown, then a summary line.
namespace velto::test {

// Whether argv asks for a run with a process per test; removes the runner's
// own flags from argv, and takes the timeout from them.
bool TakeForkEachFlags(int& argc, char** argv);

// Runs every test GoogleTest selected (InitGoogleTest has read the flags)
// in a child of its own, then ends the program with its exit status.
[[noreturn]] void RunEachTestInAChild();

}  // namespace velto::test
