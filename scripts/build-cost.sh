#!/usr/bin/env bash
# What `make test` costs from a clean clone, build and tests apart, for each revision
# given (default: HEAD), one after the other in the same run so that they share the
# machine's load:
#
#   scripts/build-cost.sh [REV...]        e.g. scripts/build-cost.sh main HEAD
#
# Each revision is exported (git archive) to a folder of its own under BUILD_COST_DIR
# (a fresh temporary one unless set), then for each preset (PRESETS, default "dev asan")
# it configures, builds with -j JOBS (default: the core count) and runs ctest, each
# timed as CPU seconds (user + system) and wall seconds. The tests' own timings go to
# <folder>/<preset>-tests.xml (JUnit), to find the dearest ones. Uncommitted changes are
# not measured: commit them first.
set -euo pipefail
cd "$(dirname "$0")/.."

JOBS="${JOBS:-$(nproc)}"
PRESETS="${PRESETS:-dev asan}"
root="${BUILD_COST_DIR:-$(mktemp -d /tmp/gatefall-build-cost-XXXXXX)}"
[ "$#" -gt 0 ] || set -- HEAD

# Runs a command, its output appended to `log`, then prints "<label> <user+system CPU s>
# <user> <system> <wall s>".
timed() {
    local label="$1" log="$2" times
    shift 2
    times="$(mktemp)"
    if ! /usr/bin/time -f '%U %S %e' -o "$times" "$@" >>"$log" 2>&1; then
        echo "$label failed (its output is in $log)" >&2
        rm -f "$times"
        return 1
    fi
    awk -v l="$label" '{printf "%-28s %8.0f %8.0f %8.0f %8.0f\n", l, $1 + $2, $1, $2, $3}' "$times"
    rm -f "$times"
}

echo "$(nproc) cores, -j $JOBS, load average $(cut -d' ' -f1-3 /proc/loadavg); folders in $root"
printf '%-28s %8s %8s %8s %8s\n' "" "CPU s" "user" "system" "wall s"
for rev in "$@"; do
    commit="$(git rev-parse --short "$rev^{commit}")"
    src="$root/$commit"
    rm -rf "$src"
    mkdir -p "$src"
    git archive "$commit" | tar -x -C "$src"
    for preset in $PRESETS; do
        log="$src/$preset.log"
        : >"$log"
        (
            cd "$src"
            timed "$rev $preset configure" "$log" cmake --preset "$preset"
            timed "$rev $preset build" "$log" cmake --build --preset "$preset" -j "$JOBS"
            timed "$rev $preset tests" "$log" ctest --preset "$preset" -j "$JOBS" --output-junit "$src/$preset-tests.xml"
        )
    done
done
echo "load average at the end $(cut -d' ' -f1-3 /proc/loadavg)"
