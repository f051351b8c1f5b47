#!/usr/bin/env bash
# Replace all (`vantrel2-cli edit replace`) on a real Shift-JIS text of at
# least 100 MB, beside sed 's/X/Y/g' on the same file in the same run (C
# locale), with our peak memory as a multiple of the input. The goal is to be
# at least as fast as sed (ratio 1.0 or below).
#
#   bench/replace.sh [BUILD_DIR]      (default: build, made by scripts/run)
#
# The text is Debian's SKK dictionaries in Shift-JIS with CR LF line ends.
# sed does not know Shift-JIS: a pattern can match across two characters (or
# an ASCII pattern inside one), which ours never does, so after the timings
# each pair of outputs is compared byte for byte.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
bench_setup "${1:-}"
make_euc_corpus
iconv -f EUC-JP -t CP932 "$work/corpus.euc" | LC_ALL=C sed 's/$/\r/' > "$work/text.sjis"
rm -f "$work/corpus.euc" "$work/one.euc"
size=$(stat -c %s "$work/text.sjis")
in=$work/text.sjis
out=$work/out
printf 'text: %d bytes of Shift-JIS, CR LF (%s)\n\n' "$size" "$corpus_names"
export LC_ALL=C

sj() { printf '%s' "$1" | iconv -f UTF-8 -t CP932; }
ours() { measure "$cli" edit replace "$@" "$in" -o "$out"; }
theirs() { measure sh -c "sed -f '$1' '$in' > '$out'"; }
# A sed script in Shift-JIS from UTF-8 lines.
script() { local f=$work/$1.sed; shift; printf '%s\n' "$@" | iconv -f UTF-8 -t CP932 > "$f"; echo "$f"; }

declare -a checks=()
check() { checks+=("$1|$2|$3"); }

# One frequent ASCII byte (the SKK field separator): about one match every
# 20 bytes.
s=$(script slash 's|/|;|g')
o=$(ours --find / --replace ';')
row "/ -> ; (frequent)" "$o" "sed 's|/|;|g'" "$(theirs "$s")"
check "/ -> ;" "$s" "--find / --replace ;"

# A Japanese word, replaced by a longer one.
s=$(script kanji 's/東京/とうきょう/g')
o=$(ours --find 東京 --replace とうきょう)
row "東京 -> とうきょう" "$o" "sed 's/東京/とうきょう/g'" "$(theirs "$s")"
check "東京 -> とうきょう" "$s" "--find 東京 --replace とうきょう"

# A rare word: mostly scanning.
s=$(script rare 's/zzq/ZZQ/g')
o=$(ours --find zzq --replace ZZQ)
row "zzq -> ZZQ (rare)" "$o" "sed 's/zzq/ZZQ/g'" "$(theirs "$s")"

# Deleting every kana "の".
s=$(script delete 's/の//g')
o=$(ours --find の)
row "の -> (deleted)" "$o" "sed 's/の//g'" "$(theirs "$s")"
check "の deleted" "$s" "--find の"

# Case and width folding: a, A, ａ and Ａ are one letter; sed needs all four.
s=$(script fold 's/a\|A\|ａ\|Ａ/@/g')
o=$(ours --find a --replace @ --ignore-case --ignore-width)
row "a -> @ -i -w (4 forms)" "$o" "sed 's/a\\|A\\|ａ\\|Ａ/@/g'" "$(theirs "$s")"

# Line anchors: a line that starts with "あ".
s=$(script head 's/^あ/ア/')
o=$(ours --find あ --replace ア --anchor head)
row "^あ -> ア (line head)" "$o" "sed 's/^あ/ア/'" "$(theirs "$s")"
check "^あ -> ア" "$s" "--find あ --replace ア --anchor head"

# A word list of ten pairs beside ten sed commands.
words=(東京 大阪 京都 北海道 山 川 田 市 町 村)
{ printf 'find-data-for-replace\r\n'
  for w in "${words[@]}"; do printf '%s\t[%s]\t0\t0\t3\t0\t0\r\n' "$w" "$w"; done; } |
    iconv -f UTF-8 -t CP932 > "$work/ReplaceWord.txt"
lines=()
for w in "${words[@]}"; do lines+=("s/$w/[$w]/g"); done
s=$(script list "${lines[@]}")
o=$(ours --word-list "$work/ReplaceWord.txt")
row "word list, 10 pairs" "$o" "sed, 10 s commands" "$(theirs "$s")"

echo
echo "outputs compared with sed's (sed also matches across or inside characters):"
for c in "${checks[@]}"; do
    IFS='|' read -r label sfile args <<< "$c"
    # shellcheck disable=SC2086
    "$cli" edit replace $args "$in" -o "$work/ours" 2>/dev/null
    sed -f "$sfile" "$in" > "$work/theirs"
    if cmp -s "$work/ours" "$work/theirs"; then
        printf '  %-22s identical\n' "$label"
    else
        printf '  %-22s differ from byte %s on\n' "$label" \
            "$(cmp "$work/ours" "$work/theirs" | awk '{print $5}' | tr -d ,)"
    fi
done
