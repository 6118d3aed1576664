#!/usr/bin/env bash
# A run report opened in headless Chromium: every tree block starts collapsed, a click on
# its caption shows its items without leaving the page, a second click hides them again.
# A harness page loads the report in a frame, clicks, and writes what it saw into its DOM.
set -euo pipefail
dir=$1
browser=$(command -v chromium || true)
[ -n "$browser" ] || { echo "chromium is not installed (scripts/setup)"; exit 77; }
work=$(mktemp -d /tmp/report-browser.XXXXXX)
trap 'rm -rf "$work"' EXIT
cp "$dir/Backup_141224.html" "$work/report.html"
cat >"$work/harness.html" <<'HTML'
<html><body>
<iframe id="report" src="report.html" onload="check()"></iframe>
<pre id="seen">not loaded</pre>
<script>
function check() {
  var frame = document.getElementById('report');
  var doc = frame.contentDocument;
  var start = doc.location.href;
  var lines = [];
  var blocks = doc.querySelectorAll('div.root');
  lines.push('blocks ' + blocks.length);
  for (var i = 0; i < blocks.length; i++) {
    var caption = blocks[i].querySelector('a');
    var items = [];
    for (var c = blocks[i].firstElementChild; c; c = c.nextElementSibling)
      if (c.tagName.toLowerCase() === 'div') items.push(c);
    var shown = function () {
      return items.map(function (d) { return frame.contentWindow.getComputedStyle(d).display; })
                  .join(',');
    };
    var before = shown();
    caption.click();
    var opened = shown();
    caption.click();
    var closed = shown();
    lines.push('block ' + i + ' items ' + items.length + ' [' + before + '] [' + opened + '] [' +
               closed + ']');
  }
  lines.push('stayed ' + (doc.location.href === start));
  document.getElementById('seen').textContent = lines.join('\n');
}
</script>
</body></html>
HTML
dom=$("$browser" --headless --no-sandbox --disable-gpu --disable-background-networking \
      --no-first-run --user-data-dir="$work/profile" --allow-file-access-from-files \
      --dump-dom "file://$work/harness.html" 2>/dev/null)
seen=$(printf '%s\n' "$dom" | sed -n '/<pre id="seen">/,/<\/pre>/p')
echo "$seen"
fail() { echo "FAIL: $*"; exit 1; }
grep -q "blocks 4" <<<"$seen" || fail "four tree blocks"
# Sources (1 item), not in the backup (1), in the backup (3 legend lines + 3 files), excluded
# (3 rule lines + 1 file).
grep -q "block 0 items 1 \[none\] \[block\] \[none\]" <<<"$seen" || fail "source block"
grep -q "block 1 items 1 \[none\] \[block\] \[none\]" <<<"$seen" || fail "missing block"
grep -q "block 2 items 6 \[none,none,none,none,none,none\] \[block,block,block,block,block,block\] \[none,none,none,none,none,none\]" <<<"$seen" || fail "packed block"
grep -q "block 3 items 4 \[none,none,none,none\] \[block,block,block,block\] \[none,none,none,none\]" <<<"$seen" || fail "excluded block"
grep -q "stayed true" <<<"$seen" || fail "a caption click left the page"
echo "the captions toggle their items"
