#!/usr/bin/env bash
# What a run of carpark loads: the executable needs none of the window, drawing, font, sound or
# download libraries, a headless run to the menu's first frame loads none of them either, and
# a shown run loads the window's module and draws.
#   libraries_check.sh CARPARK SCENES   (on a display)
set -euo pipefail
carpark=$1 scenes=$2
work=$(mktemp -d /tmp/carpark-libraries-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "libraries check: $*" >&2; exit 1; }
shown_only='libSDL2|libepoxy|libasound|libGL|libcurl|carpark-desktop'
printf 'store int Privacy 1\nboot Menu run-wide\nframes 1\n' >"$work/menu.scn"

needed=$(readelf -d "$carpark" | grep NEEDED || true)
! grep -E "$shown_only" <<<"$needed" || fail "the executable needs them: $needed"

LD_DEBUG=files LD_DEBUG_OUTPUT=$work/headless "$carpark" --scenes "$scenes" --data-dir "$work" \
  --headless run "$work/menu.scn" >/dev/null || fail "headless run: exit status $?"
loaded=$(grep -h -o 'file=[^ ]*' "$work"/headless.* | sort -u)
! grep -E "$shown_only" <<<"$loaded" || fail "a headless run loaded them"

LD_DEBUG=files LD_DEBUG_OUTPUT=$work/shown "$carpark" --scenes "$scenes" --data-dir "$work" \
  --window run "$work/menu.scn" >/dev/null || fail "shown run: exit status $?"
grep -q 'file=.*carpark-desktop.so' "$work"/shown.* || fail "a shown run did not load the module"
echo "headless: $(wc -l <<<"$loaded") libraries, none of the shown run's"
