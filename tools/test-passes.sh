# Sourced by ./test: remembers which test runs passed, so that a run of the
# same test program against the same inputs is not repeated.
#
# A pass is kept in the build folder, <build>/test-passes/<phase>/<program>:
# its first line is the key of the run, its second a note for people. The
# key is the SHA-256 of the program's own bytes, of everything a test
# program may read besides itself (inputs_key), of the phase and of the
# runner's options for it. A program runs again whenever any of those
# differs; only a run of one program's phase that passed whole, with no test
# skipped, is recorded (record_pass), unless every test it skipped skips on
# a fact of the machine that is in the key (machine_skips). A clone has no
# passes, so CI and a fresh clone run everything; so does VELTO_TEST_ALL=1.

# The environment the test programs and their libraries read: ours, the
# sanitizers', the loader's, the display's, the sound servers', the
# folders', the locale and the search path. VELTO_TEST_ALL only chooses what
# runs, the shuffled phase keeps the seed in its note instead, and the
# number of jobs is no input of any test: it sets only how many run side by
# side, as the machine's other work does.
environment_for_tests() {
  env -0 | grep -zE '^(VELTO_|GTEST_|[A-Z]*SAN_OPTIONS=|LD_|SDL_|XDG_|JACK_|ALSA_|DBUS_|VST_|LC_|PYTHON|HOME=|DISPLAY=|WAYLAND_DISPLAY=|XAUTHORITY=|LANG=|LANGUAGE=|TZ=|PATH=|TMPDIR=)' \
    | grep -zvE '^(VELTO_TEST_ALL|VELTO_SHUFFLE_SEED|VELTO_JOBS|VELTO_COVERAGE_DIR)=' | sort -z | tr '\0' '\n'
}

