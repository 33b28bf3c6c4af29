#!/usr/bin/env bash
# Fails when the program's executable needs the JACK or MIDI library at its
# start (they are loaded when a device first wants them), or keeps hidden
# the JACK function the MIDI library must reach in the executable.
# Usage: check_device_libraries_late.sh <executable>
set -uo pipefail
program=$1
failed=0
if needed=$(readelf -d "$program" | grep -E 'NEEDED.*\[(libjack|librtmidi)'); then
  echo "$program needs at its start: $needed"
  failed=1
fi
exported=$(readelf --dyn-syms -W "$program" | awk '$7 != "UND" {print $8}')
for name in jack_port_unregister; do
  if ! grep -qx "$name" <<<"$exported"; then
    echo "$program does not export its own $name"
    failed=1
  fi
done
((failed)) && exit 1
echo "device libraries: loaded late"
