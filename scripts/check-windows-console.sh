#!/bin/sh
# Compiles the console's Windows side (platform/terminal/windows/) and the
# pure layers under it with mingw-w64, warnings as errors, and links the
# console cell check; where wine64 and tmux are here, runs the check in a
# wine console inside tmux and prints what it saw.
#   scripts/check-windows-console.sh [build folder]   (default build/windows-console)
set -eu
cd "$(dirname "$0")/.."
out=${1:-build/windows-console}
cxx=${CXX_MINGW:-x86_64-w64-mingw32-g++-posix}
command -v "$cxx" >/dev/null || { echo "no $cxx (Debian package g++-mingw-w64-x86-64-posix)"; exit 1; }
mkdir -p "$out"
flags="-std=c++20 -O1 -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion -Werror -I."
objects=""
for source in platform/core/*.cpp platform/console/*.cpp platform/terminal/*.cpp platform/terminal/windows/*.cpp \
              tests/platform/terminal/windows/console_cell_calls_check.cpp; do
  object="$out/$(echo "$source" | tr / _ | sed 's/\.cpp$/.o/')"
  $cxx $flags -c "$source" -o "$object"
  objects="$objects $object"
done
$cxx -static-libgcc -static-libstdc++ -static -o "$out/console_cell_calls_check.exe" $objects
echo "compiled: $(echo $objects | wc -w) files, warnings as errors; linked $out/console_cell_calls_check.exe"

# Debian's wine64 package puts its loader beside wineserver, off the PATH.
wine=$(command -v wine64 || true)
[ -n "$wine" ] || [ ! -x /usr/lib/wine/wine64 ] || wine=/usr/lib/wine/wine64
wineserver=$(command -v wineserver || echo "$(dirname "${wine:-/}")/wineserver")
[ -n "$wine" ] && command -v tmux >/dev/null || { echo "wine64 or tmux missing: the check is not run"; exit 0; }
prefix=$(mktemp -d)
session="wc-check-$$"
log="$out/console_cell_calls_check.log"
rm -f "$log.err" "$log.status"
export WINEPREFIX="$prefix/wine" WINEDEBUG=-all
tmux new-session -d -s "$session" -x 100 -y 30 \
  "'$wine' '$out/console_cell_calls_check.exe' 2>'$log.err'; echo \$? >'$log.status'"
for _ in $(seq 1 120); do [ -f "$log.status" ] && break; sleep 1; done
tmux kill-session -t "$session" 2>/dev/null || true
"$wineserver" -k 2>/dev/null || true
rm -rf "$prefix"
[ -f "$log.status" ] || { echo "the check did not finish"; exit 1; }
grep -v '^wine: ' "$log.err" || true
status=$(cat "$log.status")
echo "exit status $status"
exit "$status"