# Names and contents of every file below the given folders (or files),
# sorted; a missing one is named as missing. Extra find tests after `--`.
hash_tree() { # paths... [-- find tests...]
  local -a paths=() tests=()
  while (($#)) && [[ $1 != -- ]]; do paths+=("$1"); shift; done
  (($#)) && { shift; tests=("$@"); }
  local path
  for path in "${paths[@]}"; do
    if [[ -e $path ]]; then
      find "$path" -type f "${tests[@]}" -print0 | sort -z | xargs -0 -r sha256sum
    else
      echo "missing $path"
    fi
  done
}

# Tests that skip on a fact of this machine alone, never by chance (a
# server slow to start, a lost cycle), each with the fact it skips on. The
# facts are in every key (machine_facts), so the next run on the same
# machine would skip these tests again, and a run that skipped only them
# stands as passed. Names as GoogleTest prints them.
machine_skips=(
  'JackEndToEndTest.ASongArrivesOnTheAlsaSequencerToo'  # /dev/snd/seq is there
)
machine_facts() {
  (shopt -s nullglob; echo "sound devices:" /dev/snd/*)
}

# Whether the GoogleTest output on standard input skipped no test but those
# of machine_skips. A count of skipped tests without their names (the brief
# output) counts as any test skipped.
only_machine_skips() {
  awk -v allowed="$(printf '%s\n' "${machine_skips[@]}")" '
    BEGIN { split(allowed, patterns, "\n") }
    /^\[  SKIPPED \] [0-9]+ tests?[.,]/ { counted = 1; next }
    /^\[  SKIPPED \] / {
      named = 1
      name = $4
      for (i in patterns) if (patterns[i] != "" && name == patterns[i]) next
      other = 1
    }
    /velto: every test skipped/ { counted = 1 }
    END { exit other || (counted && !named) }
  '
}

# Every source the build reads, hashed once a run: the checks of the
# sources read them, and ./test configures a build folder again when they
# change.
sources_key=
remember_sources() {
  [[ -n $sources_key ]] \
    || sources_key=$(hash_tree CMakeLists.txt cmake src tests assets bench | sha256sum | cut -c1-64)
}

# The MPEG compliance streams the files tests look for beside the clone
# (tests/files/MpegCompliance.h): every candidate folder counts.
compliance_folders() {
  local at=$PWD up
  [[ -n ${VELTO_MPEG_COMPLIANCE_DIR:-} ]] && echo "$VELTO_MPEG_COMPLIANCE_DIR"
  for ((up = 0; up < 4; ++up)); do
    echo "$(dirname "$at")/shared/conformance/mpeg-audio"
    at=$(dirname "$at")
  done
}

# Everything besides itself that a test program of the build `dir` may
# read: the clone's test data (reference pictures, seed files, the leak
# suppressions; not the test sources, which are in the programs), the
# assets, the program folder the build made (skins, lessons, data; not the
# program itself, which no test starts), the test plug-ins, the compliance
# streams, the installed packages (system libraries, plug-ins, the servers
# and tools tests start), the machine's facts tests skip on and this runner.
# What no build made is hashed once a run, the build's own folders once for
# each build folder: call it in the shell that runs the phase, not in a
# subshell.
declare -A inputs_keys=()
shared_inputs_key=
remember_inputs() { # dir
  local dir=$1 folder
  [[ -n ${inputs_keys[$dir]:-} ]] && return
  [[ -n $shared_inputs_key ]] || shared_inputs_key=$({
    hash_tree tests -- ! -name '*.cpp' ! -name '*.h'
    hash_tree assets
    while read -r folder; do
      [[ -d $folder ]] && echo "$folder" && hash_tree "$folder"
    done < <(compliance_folders)
    machine_facts
    sha256sum /var/lib/dpkg/status ./test tools/test-passes.sh
  } | sha256sum | cut -c1-64)
  inputs_keys[$dir]=$({
    echo "$shared_inputs_key"
    hash_tree "$dir/test-plugins"
    hash_tree "$dir/app" -- ! -path "$dir/app/velto"
  } | sha256sum | cut -c1-64)
}

# The hash of each program's bytes, once a run: the phases of a build, and
# the fuzz targets (links to one program), share them. Call it in the shell
# that runs the phase, before pass_key. Between runs the hash is kept beside
# the program (<program>.sha256) with the file's inode, size and times of
# change: the kernel sets the change time on every write to the file and
# nothing sets it back, so while all four are the same the bytes are too.
declare -A program_hashes=()
remember_program() { # program
  local real file stamp kept hash
  [[ -n ${program_hashes[$1]:-} ]] && return
  real=$(realpath "$1")
  if [[ -z ${program_hashes[$real]:-} ]]; then
    stamp=$(stat -L -c '%i %s %.9Y %.9Z' "$real")
    file=$real.sha256
    kept=$(cat "$file" 2>/dev/null)
    if [[ $kept == "$stamp "* && ${#kept} == $((${#stamp} + 65)) ]]; then
      program_hashes[$real]=${kept: -64}
    else
      hash=$(sha256sum <"$real")
      program_hashes[$real]=${hash:0:64}
      # Stamped before reading: a write while it was read leaves a stamp
      # that no longer matches.
      echo "$stamp ${program_hashes[$real]}" >"$file.new" && mv "$file.new" "$file"
    fi
  fi
  program_hashes[$1]=${program_hashes[$real]}
}

# The key of running the test programs of the build `dir` in `phase` with
# the runner options given, in the environment given (environment_for_tests,
# taken once for all the programs of a phase: it starts five processes):
# everything a run depends on but the program's own bytes.
rest_key() { # dir phase environment options...
  local dir=$1 phase=$2 environment=$3 key
  shift 3
  remember_inputs "$dir"
  key=$({
    echo "$phase"
    echo "${inputs_keys[$dir]}"
    printf '%s\n' "$@"
    echo "$environment"
  } | sha256sum)
  echo "${key:0:64}"
}

# The key of running `program` as rest_key says.
pass_key() { # dir phase program environment options...
  local dir=$1 phase=$2 program=$3 environment=$4 key
  shift 4
  remember_program "$program"
  key=$({
    rest_key "$dir" "$phase" "$environment" "$@"
    echo "${program_hashes[$program]}"
  } | sha256sum)
  echo "${key:0:64}"
}

pass_file() { # dir phase name
  echo "$1/test-passes/$2/$3"
}

# Succeeds, printing the note, when the same key passed before (and not
# everything is to run).
passed_before() { # dir phase name key
  local file
  file=$(pass_file "$1" "$2" "$3")
  [[ ${VELTO_TEST_ALL:-0} == 0 && -f $file && $(head -n 1 "$file") == "$4" ]] || return 1
  sed -n 2p "$file"
}

record_pass() { # dir phase name key [note]
  local file
  file=$(pass_file "$1" "$2" "$3")
  mkdir -p "$(dirname "$file")"
  printf '%s\n%s\n' "$4" "$(date -u '+%Y-%m-%d %H:%M UTC')${5:+, $5}" >"$file.new" && mv "$file.new" "$file"
}

say_unchanged() { # what note
  echo "$1: unchanged since it passed ($2)"
}

# Tests chosen by the code they reached. A test program of a build that
# records what functions each test ran (the ASan build: its programs have a
# link map beside them) and that changed since it passed runs only the tests
# that ran code that changed, as tools/test_selection.py finds it from the
# program's objects and the coverage kept when the tests last passed
# (<build>/test-passes/coverage/). Everything else a run reads (rest_key)
# still runs every test when it changes.
test_selector=${test_selector:-tools/test_selection.py}
# The system's Python (./setup installs it): one put first in the search
# path by a version manager may take a second to start.
python=/usr/bin/python3
[[ -x $python ]] || python=python3

coverage_state() { # dir phase program
  echo "$1/test-passes/coverage/$2.$(basename "$3")"
}

# Prints what of `program` must run: "all", "none", or "tests" and then the
# names of the tests one a line. A program without coverage, a selector that
# fails and VELTO_TEST_ALL all run everything.
select_tests() { # dir phase program rest-key
  local selection
  if [[ ${VELTO_TEST_ALL:-0} != 0 || ! -f $3.map || ! -f $(coverage_state "$1" "$2" "$3") ]]; then
    echo all
    return
  fi
  selection=$("$python" "$test_selector" select --program "$3" --state "$(coverage_state "$1" "$2" "$3")" \
              --key "$4") || selection=all
  case ${selection%%$'\n'*} in
    none | tests) echo "$selection" ;;
    *) echo all ;;
  esac
}

# Keeps the coverage the passed run of `program` left in `hits`.
record_coverage() { # dir phase program rest-key hits
  [[ -f $3.map ]] || return 0
  mkdir -p "$1/test-passes/coverage"
  "$python" "$test_selector" record --program "$3" --state "$(coverage_state "$1" "$2" "$3")" \
    --key "$4" --hits "$5" >/dev/null \
    || echo "$(basename "$3"): coverage not kept, the next run selects from the one before"
}

# The suites (CTest's tests of a program) holding the tests named on
# standard input, one a line.
suites_of_tests() {
  sed -n 's/^\([^.]*\)\..*/\1/p' | sort -u
}

# The names of the tests of the CTest phase of build `dir` whose labels are
# among `labels` (a name a line), or that have no label when `checks` is 1.
ctest_names() { # dir labels checks
  ctest --test-dir "$1" --show-only=json-v1 | "$python" -c '
import json, sys
labels, checks = set(sys.argv[1].split()), sys.argv[2] == "1"
for test in json.load(sys.stdin).get("tests", []):
    have = [l for p in test.get("properties", []) if p["name"] == "LABELS" for l in p["value"]]
    if (checks and not have) or labels.intersection(have):
        print(test["name"])
' "$2" "$3"
}

# A CTest regular expression matching exactly the names on standard input.
names_pattern() {
  local names
  names=$(sed 's/[][\.*^$+?(){}|]/\\&/g' | paste -sd '|')
  echo "^(${names})\$"
}

# CTest phases: the tests of program velto_<sub>_tests (or
# velto_<sub>_threads_tests) carry the label <sub> (tests/CMakeLists.txt).
label_of() { # program
  local name
  name=$(basename "$1")
  name=${name#velto_}
  name=${name%_tests}
  echo "${name%_threads}"
}

# Whether the last CTest run in `dir` ran tests of `program` and every one
# passed, skipping no test but those of machine_skips: read from CTest's
# log, where each test names its command and ends in "Test Passed." or
# another verdict, and the fork-per-test runner names each test's verdict.
ctest_program_passed() { # dir program
  local skipped
  skipped=$(awk -v program="/$(basename "$2")\"" '
    /^[0-9]+\/[0-9]+ Testing: / { mine = 0 }
    /^Command: "/ { mine = index($0, program) > 0; ran += mine }
    mine && /^\[  SKIPPED \]|velto: every test skipped/ { print }
    mine && /^Test Passed\.$/ { passed++ }
    END { exit !(ran > 0 && passed == ran) }
  ' "$1/Testing/Temporary/LastTest.log") || return 1
  only_machine_skips <<<"$skipped"
}

# The tests of no program in the CTest phase of build `dir` (checks of the
# sources, of the lessons the build made): one a line, with the command.
checks_of() { # dir
  ctest --test-dir "$1" -N -V -LE . | grep -E '^[0-9]+: Test command: |^ *Test #[0-9]+: '
}

# The key of the checks: what they may read is the sources, the build's
# inputs (its program folder among them) and the files their commands name.
checks_key() { # dir phase checks ctest-options...
  local dir=$1 phase=$2 checks=$3 word
  shift 3
  remember_inputs "$dir"
  remember_sources
  {
    echo "$phase"
    echo "${inputs_keys[$dir]}"
    echo "$sources_key"
    printf '%s\n' "$@"
    echo "$checks"
    for word in $(grep -oE '"[^"]*"' <<<"$checks" | tr -d '"'); do
      [[ -f $word ]] && sha256sum "$word"
    done
    environment_for_tests
  } | sha256sum | cut -c1-64
}

# Whether the last CTest run in `dir` ran every test named and each passed
# ("Test Pass Reason:" for one that passes on what its output says).
ctest_tests_passed() { # dir names...
  local dir=$1
  shift
  awk -v names="$*" '
    BEGIN { wanted = split(names, list, " "); for (i in list) named[list[i]] = 1 }
    /^[0-9]+\/[0-9]+ Testing: / { mine = ($NF in named); ran += mine }
    mine && /^Test Passed\.$|^Test Pass Reason:$/ { passed++ }
    END { exit !(ran == wanted && passed == wanted) }
  ' "$dir/Testing/Temporary/LastTest.log"
}

# Runs the CTest phase of build `dir` with the options given (and
# $ctest_jobs jobs, else $jobs; only the checks with ctest_programs=0): of
# each program that passed it before and has not changed, no test;
# of one that changed, the suites holding the tests that reached code that
# changed (select_tests), or all; the tests of no program when they did not
# pass unchanged. Records a pass (and the coverage) for each program whose
# tests that ran all passed, and for the checks together. Prints the end of
# CTest's output and answers with its status.
ctest_selected() { # dir phase lines-shown ctest-options...
  local dir=$1 phase=$2 lines=$3 program name key note status i checks checks_run= selection rest hits chosen
  shift 3
  local -a ran=() keys=() rests=() whole=() suites=() check_names=()
  local environment
  environment=$(environment_for_tests)
  remember_inputs "$dir"
  hits=$(mktemp -d)
  for program in "$dir"/tests/velto_*_tests; do
    [[ -x $program && ${ctest_programs:-1} != 0 ]] || continue
    name=$(basename "$program")
    remember_program "$program"
    key=$(pass_key "$dir" "$phase" "$program" "$environment" "$@")
    if note=$(passed_before "$dir" "$phase" "$name" "$key"); then
      say_unchanged "$name" "$note"
      continue
    fi
    rest=$(rest_key "$dir" "$phase" "$environment" "$@")
    selection=$(select_tests "$dir" "$phase" "$program" "$rest")
    if [[ $selection == tests$'\n'* ]]; then
      # Only suites the program still has (CTest's names are the suites').
      chosen=$(comm -12 <(tail -n +2 <<<"$selection" | suites_of_tests) \
                        <(ctest_names "$dir" "$(label_of "$program")" 0 | sort -u))
      [[ -n $chosen ]] || selection=none
    fi
    case ${selection%%$'\n'*} in
      none)
        # The coverage kept stays that of the objects before: the next
        # change is compared with them, and so selects this one's too.
        echo "$name: changed, but no test ran the code that changed"
        record_pass "$dir" "$phase" "$name" "$key" "no test reached the change"
        continue ;;
      tests)
        mapfile -t -O "${#suites[@]}" suites <<<"$chosen"
        echo "$name: runs $(($(wc -l <<<"$selection") - 1)) tests that ran code that changed," \
             "in $(wc -l <<<"$chosen") suites" ;;
      *)
        whole+=("$(label_of "$program")")
        echo "$name: runs" ;;
    esac
    ran+=("$program")
    keys+=("$key")
    rests+=("$rest")
  done
  checks=$(checks_of "$dir")
  if [[ -n $checks ]]; then
    mapfile -t check_names < <(sed -n 's/^ *Test #[0-9]*: //p' <<<"$checks")
    key=$(checks_key "$dir" "$phase" "$checks" "$@")
    if note=$(passed_before "$dir" "$phase" checks "$key"); then
      say_unchanged "checks of the sources" "$note"
    else
      echo "checks of the sources: run"
      checks_run=$key
    fi
  fi
  local pattern
  pattern=$({ ctest_names "$dir" "${whole[*]}" "$([[ -n $checks_run ]] && echo 1)"
              printf '%s\n' "${suites[@]}"; } | grep . | sort -u | names_pattern)
  if [[ $pattern == '^()$' ]]; then
    echo "no test left to run"
    rm -rf "$hits"
    return 0
  fi
  # A log left by an earlier run must not pass for this one's, and the log
  # must keep every test's verdict lines (CTest cuts a passed test's output
  # after 1 kB).
  rm -f "$dir/Testing/Temporary/LastTest.log"
  VELTO_COVERAGE_DIR=$hits ctest --test-dir "$dir" -j"${ctest_jobs:-$jobs}" --test-output-size-passed 1048576 "$@" \
    -R "$pattern" | tail -n "$lines"
  status=${PIPESTATUS[0]}
  # The programs' coverage is read side by side (the first time, every
  # object of each program is parsed), in the background while the next
  # phase's tests run: ./test waits for it before it ends.
  (for i in "${!ran[@]}"; do
     ctest_program_passed "$dir" "${ran[$i]}" || continue
     while (($(jobs -pr | wc -l) >= jobs)); do wait -n; done
     (record_coverage "$dir" "$phase" "${ran[$i]}" "${rests[$i]}" "$hits"
      record_pass "$dir" "$phase" "$(basename "${ran[$i]}")" "${keys[$i]}") &
   done
   wait
   if [[ -n $checks_run ]] && ctest_tests_passed "$dir" "${check_names[@]}"; then
     record_pass "$dir" "$phase" checks "$checks_run"
   fi
   rm -rf "$hits") &
  return "$status"
}
