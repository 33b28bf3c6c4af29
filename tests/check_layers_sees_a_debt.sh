#!/usr/bin/env bash
# Shows the layer check a small library whose lower folder includes its upper
# one: the check must name that include and fail, and pass once it is owed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/src/lib/low" "$tree/src/lib/high" "$tree/tests"
printf '# lib\nLayers, lowest first: low, high. Nothing else.\n' > "$tree/src/lib/README.md"
printf '#include "lib/high/Upper.h"\n' > "$tree/src/lib/low/Lower.h"
printf '#include "lib/low/Lower.h"\n' > "$tree/src/lib/high/Upper.h"
printf '# none owed\n' > "$tree/tests/layer_debts.txt"
if python3 "$here/check_layers.py" "$tree" > "$tree/out"; then
  echo "the check passed an include upward"; exit 1
fi
grep -q 'new upward include: src/lib/low/Lower.h -> lib/high/Upper.h' "$tree/out"
printf 'src/lib/low/Lower.h -> lib/high/Upper.h\n' >> "$tree/tests/layer_debts.txt"
python3 "$here/check_layers.py" "$tree" > /dev/null
echo "layer check sees an upward include"
