#!/usr/bin/env bash
# Runs one test command with its output in a file of its own, and prints that file once the
# test's own process has ended. Wine helpers a test starts (the prefix's desktop, a console
# host, a child's child) inherit the test's output and may outlive it; ctest waits for its
# pipe to close, so it must never be theirs to hold. The exit code is the test's.
out=$(mktemp "${TMPDIR:-/tmp}/backup-test-out.XXXXXX") || exit 1
"$@" </dev/null >"$out" 2>&1 &
pid=$!
# A time-out of ctest ends this launcher: end the test with it.
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; cat "$out"; rm -f "$out"; exit 124' TERM INT
wait "$pid"
rc=$?
cat "$out"
rm -f "$out"
exit "$rc"
