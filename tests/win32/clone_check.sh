#!/usr/bin/env bash
# A prefix cloned from the snapshot changes nothing of it: a registry key written in the clone, and saved by the
# clone's wine server as it ends, is in the clone's registry and in neither the snapshot's nor the prefix's.
#   clone_check.sh WINE_RUN PREFIX
set -euo pipefail
wine_run=$1
prefix=$2
snapshot=${prefix%/}-snapshot
work=$(mktemp -d)
trap 'WINEPREFIX="$work/clone" wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
before=$(cat "$snapshot"/*.reg "$prefix"/*.reg | md5sum)
"$wine_run" --clone "$prefix" "$work/clone"
WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" "$wine_run" "$work/clone" reg add 'HKCU\Software\TavikCloneCheck' \
  /v Written /d yes /f >/dev/null 2>&1
WINEPREFIX="$work/clone" wineserver -w
if ! grep -q TavikCloneCheck "$work/clone/user.reg"; then
  echo "FAIL: the key written in the clone is not in the clone's registry" >&2
  exit 1
fi
if [[ $(cat "$snapshot"/*.reg "$prefix"/*.reg | md5sum) != "$before" ]]; then
  echo "FAIL: a registry save in the clone rewrote the snapshot's or the prefix's registry (hard-linked files)" >&2
  exit 1
fi
echo "the clone's registry is its own"
