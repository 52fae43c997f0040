#!/usr/bin/env bash
# Builds the page for the browser (its libraries only the first time) and checks it in
# headless Chromium: browser_check.py OUT says what it holds the page to.
set -euo pipefail
root=$1 out=$2
"$root/scripts/build-web"
python3 "$root/tests/web/browser_check.py" "$root/build/web/site" "$out"
