#!/usr/bin/env bash
# HTML to text (`vantrel2-cli edit html`) on 50 MB of real HTML, beside
# w3m -dump and html2text on the same file in the same run.
#
#   bench/html.sh [BUILD_DIR]      (default: build, made by scripts/run)
#
# The HTML is every page installed under /usr/share/doc (documentation of
# many projects and authors, English and Japanese), each converted to
# Shift-JIS (characters CP932 lacks are dropped) and the whole repeated to
# 50 MB. The other tools do more (layout, tables, wrapping), so the ratio
# says what a plain tag stripper costs beside a renderer, not who is right.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
bench_setup "${1:-}"
for t in w3m html2text iconv; do command -v "$t" >/dev/null || { echo "missing $t: scripts/install-deps" >&2; exit 2; }; done

mapfile -t pages < <(find /usr/share/doc -type f \( -name '*.html' -o -name '*.htm' \) | LC_ALL=C sort)
[ "${#pages[@]}" -gt 0 ] || { echo "no HTML pages under /usr/share/doc" >&2; exit 2; }
: > "$work/one.html"
for p in "${pages[@]}"; do
    if iconv -f UTF-8 -t UTF-8 "$p" > /dev/null 2>&1; then
        iconv -c -f UTF-8 -t CP932 "$p" >> "$work/one.html" 2>/dev/null || true
    else
        iconv -c -f ISO-8859-1 -t CP932 "$p" >> "$work/one.html" 2>/dev/null || true
    fi
done
target=$((50 * 1024 * 1024))
in=$work/in.html
: > "$work/all.html"
while [ "$(stat -c %s "$work/all.html")" -lt "$target" ]; do cat "$work/one.html" >> "$work/all.html"; done
head -c "$target" "$work/all.html" > "$in"
rm -f "$work/one.html" "$work/all.html"
size=$(stat -c %s "$in")
out=$work/out
printf 'html: %d bytes of Shift-JIS from %d pages under /usr/share/doc, repeated\n\n' "$size" "${#pages[@]}"
export LC_ALL=C

# Our default options: Shift-JIS, HTML, text and attribute values kept.
o=$(measure "$cli" edit html "$in" -o "$out")
row "html (default options)" "$o" "w3m -dump" \
    "$(measure sh -c "w3m -dump -T text/html -I SHIFT_JIS -O SHIFT_JIS -cols 4096 '$in' > '$out.w3m'")"
row "html (default options)" "$o" "html2text -nobs" "$(measure sh -c "html2text -nobs '$in' > '$out.h2t'")"
# Text only, as the other tools give it.
o=$(measure "$cli" edit html --options 1100010000000 "$in" -o "$out")
row "html (text only)" "$o" "html2text -nobs" "$(measure sh -c "html2text -nobs '$in' > '$out.h2t'")"

"$cli" edit html "$in" -o "$out" 2>/dev/null
echo
printf 'lines in: %d, out: %d (every input line gives at least one)\n' \
    "$(tr -cd '\n' < "$in" | wc -c)" "$(tr -cd '\n' < "$out" | wc -c)"
