#!/usr/bin/env bash
# Builds ConfigTool and passes every test: once with warnings as errors, once
# under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --workflow --preset ci
cmake --workflow --preset asan
