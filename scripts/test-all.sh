#!/usr/bin/env bash
# Installs the Debian packages the tests need (scripts/install-deps.sh), then
# builds ConfigTool and passes every test: with warnings as errors (ci), under
# AddressSanitizer and UndefinedBehaviorSanitizer (asan), cross-built for
# 64-bit ARM with its tests under qemu (arm64), and makes and checks the
# packages. Prints each step's time at the end.
# CONFIGTOOL_JOBS sets the parallel jobs (default: the processors this may use).
set -euo pipefail
cd "$(dirname "$0")/.."

# Read from the presets file itself: cmake may not be installed yet.
has_preset() { grep -Eq "\"name\": *\"$1\"" CMakePresets.json; }

needs=(test arm64)
# The Windows build runs where the project has a windows preset.
windows=false
if has_preset windows; then windows=true; needs+=(windows); fi
./scripts/install-deps.sh "${needs[@]}"

jobs=${CONFIGTOOL_JOBS:-$(nproc)}
timings=()
step() {
  local name=$1 start=$SECONDS
  shift
  current=$name
  echo "== $name"
  "$@"
  timings+=("$(printf '%-9s %5d s' "$name" $((SECONDS - start)))")
}
preset() {
  cmake --preset "$1"
  cmake --build --preset "$1" -j "$jobs"
  ctest --preset "$1" -j "$jobs"
}
packages() {
  for build in "$@"; do (cd "$build" && cpack > /dev/null); done
  ./scripts/check-packages.sh "$@"
}

start=$SECONDS
report() {
  local status=$?
  echo "== times ($jobs jobs)$([ $status -eq 0 ] || echo ", failed in step ${current:-?}")"
  printf '%s\n' "${timings[@]}" "$(printf '%-9s %5d s' total $((SECONDS - start)))"
}
trap report EXIT
step ci preset ci
step asan preset asan
step arm64 preset arm64
step packages packages build/ci build/arm64
if $windows; then
  step windows preset windows
  step zip bash -c 'cd build/windows && cpack'
fi

