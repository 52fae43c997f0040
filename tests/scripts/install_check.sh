#!/usr/bin/env bash
# Installs the build under a fresh prefix and runs the installed game headless from another
# folder: it finds its own scenes, --scenes still wins, the sound clips, the menu entry and the
# icons are in place, and without its scenes it says where it looked and how to point at a folder.
# install_check.sh CMAKE BUILD_DIR OTHER_SCENES
set -euo pipefail
cmake=$1 build=$2 other_scenes=$3
prefix=$(realpath "$(mktemp -d)") elsewhere=$(realpath "$(mktemp -d)")
trap 'rm -rf "$prefix" "$elsewhere"' EXIT
fail() { echo "install check: $*" >&2; exit 1; }
# The PNG signature, then the width and height of its header, in hex.
png_header() { od -An -tx1 -N24 "$1" | tr -d ' \n' | sed -E 's/^(.{16}).{16}(.{16})$/\1 \2/'; }

"$cmake" --install "$build" --prefix "$prefix" >/dev/null
game=$prefix/bin/carpark
[ -x "$game" ] || fail "no executable at $game"
desktop-file-validate "$prefix/share/applications/carpark.desktop" || fail "bad desktop entry"
for side in 48 128 256; do
  icon=$prefix/share/icons/hicolor/${side}x${side}/apps/carpark.png
  [ "$(png_header "$icon")" = "$(printf '89504e470d0a1a0a %08x%08x' "$side" "$side")" ] ||
    fail "no $side pixel icon at $icon"
done

for clip in "$build"/clips/*.wav; do
  [ "$(od -An -c -N4 "$prefix/share/carpark/clips/${clip##*/}" | tr -d ' ')" = RIFF ] ||
    fail "no sound clip ${clip##*/} in $prefix/share/carpark/clips"
done

cd "$elsewhere"
out=$("$game" --headless scenes --check) || fail "the installed scenes do not load: $out"
grep -q "^2 Game ($prefix/share/carpark/scenes/Game.json)" <<<"$out" || fail "not its own scenes: $out"
out=$("$game" --headless levels) || fail "levels: $out"
grep -q "^mode 1: 30 levels" <<<"$out" || fail "levels: $out"
out=$("$game" --headless --scenes "$other_scenes" scenes) || fail "--scenes: $out"
grep -q "($other_scenes/" <<<"$out" || fail "--scenes does not win: $out"

mv "$prefix/share/carpark/scenes" "$prefix/share/carpark/elsewhere"
status=0
out=$("$game" --headless levels 2>&1) || status=$?
[ "$status" -eq 2 ] || fail "exit status $status without scenes: $out"
grep -qF "$prefix/share/carpark/scenes or $elsewhere/scenes" <<<"$out" || fail "where it looked: $out"
grep -qF -- "--scenes DIR" <<<"$out" || fail "how to point at scenes: $out"
echo "the installed game runs from $elsewhere"
