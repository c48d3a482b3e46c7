#!/usr/bin/env bash
# Builds ConfigTool and starts it in a ready sample game directory
# (sample-game/ in the project, written afresh when it is missing).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default --target configtool make_sample_game
game="$PWD/sample-game"
[ -d "$game" ] || build/default/tools/make_sample_game "$game"
cd "$game"
exec "$OLDPWD/build/default/app/configtool" "$@"
