#!/usr/bin/env bash
# Fails when a window library reaches into the real-time library past its
# door: a window includes the capability headers of realtime/door/ and
# nothing else of it, so the engine's internals can change behind the
# windows.
# Usage: check_engine_door.sh <source root>
set -uo pipefail
root=${1:-$(dirname "$0")/..}

# The plug-in host's windows are held to it; the host itself (the instance,
# the effects, the VST 2 adaptor and its callback) runs inside the render's
# block and implements the engine's plug-in interface with the engine's own
# buffer types, so it stays beside the engine.
window_libraries=(editors sound wavelabo editing arrange plugins/synthrack plugins/editor plugins/manager shell)
# The plug-in's own editor window lies with the VST host it serves, yet it is
# a window all the same.
window_files=(plugins/vst/PlugInEditorWindow.h plugins/vst/PlugInEditorWindow.cpp)
# What configures the engine itself keeps its headers: the audio and MIDI
# setup dialogs and the technical preferences fill the engine's own setup
# records and settings, and the Info Desk's performance test runs the
# sampler's polyphony measure with the shell's boxes.
kept='^src/shell/(setup/|developer/PerformanceTest\.h:)'

folders=()
for library in "${window_libraries[@]}"; do
  [[ -d $root/src/$library ]] && folders+=("$root/src/$library")
done
for file in "${window_files[@]}"; do
  [[ -f $root/src/$file ]] && folders+=("$root/src/$file")
done
((${#folders[@]})) || { echo "engine door: no window library yet"; exit 0; }

matches=$(grep -rnHE '#include[[:space:]]*"realtime/' --include='*.cpp' --include='*.h' "${folders[@]}" |
          grep -vE '"realtime/(door/[A-Za-z]+|core/EventSource)\.h"' |
          while IFS= read -r line; do echo "${line#"$root"/}"; done |
          grep -vE "$kept")
if [[ -n $matches ]]; then
  echo "$matches"
  echo "A window reaches the engine only through the headers of realtime/door/."
  exit 1
fi
echo "engine door: closed"
