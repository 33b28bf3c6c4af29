#!/usr/bin/env bash
# Checks ./test's memory of passed runs (tools/test-passes.sh) on a clone of
# its own in a temporary folder: two stand-in test programs, each with the
# CTest label of its name, run through the same CTest phase ./test uses. A
# changed program must run again, a failing or partly skipped run must
# record no pass (unless it skipped only tests that skip on a fact of the
# machine), and a change to what every program reads must run all. A
# changed program with coverage runs what the selector of tests by the code
# they reached (a stand-in here) chooses.
set -uo pipefail
runner=$(cd "$(dirname "$0")/.." && pwd)
clone=$(mktemp -d)
trap 'rm -rf "$clone"' EXIT
cd "$clone" || exit 1
mkdir -p tests/reference assets tools build/t/tests build/t/app
cp "$runner/tools/test-passes.sh" tools/
cp "$runner/test" .
echo picture >tests/reference/a.bmp
echo "first source" >tests/a_test.cpp

# A stand-in test program: prints the verdict line of its test as the
# fork-per-test runner does and ends with the status given.
program() { # name verdict status [test]
  printf '#!/bin/sh\necho "[%s] %s (0.01 s)"\nexit %s\n' "$2" "${4:-Suite.Case}" "$3" >"build/t/tests/velto_$1_tests"
  chmod +x "build/t/tests/velto_$1_tests"
}
cat >build/t/tests/CTestTestfile.cmake <<EOF
add_test(ASuite "$clone/build/t/tests/velto_a_tests")
set_tests_properties(ASuite PROPERTIES LABELS a)
add_test(A2Suite "$clone/build/t/tests/velto_a_tests")
set_tests_properties(A2Suite PROPERTIES LABELS a)
add_test(BSuite "$clone/build/t/tests/velto_b_tests")
set_tests_properties(BSuite PROPERTIES LABELS b)
add_test(SourceCheck "$clone/tests/check_sources.sh")
add_test(SourceCheckSeesAFault "$clone/tests/check_sources.sh")
set_tests_properties(SourceCheckSeesAFault PROPERTIES PASS_REGULAR_EXPRESSION "fault seen")
EOF
printf '#!/bin/sh\necho fault seen\n' >tests/check_sources.sh
chmod +x tests/check_sources.sh
echo 'subdirs("tests")' >build/t/CTestTestfile.cmake

