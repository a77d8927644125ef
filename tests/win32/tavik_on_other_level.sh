#!/bin/sh
# Stands in for the Linux engine when the comparison checks itself: it puts a level of its own in the default place
# (assets/map.dat) before it starts tavik, so the screenshots of tavik and tavik.exe must be found to differ.
set -e
here=$(dirname "$0")
mkdir -p assets
python3 -c "import sys; sys.path.insert(0, sys.argv[1]); import run_tavik; open('assets/map.dat', 'wb').write(run_tavik.level_file())" "$here/../e2e"
exec "${TAVIK_LINUX_REAL:?}" "$@"
