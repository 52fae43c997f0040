#!/usr/bin/env bash
# Packs the build as a Debian package and holds it to what Debian asks of one: lintian reports no
# error, the game is in /usr/games with its manual page carpark(6) made from its own help, the
# maintainer is the build's setting and xdg-utils, which opens its links, is recommended.
#   package_check.sh CPACK BUILD_DIR MAINTAINER
set -euo pipefail
cpack=$1 build=$2 maintainer=$3
work=$(mktemp -d /tmp/carpark-package-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "package check: $*" >&2; exit 1; }

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$work/cpack.log")"
deb=$(ls "$work"/carpark_*.deb)
lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || fail "lintian: $(cat "$work/lintian.log")"

[ "$(dpkg-deb -f "$deb" Maintainer)" = "$maintainer" ] || fail "maintainer $(dpkg-deb -f "$deb" Maintainer)"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section $(dpkg-deb -f "$deb" Section)"
grep -qw xdg-utils <<<"$(dpkg-deb -f "$deb" Recommends)" || fail "xdg-utils is not recommended"

dpkg-deb -x "$deb" "$work/root"
[ -x "$work/root/usr/games/carpark" ] || fail "no game at /usr/games/carpark"
for doc in copyright changelog.gz; do
  [ -s "$work/root/usr/share/doc/carpark/$doc" ] || fail "no $doc"
done
page=$(zcat "$work/root/usr/share/man/man6/carpark.6.gz") || fail "no manual page carpark(6)"
grep -q '^\.TH CARPARK "6"' <<<"$page" || fail "not a section 6 page: $(head -3 <<<"$page")"
# Every subcommand's options, as --help-all gives them.
for option in --data-dir --autopilot --jobs --target; do
  grep -qF -- "${option//-/\\-}" <<<"$page" || fail "the manual page leaves out $option"
done
echo "package $(basename "$deb"): lintian $(grep -c '^W:' "$work/lintian.log" || true) warnings, no error"
