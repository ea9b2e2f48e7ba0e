#!/bin/bash
# Rewrites the expected logs of the scripted plays (tests/scripts/*.expected) from the
# current build, after a change that is meant to alter what a scene narrates. Read the
# difference it prints before committing it.
#
# A script whose first line says how it was recorded (`# recorded by: gatefall play ...`,
# as `play --record` writes it) is recorded again first when the bot or another script
# played it, so a change of content does not mean timing its lines again by hand. A
# recording of a person's play is kept as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$(nproc)"
for script in tests/scripts/*.txt; do
    header=$(head -n 1 "$script")
    case "$header" in
        "# recorded by: gatefall play "*) ;;
        *) continue ;;
    esac
    # The header's words are the play's options, written without quotes by the recorder.
    read -r -a words <<<"${header#"# recorded by: gatefall "}"
    case " ${words[*]} " in
        *" --bot "* | *" --input "*) ;;
        *) echo "$script: a recording of a person's play, kept as it is"; continue ;;
    esac
    case " ${words[*]} " in
        *" --headless "*) ;;
        *) words+=(--headless) ;;
    esac
    data=$(mktemp -d)
    fresh="$script.new"
    if ./build/dev/gatefall "${words[@]}" --data-dir "$data" --record "$fresh" >/dev/null; then
        mv "$fresh" "$script"
        echo "$script: recorded again"
    else
        rm -f "$fresh"
        echo "$script: could not be recorded again; kept as it is" >&2
    fi
    rm -rf "$data"
done
GATEFALL_UPDATE_EXPECTED=1 ctest --preset dev -R 'Replays' --output-on-failure
git diff --stat -- tests/scripts/
