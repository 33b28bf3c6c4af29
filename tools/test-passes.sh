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
    | grep -zvE '^(VELTO_TEST_ALL|VELTO_SHUFFLE_SEED|VELTO_JOBS)=' | sort -z | tr '\0' '\n'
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

# The key of running `program` of the build `dir` in `phase` with the
# runner options given, in the environment given (environment_for_tests,
# taken once for all the programs of a phase: it starts five processes).
pass_key() { # dir phase program environment options...
  local dir=$1 phase=$2 program=$3 environment=$4 key
  shift 4
  remember_inputs "$dir"
  remember_program "$program"
  key=$({
    echo "$phase"
    echo "${inputs_keys[$dir]}"
    echo "${program_hashes[$program]}"
    printf '%s\n' "$@"
    echo "$environment"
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

# Runs the CTest phase of build `dir` with the options given (and $jobs
# jobs), leaving out the labels of the programs that passed it unchanged,
# and the tests of no program when they passed unchanged, and records a
# pass for each program (and for those tests together) that ran and passed
# whole. Prints the end of CTest's output and answers with its status.
ctest_selected() { # dir phase lines-shown ctest-options...
  local dir=$1 phase=$2 lines=$3 program name key note status i checks checks_run=
  shift 3
  local -a unchanged=() ran=() keys=() exclude=() check_names=()
  local environment
  environment=$(environment_for_tests)
  remember_inputs "$dir"
  for program in "$dir"/tests/velto_*_tests; do
    [[ -x $program ]] || continue
    name=$(basename "$program")
    remember_program "$program"
    key=$(pass_key "$dir" "$phase" "$program" "$environment" "$@")
    if note=$(passed_before "$dir" "$phase" "$name" "$key"); then
      say_unchanged "$name" "$note"
      unchanged+=("$(label_of "$program")")
    else
      echo "$name: runs"
      ran+=("$program")
      keys+=("$key")
    fi
  done
  # Every test of velto_<sub>_tests carries the label <sub>, and no other
  # test does (tests/CMakeLists.txt).
  if ((${#unchanged[@]})); then
    exclude=(-LE "^($(IFS='|'; echo "${unchanged[*]}"))\$")
  fi
  checks=$(checks_of "$dir")
  if [[ -n $checks ]]; then
    mapfile -t check_names < <(sed -n 's/^ *Test #[0-9]*: //p' <<<"$checks")
    key=$(checks_key "$dir" "$phase" "$checks" "$@")
    if note=$(passed_before "$dir" "$phase" checks "$key"); then
      say_unchanged "checks of the sources" "$note"
      exclude+=(-L .)
    else
      echo "checks of the sources: run"
      checks_run=$key
    fi
  fi
  if ctest --test-dir "$dir" -N "${exclude[@]}" | grep -q '^Total Tests: 0$'; then
    echo "no test left to run"
    return 0
  fi
  # A log left by an earlier run must not pass for this one's, and the log
  # must keep every test's verdict lines (CTest cuts a passed test's output
  # after 1 kB).
  rm -f "$dir/Testing/Temporary/LastTest.log"
  ctest --test-dir "$dir" -j"$jobs" --test-output-size-passed 1048576 "$@" "${exclude[@]}" | tail -n "$lines"
  status=${PIPESTATUS[0]}
  for i in "${!ran[@]}"; do
    ctest_program_passed "$dir" "${ran[$i]}" \
      && record_pass "$dir" "$phase" "$(basename "${ran[$i]}")" "${keys[$i]}"
  done
  if [[ -n $checks_run ]] && ctest_tests_passed "$dir" "${check_names[@]}"; then
    record_pass "$dir" "$phase" checks "$checks_run"
  fi
  return "$status"
}
