#!/usr/bin/env bash
# A shown run ends at once without losing anything: the saved game holds what its last frame
# wrote, and the process's status is the run's.
#   shown_exit_check.sh CARPARK SCENES   (on a display)
set -euo pipefail
carpark=$1 scenes=$2
work=$(mktemp -d /tmp/carpark-shown-exit-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "shown exit check: $*" >&2; exit 1; }
printf 'boot Menu\nstore string Name "Driver One"\nframes 1\n' >"$work/write.scn"
printf 'boot Menu\nexpect store.string.Name == "Driver One"\n' >"$work/read.scn"
printf 'boot Menu\nexpect store.string.Name == "Nobody"\n' >"$work/wrong.scn"

"$carpark" --window --scenes "$scenes" --data-dir "$work/saved" run "$work/write.scn" \
  >"$work/out" || fail "exit status $?: $(cat "$work/out")"
"$carpark" --headless --scenes "$scenes" --data-dir "$work/saved" run "$work/read.scn" \
  >"$work/out" || fail "the saved game lost the last frame's write: $(cat "$work/out")"
status=0
"$carpark" --window --scenes "$scenes" --data-dir "$work/saved" run "$work/wrong.scn" \
  >"$work/out" || status=$?
[ "$status" -eq 1 ] || fail "a failed check in a shown run ended with status $status"
grep -q "0 passed, 1 failed" "$work/out" || fail "its report went missing: $(cat "$work/out")"
echo "ends at once, the saved game and the status kept"
