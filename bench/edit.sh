#!/usr/bin/env bash
# The text operations of `vantrel2-cli edit` on a real Shift-JIS text of at
# least 100 MB, each beside the nearest standard tool on the same file in the
# same run (C locale), with our peak memory as a multiple of the input.
#
#   bench/edit.sh [BUILD_DIR]      (default: build, made by scripts/run)
#
# The text is Debian's SKK dictionaries in Shift-JIS with CR LF line ends,
# with a blank line after every fifth line and every seventh line repeated,
# so that the blank-line and repeated-line operations have work to do.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
bench_setup "${1:-}"
make_euc_corpus
iconv -f EUC-JP -t CP932 "$work/corpus.euc" |
    LC_ALL=C awk '{ printf "%s\r\n", $0; if (NR % 5 == 0) printf "  \r\n"; if (NR % 7 == 0) printf "%s\r\n", $0 }' \
    > "$work/text.sjis"
rm -f "$work/corpus.euc" "$work/one.euc"
size=$(stat -c %s "$work/text.sjis")
in=$work/text.sjis
out=$work/out
printf 'text: %d bytes of Shift-JIS, CR LF (%s)\n\n' "$size" "$corpus_names"
export LC_ALL=C

# Every tool writes a new file each run.
before_each='rm -f "$out"'
ours() { measure "$cli" edit "$@" "$in" -o "$out"; }
theirs() { measure sh -c "$1 > '$out'"; }

o=$(ours kugyo)
row "kugyo (blank lines)" "$o" "sed '/^[[:space:]]*\$/d'" "$(theirs "sed '/^[[:space:]]*\$/d' '$in'")"
row "kugyo (blank lines)" "$o" "grep -v '^[[:space:]]*\$'" "$(theirs "grep -v '^[[:space:]]*\$' '$in'")"
o=$(ours kugyo2)
row "kugyo2 (squeeze)" "$o" "cat -s" "$(theirs "cat -s '$in'")"
o=$(ours sameline)
row "sameline" "$o" "uniq" "$(theirs "uniq '$in'")"
row "sameline" "$o" "awk 'a!=\$0{print} {a=\$0}'" "$(theirs "awk 'a!=\$0{print} {a=\$0}' '$in'")"
o=$(ours sameline --ignore-case --ignore-width)
row "sameline -i -w" "$o" "uniq -i" "$(theirs "uniq -i '$in'")"
o=$(ours trim)
row "trim" "$o" "sed 's/^[[:space:]]*//;s/[[:space:]]*\$//'" "$(theirs "sed 's/^[[:space:]]*//;s/[[:space:]]*\$//' '$in'")"
o=$(ours upper)
row "upper" "$o" "tr a-z A-Z" "$(theirs "tr a-z A-Z < '$in'")"
o=$(ours lower)
row "lower" "$o" "tr A-Z a-z" "$(theirs "tr A-Z a-z < '$in'")"
o=$(ours hanzen)
row "hanzen (half to full)" "$o" "tr a-z A-Z" "$(theirs "tr a-z A-Z < '$in'")"
o=$(ours zenhan)
row "zenhan (full to half)" "$o" "tr a-z A-Z" "$(theirs "tr a-z A-Z < '$in'")"
o=$(ours remove-english)
row "remove-english" "$o" "grep -P '[\\x81-\\x9f\\xe0-\\xfc]'" "$(theirs "grep -aP '[\\x81-\\x9f\\xe0-\\xfc]' '$in'")"
o=$(ours insert-head --text '> ')
row "insert-head" "$o" "sed 's/^/> /'" "$(theirs "sed 's/^/> /' '$in'")"
o=$(ours columns --copies 2)
row "columns 2" "$o" "paste" "$(theirs "paste '$in' '$in'")"

# tr does not know Shift-JIS: it changes letters that are second bytes of
# kanji. Our upper-casing keeps them.
"$cli" edit upper "$in" -o "$work/ours.up" 2>/dev/null
tr a-z A-Z < "$in" > "$work/tr.up"
echo
echo "bytes where tr a-z A-Z differs from ours (kanji it corrupted): $(cmp -l "$work/ours.up" "$work/tr.up" | wc -l)"
