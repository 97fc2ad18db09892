#!/usr/bin/env bash
# Makes a fresh folder for the tests' temporary folders on a memory file
# system and prints its path:
#   .ci/test_tmpdir.sh BUILD
# The first of: TMPDIR when it is on a tmpfs already (the caller's choice),
# a tmpfs of its own mounted on a new folder of /tmp (as root, where mounts
# are allowed), /tmp or /dev/shm when they are tmpfs. Where there is none, a
# folder in BUILD on the disk, said on standard error: the tests pass there
# too, only slower. The folder is open to every user, as /tmp is (tests run
# programs as another user from their folders), and its name is short: the
# tests' channel sockets live below it, and a socket's path has room for 107
# bytes.
#   .ci/test_tmpdir.sh --release FOLDER
# removes such a folder, and unmounts the tmpfs of its own.
#
# The tmpfs of its own keeps a file of 2 MB or more in huge pages
# (huge=within_size): the tests' databases are mapped and read whole, copied
# and written again many times, and each small page costs a fault. Measured
# here under the sanitizers, beside /dev/shm: the sort's power-cut sweep took
# a fifth less processor time, the database cut from outside a third less.
set -uo pipefail
if [[ "${1:-}" == --release ]]; then
  folder="$2"
  if mountpoint -q "$folder"; then
    umount "$folder" 2>/dev/null && rmdir "$folder"
  else
    rm -rf "$folder"
  fi
  exit 0
fi
# An absolute path: the tests run in folders of their own.
mkdir -p "$1" && build="$(cd "$1" && pwd)" || exit 1
on_tmpfs() { [[ -d "$1" && -w "$1" && "$(stat -f -c %T "$1" 2>/dev/null)" == tmpfs ]]; }
made() { chmod 1777 "$1" && echo "$1"; }
in_place() { folder=$(mktemp -d "$1/mindtests.XXXXXX") && made "$folder"; }
if [[ -n "${TMPDIR:-}" ]] && on_tmpfs "$TMPDIR"; then in_place "$TMPDIR" && exit 0; fi
if folder=$(mktemp -d /tmp/mindtests.XXXXXX 2>/dev/null); then
  if mount -t tmpfs -o mode=1777,huge=within_size tmpfs "$folder" 2>/dev/null ||
    mount -t tmpfs -o mode=1777 tmpfs "$folder" 2>/dev/null; then
    echo "$folder" && exit 0
  fi
  rmdir "$folder"
fi
for place in /tmp /dev/shm; do
  if on_tmpfs "$place"; then in_place "$place" && exit 0; fi
done
echo "test_tmpdir: no memory file system here: the tests' folders are on the disk ($build/tmp)" >&2
mkdir -p "$build/tmp" && in_place "$build/tmp"
