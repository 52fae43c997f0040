#!/usr/bin/env bash
# Builds the browser build with its download check (the web libraries only the first time) and
# runs the check in headless Chromium against a loopback server of its own.
set -euo pipefail
root=$1
"$root/scripts/build-web"
python3 "$root/tests/web/fetch_check.py" "$root/build/web/game/checks"
