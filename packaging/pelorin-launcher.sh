#!/bin/sh
# Starts Pelorin from a desktop menu. The program reads its icon, about text,
# profile diagram and manual from its working folder and writes
# lastTProfileDefined.csv and relative result files there, while the installed
# files are read-only. So every user gets a writable work folder holding links to
# the installed companion files, and the program runs in it.
set -eu

bindir=$(dirname "$(readlink -f "$0")")
share="$(dirname "$bindir")/share/pelorin"
work="${XDG_DATA_HOME:-$HOME/.local/share}/pelorin/work"

mkdir -p "$work"
for name in Logo.ico about.txt TProfileDiagram.png PelorinManual.pdf examples; do
    # Refresh missing or dangling links (a reinstall may move the prefix), but
    # never replace a file the user put there.
    if [ -e "$share/$name" ] && [ ! -e "$work/$name" ]; then
        ln -sfn "$share/$name" "$work/$name"
    fi
done

cd "$work"
exec "$bindir/pelorin" "$@"
