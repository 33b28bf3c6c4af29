#!/usr/bin/env bash
# Fails when code outside src/platform reaches the system around the platform
# layer: system or POSIX headers, std::filesystem, environment variables,
# /proc, or a clock of its own. Usage: check_platform_door.sh <source root>
set -uo pipefail
root=${1:-$(dirname "$0")/..}

forbidden=(
  '#include[[:space:]]*<(SDL|alsa/|jack/|rtmidi|RtMidi|X11/|wayland)'
  '#include[[:space:]]*<(dlfcn|unistd|pthread|fcntl|dirent|time|signal|poll|semaphore|termios|spawn|fnmatch|glob|pwd|sched)\.h>'
  '#include[[:space:]]*<sys/'
  '#include[[:space:]]*<(filesystem|chrono|ctime)>'
  'std::filesystem'
  '\b(secure_)?getenv\b|\bsetenv\b|\bunsetenv\b'
  '/proc/'
  '\b(steady_clock|system_clock|high_resolution_clock)\b|\bclock_gettime\b|\blocaltime(_r)?\b|std::time\('
)

# One grep per pattern over every file: a process per file and pattern
# took minutes on a busy machine.
mapfile -d '' files < <(find "$root/src" -path "$root/src/platform" -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print0)
found=0
if ((${#files[@]})); then
  for pattern in "${forbidden[@]}"; do
    if matches=$(grep -nHE "$pattern" "${files[@]}"); then
      while IFS= read -r line; do echo "${line#"$root"/}"; done <<<"$matches"
      found=1
    fi
  done
fi

if ((found)); then
  echo "Only src/platform may use the system directly: go through a platform call."
  exit 1
fi
echo "platform door: closed"