jobs=2
. tools/test-passes.sh
failures=0
# Runs the phase (a fresh ./test each time: nothing kept in the shell) and
# checks which programs ran, the status and which passes are kept.
expect() { # description status ran-programs...
  local description=$1 want_status=$2 output status
  shift 2
  output=$(inputs_keys=(); ctest_selected build/t ctest 100 2>&1)
  status=$?
  local ran
  ran=$(sed -nE 's/^velto_([a-z]+)_tests: runs$/\1/p; s/^checks of the sources: run$/checks/p' <<<"$output" \
        | sort | tr '\n' ' ')
  if [[ $ran != "$* " && ! ($# -eq 0 && -z $ran) ]] || (((status != 0) != want_status)); then
    echo "FAILED: $description: ran '${ran}', status $status"
    echo "$output" | sed 's/^/    /'
    failures=$((failures + 1))
  else
    echo "ok: $description"
  fi
}

program a "       OK " 0
program b "       OK " 0
expect "a fresh build folder runs every program and the checks" 0 a b checks
expect "a second run runs none" 0
cp -p build/t/tests/velto_a_tests a.passed
program a "  FAILED  " 1
# The same size and times but the change time, which nothing can set back.
touch -r a.passed build/t/tests/velto_a_tests
expect "a changed program runs, and its failure fails the phase" 1 a
expect "a failed run recorded no pass" 1 a
program a "       OK " 0
expect "back to the bytes that passed: nothing to run" 0
program b "  SKIPPED " 0
expect "a run with a test skipped passes" 0 b
expect "and records nothing" 0 b
program b "  SKIPPED " 0 "${machine_skips[0]}"
expect "a run that skipped only a test that skips on the machine" 0 b
expect "records its pass" 0
program b "  SKIPPED " 0 "Suite.Case\"; echo \"[  SKIPPED ] ${machine_skips[0]}"
expect "with another test skipped beside it" 0 b
expect "it records nothing" 0 b
program b "       OK " 0
expect "only the last pass is kept" 0 b
echo "first source changed" >tests/a_test.cpp
expect "a test source is in its program, not an input of all; the checks read it" 0 checks
printf '#!/bin/sh\nexit 1\n' >tests/check_sources.sh
expect "a changed check script runs all, and its failure fails the phase" 1 a b checks
expect "a check that failed recorded no pass" 1 checks
printf '#!/bin/sh\necho fault seen\n' >tests/check_sources.sh
expect "back to the check that passed: all run, the passes kept are of the other" 0 a b
expect "then nothing" 0
echo "picture changed" >tests/reference/a.bmp
expect "a changed reference picture runs all" 0 a b checks
echo skin >build/t/app/Skin.bmp
expect "a file new in the program folder runs all" 0 a b checks
echo program >build/t/app/velto
expect "the program in the program folder is no input" 0
machine_facts() { echo "sound devices: /dev/snd/seq"; }
expect "a change to the machine's facts tests skip on runs all" 0 a b checks
export SDL_AUDIODRIVER=dummy
expect "an environment variable the programs read runs all" 0 a b checks
VELTO_TEST_ALL=1 expect "VELTO_TEST_ALL=1 runs all" 0 a b checks

# The selector: answers select with selection.txt (failing when there is
# none) and logs each record.
cat >selector.py <<EOF
import sys
if sys.argv[1] == "select":
    sys.stdout.write(open("$clone/selection.txt").read())
else:
    open("$clone/records.txt", "a").write(sys.argv[3].rsplit("/", 1)[1] + "\n")
EOF
test_selector=$clone/selector.py
unset SDL_AUDIODRIVER
# Which suites CTest ran, and which programs' coverage was recorded.
expect_selected() { # description status suites records
  local output status suites records
  rm -f build/t/Testing/Temporary/LastTest.log records.txt
  output=$(inputs_keys=(); ctest_selected build/t ctest 100 2>&1)
  status=$?
  suites=$(sed -n 's/^[0-9]*\/[0-9]* Testing: //p' build/t/Testing/Temporary/LastTest.log 2>/dev/null | sort | xargs)
  records=$(xargs <records.txt 2>/dev/null)
  if [[ $suites != "$3" || $records != "$4" ]] || (((status != 0) != $2)); then
    echo "FAILED: $1: ran '$suites', recorded '$records', status $status"
    echo "$output" | sed 's/^/    /'
    failures=$((failures + 1))
  else
    echo "ok: $1"
  fi
}
changed() { # program
  program "$1" "       OK " 0
  echo "# $RANDOM$RANDOM" >>"build/t/tests/velto_$1_tests"
}
expect_selected "an environment changed: all run, and a program without coverage runs whole" 0 \
  "A2Suite ASuite BSuite SourceCheck SourceCheckSeesAFault" ""
touch build/t/tests/velto_a_tests.map
mkdir -p build/t/test-passes/coverage
touch build/t/test-passes/coverage/ctest.velto_a_tests
changed a
printf 'none\n' >selection.txt
expect_selected "no test reached what changed: none runs, the coverage kept stays" 0 "" ""
expect_selected "and the pass too" 0 "" ""
changed a
printf 'tests\nA2Suite.Case\nA2Suite.Other\n' >selection.txt
expect_selected "the suites of the tests chosen run" 0 "A2Suite" "velto_a_tests"
changed a
printf 'tests\nGoneSuite.Case\n' >selection.txt
expect_selected "a test the program no longer has runs nothing" 0 "" ""
changed a
printf 'all\n' >selection.txt
expect_selected "all runs whole" 0 "A2Suite ASuite" "velto_a_tests"
changed a
rm selection.txt
expect_selected "a selector that fails runs whole" 0 "A2Suite ASuite" "velto_a_tests"
program a "  FAILED  " 1
printf 'tests\nASuite.Case\n' >selection.txt
expect_selected "a failed run keeps no coverage" 1 "ASuite" ""
expect_selected "and chooses again" 1 "ASuite" ""
VELTO_TEST_ALL=1 expect_selected "VELTO_TEST_ALL=1 runs all whole" 1 \
  "A2Suite ASuite BSuite SourceCheck SourceCheckSeesAFault" ""

((failures == 0)) && echo "test passes: all checks passed"
exit $((failures > 0))
