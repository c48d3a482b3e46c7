#!/usr/bin/env bash
# Installs the Debian packages the build needs (scripts/install-deps.sh),
# builds ConfigTool and starts it in a ready sample game directory
# (sample-game/ in the project; its players, mail and DATA files are written
# afresh on every run, so a reset or a maintenance can be tried again).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh build
cmake --preset default >/dev/null
cmake --build --preset default --target configtool make_sample_game
game="$PWD/sample-game"
build/default/tools/make_sample_game "$game" >/dev/null
cd "$game"
exec "$OLDPWD/build/default/app/configtool" "$@"
