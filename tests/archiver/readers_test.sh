#!/usr/bin/env bash
# What real readers make of winrar.exe's archives, run on the Linux side: bsdtar lists and
# extracts them with the right names, bytes, times and read-only mode; unar and lsar take
# the encrypted one with its password and refuse a wrong one; rar.exe's bare listing is the
# names in code page 852. Usage: readers_test.sh <bin folder with winrar.exe and rar.exe>
# Set ARCHIVER_BIG_FILE_TEST=1 to add a file over 4 GiB (sparse, but the archive is not).
set -euo pipefail
bin=$1
# Wine converts its arguments from the locale's charset: names and passwords are UTF-8.
export LC_ALL=C.UTF-8
work=$(mktemp -d /tmp/archiver-readers.XXXXXX)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The source tree: path below src | content | modification time (UTC).
fixture=(
  "Podaci/čćžšđ ČĆŽŠĐ/račun.txt|text:Račun za čaj, ćevapi i žganci.|2023-07-01 12:34:56.1234567"
  "Podaci/prazna.dbf|empty|2020-02-29 23:59:59"
  "Podaci/velika.bin|random:3145733|2019-01-01 00:00:00.5"
  "Podaci/blok.bin|random:32|2018-06-30 08:00:00"
  "Podaci/s razmacima & znakovima.txt|text:blanks and an ampersand|2022-12-31 23:59:59.9999999"
  "Podaci/samo za čitanje.txt|readonly:read-only file|2021-05-05 05:05:05"
)
src=$work/src
rels=()
for row in "${fixture[@]}"; do
  IFS='|' read -r rel content mtime <<<"$row"
  rels+=("$rel")
  mkdir -p "$(dirname "$src/$rel")"
  case $content in
    text:*) printf '%s' "${content#text:}" >"$src/$rel" ;;
    readonly:*) printf '%s' "${content#readonly:}" >"$src/$rel" ;;
    empty) : >"$src/$rel" ;;
    random:*) head -c "${content#random:}" /dev/urandom >"$src/$rel" ;;
  esac
  touch -d "$mtime UTC" "$src/$rel"
  case $content in readonly:*) chmod 444 "$src/$rel" ;; esac
done
# unar 1.10 reads RAR 5 sizes modulo 4 GiB, so the encrypted archive leaves the big file out.
small=("${rels[@]}")
if [ "${ARCHIVER_BIG_FILE_TEST:-0}" = 1 ]; then
  rels+=("Podaci/preko 4 GiB.bin")
  truncate -s 4600M "$src/Podaci/preko 4 GiB.bin"
fi

# A program folder of its own, so no standin.ini of another test applies.
prog=$work/prog
mkdir -p "$prog"
cp "$bin/winrar.exe" "$bin/rar.exe" "$prog/"

wwork=$(winepath -w "$work")
wsrc=$(winepath -w "$src")
# The list file as the run writes it: quoted Windows paths, CR LF, Windows-1250.
listfile() { for rel in "$@"; do printf '"%s\\%s"\r\n' "$wsrc" "${rel//\//\\}"; done |
  iconv -f UTF-8 -t CP1250 >"$work/listfile.ooo"; }
# The names inside the archive: drive letter, '_', the path from the root, '/' between.
stored() { local w="${wsrc:0:1}_${wsrc:2}\\${1//\//\\}"; printf '%s' "${w//\\//}"; }

pack() {  # pack <archive> [password switch]
  wine "$prog/winrar.exe" a ${2:+"$2"} -dh -inul -ibck -ep3 "-ilog$wwork\\outlog.ooo" \
    "$wwork\\$1" "@$wwork\\listfile.ooo" || fail "winrar.exe $1 ended with $?"
}

# Plain archive: bsdtar lists and extracts it.
listfile "${rels[@]}"
pack plain.rar
for rel in "${rels[@]}"; do stored "$rel"; echo; done | sort >"$work/want.txt"
bsdtar -tf "$work/plain.rar" | sort >"$work/got.txt"
cmp -s "$work/want.txt" "$work/got.txt" || { diff "$work/want.txt" "$work/got.txt"; fail "bsdtar's names"; }
mkdir "$work/out"
bsdtar -xf "$work/plain.rar" -C "$work/out" || fail "bsdtar -x"
for rel in "${rels[@]}"; do
  got="$work/out/$(stored "$rel")"
  cmp "$src/$rel" "$got" || fail "content of $rel"
  # This bsdtar keeps whole seconds of the archive's times.
  [ "$(date -r "$src/$rel" +%s)" = "$(date -r "$got" +%s)" ] ||
    fail "mtime of $rel: $(date -r "$src/$rel" +%s) packed, $(date -r "$got" +%s) extracted"
done
[ "$(stat -c %a "$work/out/$(stored "Podaci/samo za čitanje.txt")")" = 444 ] ||
  fail "the read-only attribute did not reach bsdtar"

# The bare listing: the same names with '\', CR LF, code page 852.
want852() { for rel in "$@"; do n=$(stored "$rel"); printf '%s\r\n' "${n//\//\\}"; done |
  iconv -f UTF-8 -t CP852 >"$work/want852.txt"; }
want852 "${rels[@]}"
wine "$prog/rar.exe" vb "$wwork\\plain.rar" >"$work/outlist.ooo" || fail "rar.exe vb ended with $?"
cmp "$work/want852.txt" "$work/outlist.ooo" || fail "the bare listing"

# Encrypted archive: headers stay readable, the data needs the password.
rels=("${small[@]}")
listfile "${rels[@]}"
want852 "${rels[@]}"
password='Tajna šifra & "navodnici"'
pack secret.rar "-p$password"
bsdtar -tf "$work/secret.rar" | sort | cmp -s <(for rel in "${rels[@]}"; do stored "$rel"; echo; done | sort) - ||
  fail "bsdtar's names of the encrypted archive"
lsar -t -p "$password" "$work/secret.rar" >/dev/null || fail "lsar -t with the password"
mkdir "$work/plainout"
unar -q -p "$password" -o "$work/plainout" "$work/secret.rar" || fail "unar with the password"
for rel in "${rels[@]}"; do
  got="$work/plainout/$(stored "$rel")"
  cmp "$src/$rel" "$got" || fail "decrypted content of $rel"
  # unar keeps fractions of a second (to about a microsecond): the archive holds them.
  awk -v a="$(date -r "$src/$rel" +%s.%N)" -v b="$(date -r "$got" +%s.%N)" \
    'BEGIN { d = a - b; exit !(d < 0.001 && d > -0.001) }' || fail "sub-second mtime of $rel"
done
if lsar -t -p 'Tajna sifra' "$work/secret.rar" >/dev/null 2>&1; then fail "lsar -t passed a wrong password"; fi
mkdir "$work/wrongout"
if unar -q -p 'wrong' -o "$work/wrongout" "$work/secret.rar" >/dev/null 2>&1; then
  fail "unar extracted with a wrong password"
fi
wine "$prog/rar.exe" vb "$wwork\\secret.rar" | cmp "$work/want852.txt" - || fail "the bare listing of the encrypted archive"
[ ! -s "$work/outlog.ooo" ] || fail "the -ilog file is not empty: $(cat "$work/outlog.ooo")"
echo "archiver readers: plain and encrypted archives read back"
