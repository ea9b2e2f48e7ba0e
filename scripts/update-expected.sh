#!/bin/bash
# Rewrites the expected logs of the scripted plays (tests/scripts/*.expected) from the
# current build, after a change that is meant to alter what a scene narrates. Read the
# difference it prints before committing it.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$(nproc)"
GATEFALL_UPDATE_EXPECTED=1 ctest --preset dev -R 'Replays' --output-on-failure
git diff --stat -- tests/scripts/
