#!/usr/bin/env bash
# A shown run on a machine without a sound card (the sound library finds none: an empty
# configuration of its own) says once, at debug level, that it runs silent, and the library's
# own lines stay off stderr; at the default level stderr stays empty. The run shows a frame,
# after which the sound device is looked for.
#   silent_check.sh CARPARK SCENES   (on a display)
set -euo pipefail
carpark=$1 scenes=$2
work=$(mktemp -d /tmp/carpark-silent-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "silent check: $*" >&2; exit 1; }
: >"$work/no-cards.conf"
export SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH=$work/no-cards.conf
printf 'boot\nframes 2\n' >"$work/shown.txt"

"$carpark" --window --scenes "$scenes" run "$work/shown.txt" >/dev/null 2>"$work/quiet" ||
  fail "exit status $?"
[ ! -s "$work/quiet" ] || fail "stderr at the default level: $(cat "$work/quiet")"
"$carpark" --window --log-level debug --scenes "$scenes" run "$work/shown.txt" >/dev/null \
  2>"$work/debug" || fail "exit status $?"
said=$(grep -c "the game runs silent: no sound device" "$work/debug" || true)
[ "$said" -eq 1 ] || fail "said $said times that it runs silent: $(cat "$work/debug")"
! grep -v "the game runs silent" "$work/debug" | grep -i -E "alsa|sound|audio" ||
  fail "more said about the sound: $(cat "$work/debug")"
echo "runs silent, saying so once"
