#!/usr/bin/env bash
# Makes a fresh folder for the tests' temporary folders on a memory file
# system and prints its path:
#   .ci/test_tmpdir.sh BUILD
# The first of: TMPDIR when it is on a tmpfs already, /tmp or /dev/shm when
# they are, a tmpfs mounted on BUILD/tmpfs (as root, where mounts are
# allowed). Where there is none, a folder in BUILD on the disk, said on
# standard error: the tests pass there too, only slower. The folder is open
# to every user, as /tmp is (tests run programs as another user from their
# folders), and its name is short: the tests' channel sockets live below it,
# and a socket's path has room for 107 bytes.
set -uo pipefail
build="$1"
on_tmpfs() { [[ -d "$1" && -w "$1" && "$(stat -f -c %T "$1" 2>/dev/null)" == tmpfs ]]; }
made() { chmod 1777 "$1" && echo "$1"; }
for place in "${TMPDIR:-}" /tmp /dev/shm; do
  if [[ -n "$place" ]] && on_tmpfs "$place"; then
    folder=$(mktemp -d "$place/mindtests.XXXXXX") && made "$folder" && exit 0
  fi
done
mkdir -p "$build/tmpfs"
if on_tmpfs "$build/tmpfs" || mount -t tmpfs -o mode=1777 tmpfs "$build/tmpfs" 2>/dev/null; then
  folder=$(mktemp -d "$build/tmpfs/mindtests.XXXXXX") && made "$folder" && exit 0
fi
echo "test_tmpdir: no memory file system here: the tests' folders are on the disk ($build/tmp)" >&2
mkdir -p "$build/tmp" && folder=$(mktemp -d "$build/tmp/mindtests.XXXXXX") && made "$folder"
