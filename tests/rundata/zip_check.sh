#!/usr/bin/env bash
# The report zips written by run_zip_writer, read by Info-ZIP's unzip: the archive tests
# clean, holds one entry under its bare name (UTF-8), and gives back the very bytes.
set -euo pipefail
dir=$1
fail() { echo "FAIL: $*"; exit 1; }
unzip -t "$dir/Log_141224.zip" | grep -q "No errors detected" || fail "unzip -t"
listing=$(unzip -Z1 "$dir/Log_141224.zip")
[ "$listing" = "Izvješće_141224.html" ] || fail "name: $listing"
cmp <(unzip -p "$dir/Log_141224.zip") "$dir/Izvješće_141224.html" 2>/dev/null ||
  cmp <(unzip -p "$dir/Log_141224.zip") "$dir"/Izvje*_141224.html || fail "content"
unzip -l "$dir/Log_141224.zip" | grep -q "1 file" || fail "unzip -l"
unzip -t "$dir/Log_empty.zip" | grep -q "No errors detected" || fail "empty unzip -t"
[ "$(unzip -p "$dir/Log_empty.zip" | wc -c)" -eq 0 ] || fail "empty content"
echo "zips read back"
