#!/usr/bin/env bash
# Reads the image that burner_tests wrote (image.iso of the tree files/) with Linux's own
# readers: xorriso extracts the Joliet tree, which must equal files/ byte for byte; isoinfo
# finds the Joliet descriptor, lists both trees and extracts files by either name; isovfy
# checks the primary tree's structure.
set -euo pipefail
dir=$1
img=$dir/image.iso
export LC_ALL=C.UTF-8
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -s "$img" ] || fail "no image $img"
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT

xorriso -osirrox on -indev "$img" -extract / "$work/x" 2>"$work/xorriso.log" ||
  { cat "$work/xorriso.log"; fail "xorriso could not extract"; }
if grep -E "SORRY|FAILURE|FATAL|WARNING" "$work/xorriso.log"; then fail "xorriso complained"; fi
diff -r "$dir/files" "$work/x" || fail "the extracted tree differs from the inserted files"

isoinfo -d -i "$img" | grep -q "Joliet with UCS level 3 found" || fail "no Joliet descriptor"
(cd "$dir/files" && find . -mindepth 1 | sed 's/^\.//' | sort) >"$work/expected"
# isoinfo knows no UTF-8; every letter of the test names is in code page 1250.
isoinfo -J -j cp1250 -i "$img" -f | iconv -f cp1250 -t utf-8 | sed 's/;1$//' | sort >"$work/joliet"
diff "$work/expected" "$work/joliet" || fail "Joliet names"
while IFS= read -r name; do
  [ -f "$dir/files$name" ] || continue
  isoinfo -J -j cp1250 -i "$img" -x "$(printf '%s;1' "$name" | iconv -f utf-8 -t cp1250)" |
    cmp -s - "$dir/files$name" || fail "isoinfo -J -x $name"
done <"$work/expected"

# The primary tree: d-characters, Croatian letters without marks, level-2 lengths, and two
# names that meet there told apart (the crowded folder /MNOGO is counted, not listed).
cat >"$work/primary.expected" <<'LIST'
/CESTITKA_ZA_DURDEVDAN.TXT;1
/MAPA
/MAPA/PODMAPA
/MAPA/PODMAPA/DUBLJE
/MAPA/PODMAPA/DUBLJE/README.;1
/MAPA/PODMAPA/SUMA_ZUTIH_CUKA.BIN;1
/MAPA/VELIKI.DAT;1
/MNOGO
/OVO_JE_DUGO_IME_DATOTEKE_K.TXT;1
/PRAZNA.TXT;1
/SUMA.TXT;1
/SUMA_1.TXT;1
LIST
isoinfo -i "$img" -f | sort >"$work/primary"
diff "$work/primary.expected" <(grep -v '^/MNOGO/' "$work/primary") || fail "primary names"
[ "$(grep -cE '^/MNOGO/DATOTEKA_BROJ_1[0-9]{3}_CCZSD_C\.TXT;1$' "$work/primary")" = 150 ] ||
  fail "primary names of /MNOGO"
isoinfo -i "$img" -x '/SUMA.TXT;1' | cmp -s - "$dir/files/Šuma.txt" || fail "SUMA.TXT is Šuma.txt"
isoinfo -i "$img" -x '/SUMA_1.TXT;1' | cmp -s - "$dir/files/Suma.txt" || fail "SUMA_1.TXT is Suma.txt"
isoinfo -i "$img" -x '/MAPA/VELIKI.DAT;1' | cmp -s - "$dir/files/Mapa/veliki.dat" || fail "VELIKI.DAT"

isovfy "$img" >"$work/isovfy.log" 2>&1 || true
grep -q "No errors found" "$work/isovfy.log" || { cat "$work/isovfy.log"; fail "isovfy"; }
echo "image read back: $(wc -l <"$work/expected") names, contents equal"
