#!/usr/bin/env bash
# Reads back, with xorriso, the image and the simulated medium that media_ocx_tests wrote:
# each must hold the run's archive and zipped report byte for byte.
set -euo pipefail
dir=$1
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
for img in "$dir/image.iso" "$dir/writer/medium.iso"; do
  [ -s "$img" ] || { echo "FAIL: no image $img" >&2; exit 1; }
  out=$work/$(basename "$img" .iso)
  xorriso -osirrox on -indev "$img" -extract / "$out" 2>"$work/log" ||
    { cat "$work/log"; echo "FAIL: xorriso could not extract $img" >&2; exit 1; }
  for f in Backup_151226.rar Log_151226.zip; do
    cmp "$dir/$f" "$out/$f" || { echo "FAIL: $f in $img" >&2; exit 1; }
  done
  [ "$(ls "$out" | wc -l)" = 2 ] || { echo "FAIL: $img holds more than the two files" >&2; exit 1; }
done
echo "both images hold the archive and the zipped report"
