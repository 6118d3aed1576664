#!/usr/bin/env bash
# What an independent reader makes of kdxbackup.chm, run on the Linux side: extract_chmLib
# (libchm-bin) takes out every page, the style sheet, the contents and the index, each the
# Windows-1250 form of its UTF-8 source to the byte but for the code page it declares (the
# source says charset=utf-8, its copy in the file charset=windows-1250); the contents name
# every page, no link of a page, the contents or the index leads out of the file, and the
# file says it is Croatian (so HTML Help reads it in Windows-1250), with its title, start
# page and search index. Usage: chm_contents_test.sh <kdxbackup.chm> <help source folder>
set -euo pipefail
chm=$1
src=$2
work=$(mktemp -d /tmp/help-chm.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -s "$chm" ] || fail "$chm is missing"

extract_chmLib "$chm" "$work/out" >/dev/null || fail "extract_chmLib cannot read $chm"
out=$work/out

pages=()
for source in "$src"/*.html "$src"/*.css "$src"/kdxbackup.hhc "$src"/kdxbackup.hhk; do
  name=$(basename "$source")
  [ -f "$out/$name" ] || fail "$name is not in the help file"
  case $name in
    *.css) iconv -f UTF-8 -t CP1250 "$source" >"$work/expected" ;;
    *)
      # What the page says it is must be what it is: UTF-8 here, Windows-1250 in the file.
      [ "$(grep -ci 'charset=' "$source")" = 1 ] && grep -qi 'charset=utf-8' "$source" ||
        fail "$name does not declare charset=utf-8 once"
      [ "$(grep -ci 'charset=' "$out/$name")" = 1 ] && grep -q 'charset=windows-1250' "$out/$name" ||
        fail "$name in the help file does not declare charset=windows-1250 once"
      sed 's/charset=utf-8/charset=windows-1250/I' "$source" | iconv -f UTF-8 -t CP1250 >"$work/expected" ;;
  esac
  cmp -s "$work/expected" "$out/$name" || fail "$name differs from its source in Windows-1250"
  case $name in *.html) pages+=("$name") ;; esac
done
[ ${#pages[@]} -ge 20 ] || fail "only ${#pages[@]} pages"

# Every page stands in the contents.
for page in "${pages[@]}"; do
  grep -q "<param name=\"Local\" value=\"$page\">" "$out/kdxbackup.hhc" || fail "$page is not in the contents"
done
# Every link of the pages, the contents and the index leads to a file inside.
links=$( (grep -oh 'href="[^"#]*' "$out"/*.html | sed 's/^href="//'
          grep -oh '<param name="Local" value="[^"]*' "$out"/kdxbackup.hh[ck] | sed 's/.*value="//') | sort -u)
for link in $links; do
  [ -f "$out/$link" ] || fail "a link leads to $link, which is not in the help file"
done

# Croatian names in the contents and the index, in Windows-1250.
for text in "Noćni backup korak po korak" "Što se ne sprema" "Označeni diskovi"; do
  grep -q "$(printf '%s' "$text" | iconv -f UTF-8 -t CP1250)" "$out/kdxbackup.hhc" || fail "contents lack \"$text\""
done
grep -q "$(printf 'Pakiranje sa šifrom' | iconv -f UTF-8 -t CP1250)" "$out/kdxbackup.hhk" || fail "index lacks the password entry"

# #SYSTEM: records of code, length and data (little-endian words after a version dword);
# code 2 the start page, 3 the title, 4 begins with the language id.
/usr/bin/python3 - "$out/#SYSTEM" <<'PY' || fail "#SYSTEM does not describe the help file"
import struct, sys
data = open(sys.argv[1], "rb").read()
records, pos = {}, 4
while pos + 4 <= len(data):
    code, length = struct.unpack_from("<HH", data, pos)
    records[code] = data[pos + 4:pos + 4 + length]
    pos += 4 + length
def text(code):
    return records.get(code, b"").rstrip(b"\0").decode("cp1250")
assert text(2) == "uvod.html", text(2)
assert text(3) == "KDX Backup podataka - upute", text(3)
assert struct.unpack_from("<I", records[4])[0] == 0x041A, records[4][:4]
PY
enum_chmLib "$chm" | grep -q '/\$FIftiMain' || fail "no full-text search index"
echo "help file: ${#pages[@]} pages, $(echo "$links" | wc -w) link targets, all inside"
