#!/usr/bin/env bash
# Kills `carpark play` at random moments and checks, after each kill, that the saved game opens
# intact and holds the level's outcome whole: "LevelPassed1" together with its reward in
# "ThisReward" and "Currency", or none of them.
#   kill_play.sh CARPARK SCENES [RUNS]
set -euo pipefail
carpark=$1
scenes=$2
runs=${3:-200}
work=$(mktemp -d /tmp/carpark-kill-XXXXXX)
trap 'rm -rf "$work"' EXIT

# exec: the background job is the game itself, so the kill reaches it.
play() { exec "$carpark" --log-level quiet --scenes "$scenes" --data-dir "$1" play >/dev/null 2>&1; }

# One whole run sets the span the kills fall in, a little past its end.
begin=$(date +%s%N)
(play "$work/whole") || { echo "play did not run to its end without a kill"; exit 1; }
span=$(( ($(date +%s%N) - begin) / 1000 * 11 / 10 ))  # microseconds

passed=0 failed=0 completed=0
for run in $(seq "$runs"); do
  data="$work/run"
  rm -rf "$data"
  play "$data" &
  pid=$!
  delay=$(( (RANDOM * 32768 + RANDOM) % span ))
  sleep "$(printf '%d.%06d' $((delay / 1000000)) $((delay % 1000000)))"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  store="$data/store.sqlite"
  verdict=""
  if [ -e "$store" ]; then
    # The first line says whether the file is intact, the second whether the game's table is
    # there yet (a kill while the file was being set up leaves none).
    mapfile -t state < <(sqlite3 "$store" "PRAGMA integrity_check;
      SELECT count(*) FROM sqlite_master WHERE name = 'entries'" 2>&1 || true)
    if [ "${state[0]:-}" != ok ]; then
      verdict="the store is damaged: ${state[*]}"
    elif [ "${state[1]:-}" = 1 ]; then
      IFS='|' read -r level reward cash < <(sqlite3 "$store" "SELECT
        (SELECT value FROM entries WHERE key = 'LevelPassed1'),
        (SELECT value FROM entries WHERE key = 'ThisReward'),
        (SELECT value FROM entries WHERE key = 'Currency')")
      if [ -z "$level$reward$cash" ]; then
        :
      elif [ "$level" = 1 ] && [ -n "$reward" ] && [ "$reward" -ge 500 ] && [ "$reward" -le 999 ] &&
           [ "$cash" = "$reward" ]; then
        completed=$((completed + 1))
      else
        verdict="half an outcome: LevelPassed1=$level ThisReward=$reward Currency=$cash"
      fi
    fi
  fi
  if [ -n "$verdict" ]; then
    failed=$((failed + 1))
    echo "kill $run after ${delay} us: $verdict"
  else
    passed=$((passed + 1))
  fi
done
echo "kills after a complete level: $completed of $runs"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
