#!/usr/bin/env bash
# Makes the data card's CD image: an ISO 9660 image of exactly SIZE bytes,
# the same on every build (fixed dates; a zero-filled file sized to fit).
# usage: make_cd_image.sh XORRISO OUT SIZE
set -euo pipefail
xorriso=$1
out=$2
size=$3

export SOURCE_DATE_EPOCH=1331807400  # 2012-03-15 10:30:00 UTC, the package's build date
export TZ=UTC
work=$(mktemp -d "${out}.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/tree"
printf 'Synthetic CD image of the data card, made for the wizard'"'"'s firmware package.\r\n' >"$work/tree/README.TXT"

build() {
  touch -d @"$SOURCE_DATE_EPOCH" "$work/tree" "$work/tree"/*
  if ! "$xorriso" -as mkisofs -quiet -V NETVARO -no-pad -o "$1" "$work/tree" 2>"$work/log"; then
    cat "$work/log" >&2
    exit 1
  fi
}

# The filler takes whole sectors, so the image without it tells its size.
build "$work/base.iso"
filler=$(( size - $(stat -c %s "$work/base.iso") ))
if (( filler < 0 || filler % 2048 != 0 )); then
  echo "make_cd_image: cannot make $size bytes (base image $(stat -c %s "$work/base.iso"))" >&2
  exit 1
fi
truncate -s "$filler" "$work/tree/DATA.BIN"
build "$work/image.iso"
if [ "$(stat -c %s "$work/image.iso")" -ne "$size" ]; then
  echo "make_cd_image: image has $(stat -c %s "$work/image.iso") bytes, not $size" >&2
  exit 1
fi
mv "$work/image.iso" "$out"
