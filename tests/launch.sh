#!/usr/bin/env bash
# Runs one test command with its output in a file of its own, streamed to ctest while the
# test runs. Wine helpers a test starts (the prefix's desktop, a console host, a child's
# child) inherit the test's output and may outlive it; ctest waits for its pipe to close, so
# it must never be theirs to hold: only the reader holds it, and the reader ends with the
# test's own process. What was printed before a time-out has reached ctest already.
#
#   launch.sh [--gtest NAME] command...
#
# With --gtest the command is a gtest program: it writes its XML result as NAME.xml, and it
# passes only when that file is there and tells no failure, as well as by its exit code. A
# program that crashed or exited before its tests ended writes none (under Wine a crash may
# end with exit code 0). Files go to $BACKUP_TEST_OUT (scripts/test's run folder, which it
# removes), else the temp folder.
name=
if [ "${1:-}" = --gtest ]; then
  name=$2
  shift 2
fi
dir=${BACKUP_TEST_OUT:-${TMPDIR:-/tmp}}
mkdir -p "$dir" && dir=$(cd "$dir" && pwd) || exit 1
out=$(mktemp "$dir/out.XXXXXX") || exit 1
xml=
if [ -n "$name" ]; then
  xml=$dir/${name//\//_}.xml
  rm -f "$xml"
  # Wine's Z: is the Unix root.
  winxml="Z:${xml//\//\\}"
  export GTEST_OUTPUT="xml:$winxml"
fi

"$@" </dev/null >"$out" 2>&1 &
pid=$!
tail -c +1 -s 0.2 -f --pid="$pid" "$out" &
reader=$!
# A launcher ended from outside (Ctrl+C) ends its test first; a time-out of ctest ends the
# whole tree, and the output has been streamed by then.
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; wait "$reader"; rm -f "$out"; exit 124' TERM INT
wait "$pid"
rc=$?
wait "$reader"
rm -f "$out"

if [ -n "$xml" ]; then
  say() { echo "launch.sh: $*"; }
  if [ ! -s "$xml" ]; then
    say "no result file $xml: the program ended (exit code $rc) before its tests did (a crash or an early exit)"
    [ "$rc" -eq 0 ] && rc=1
  elif ! grep -q '</testsuites>' "$xml"; then
    say "the result file $xml is not whole (exit code $rc)"
    [ "$rc" -eq 0 ] && rc=1
  else
    # The totals of the root element: every test that ran is counted there.
    root=$(grep -m1 -o '<testsuites [^>]*>' "$xml")
    failures=$(sed -n 's/.* failures="\([0-9]*\)".*/\1/p' <<<"$root")
    errors=$(sed -n 's/.* errors="\([0-9]*\)".*/\1/p' <<<"$root")
    if [ "${failures:-x}" != 0 ] || [ "${errors:-x}" != 0 ]; then
      say "the result file tells ${failures:-?} failures and ${errors:-?} errors (exit code $rc)"
      [ "$rc" -eq 0 ] && rc=1
    fi
  fi
  rm -f "$xml"
fi
exit "$rc"
