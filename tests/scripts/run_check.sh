#!/usr/bin/env bash
# scripts/run hands its arguments to the game as options of the play run: a copy of the script
# in a tree of its own, with the build steps stubbed out and the built game in the release
# build's place, plays a level headless on the data folder it was given.
#   run_check.sh SOURCE_DIR CARPARK SCENES
set -euo pipefail
source_dir=$1 carpark=$2 scenes=$3
tree=$(mktemp -d /tmp/carpark-run-XXXXXX)
trap 'rm -rf "$tree"' EXIT
fail() { echo "run check: $*" >&2; exit 1; }

mkdir -p "$tree/scripts" "$tree/stubs" "$tree/build/release/src/app"
cp "$source_dir/scripts/run" "$tree/scripts/run"
printf '#!/bin/sh\nexit 0\n' >"$tree/scripts/install-deps"
printf '#!/bin/sh\nexit 0\n' >"$tree/stubs/cmake"
chmod +x "$tree/scripts/install-deps" "$tree/stubs/cmake"
ln -s "$carpark" "$tree/build/release/src/app/carpark"

out=$(PATH="$tree/stubs:$PATH" "$tree/scripts/run" --headless --log-level quiet \
  --scenes "$scenes" --data-dir "$tree/data" --seed 3 2>&1) || fail "exit status $?: $out"
grep -q "^play: mode 1 level 1 with car 0: started" <<<"$out" || fail "no level played: $out"
[ -f "$tree/data/store.sqlite" ] || fail "nothing saved in the data folder it was given"
echo "scripts/run played: $(grep -c '^play:' <<<"$out") steps"
