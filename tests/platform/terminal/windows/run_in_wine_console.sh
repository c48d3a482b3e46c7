#!/bin/sh
# Runs a Windows console program in wine's console inside a tmux session of
# its own (wine's console needs a terminal), and ends with its exit status,
# having passed on what it wrote to standard error.
#   run_in_wine_console.sh WINE_RUN PROGRAM LOG_PREFIX
# WINE_RUN runs a Windows program with the build's prefix and server.
set -eu
wine_run=$1 program=$2 log=$3
session="wine-console-$$"
rm -f "$log.err" "$log.status"
mkdir -p "$(dirname "$log")"
tmux new-session -d -s "$session" -x 100 -y 30 \
  "'$wine_run' '$program' 2>'$log.err'; echo \$? >'$log.status'"
for _ in $(seq 1 600); do [ -f "$log.status" ] && break; sleep 0.2; done
tmux kill-session -t "$session" 2>/dev/null || true
[ -f "$log.status" ] || { echo "$program did not finish in wine's console"; exit 1; }
grep -v '^wine: ' "$log.err" || true
exit "$(cat "$log.status")"
