#!/usr/bin/env bash
# Shows the platform-door check a leak in a throw-away tree: it must name it,
# and leave what lies inside src/platform alone.
set -uo pipefail
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/src/kernel" "$root/src/platform"
echo '#include <unistd.h>' >"$root/src/platform/Fine.cpp"
echo 'const char* home = std::getenv("HOME");' >"$root/src/kernel/Leak.cpp"
bash "$(dirname "$0")/check_platform_door.sh" "$root"
