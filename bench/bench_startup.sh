#!/usr/bin/env bash
# Start to window shown, and the peak resident set size, of the real program on a virtual X
# display (Xvfb), in a fresh working folder each time (no settings file, design values).
# "Shown" is when xdotool first finds the main window mapped. The program then idles for 2 s and
# is ended (SIGTERM), so the peak includes the first paint and the idle start.
# Usage: bench/bench_startup.sh [BUILD [RUNS]]   (default build and 10)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-10}
program="$PWD/$build/app/Quorvel"
[ -x "$program" ] || { echo "no $program: make build first" >&2; exit 1; }

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
export DISPLAY=$display QT_QPA_PLATFORM=xcb LANG=C LC_ALL=C
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

shown=()
peaks=()
for i in $(seq "$runs"); do
  rm -rf "$work/run" && mkdir "$work/run"
  start=$(date +%s%N)
  (cd "$work/run" && exec /usr/bin/time -f '%M' -o "$work/rss" "$program") &
  wrapper=$!
  window=""
  while [ -z "$window" ]; do
    window=$(xdotool search --onlyvisible --name 'Quorvel' 2>/dev/null | head -n1 || true)
    [ -n "$window" ] || sleep 0.002
  done
  end=$(date +%s%N)
  sleep 2
  kill "$(xdotool getwindowpid "$window")" 2>/dev/null || true
  wait "$wrapper" || true
  shown+=($(( (end - start) / 1000000 )))
  peaks+=($(tail -n1 "$work/rss"))
done
sorted() { printf '%s\n' "$@" | sort -n | tr '\n' ' '; }
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
echo "start to window shown, $runs runs (ms): $(sorted "${shown[@]}")-> median $(median "${shown[@]}") ms"
echo "peak RSS (kB):                          $(sorted "${peaks[@]}")-> median $(median "${peaks[@]}") kB"
