#!/usr/bin/env bash
# Character-code conversion and detection on a real Japanese text of at least
# 100 MB, side by side with iconv and nkf on the same files in the same run.
#
#   bench/codes.sh [BUILD_DIR]      (default: build, made by scripts/run)
#
# The corpus is built at run time from Debian's SKK dictionaries (EUC-JP):
# characters that CP932 cannot hold are dropped, then the text is repeated
# to 100 MB. Prints seconds (best of 3), peak memory, and our time as a
# ratio of each standard tool's.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
bench_setup "${1:-}"
for t in iconv nkf; do command -v "$t" >/dev/null || { echo "missing $t: scripts/install-deps" >&2; exit 2; }; done
make_euc_corpus
iconv -f EUC-JP -t CP932 "$work/corpus.euc" > "$work/ref.sjis"
size=$(stat -c %s "$work/corpus.euc")
printf 'corpus: %d bytes of EUC-JP (%s)\n\n' "$size" "$corpus_names"

# Correctness against the reference, and the round trips.
"$cli" convert --from euc --to sjis --eol lf "$work/corpus.euc" "$work/ours.sjis"
cmp -s "$work/ours.sjis" "$work/ref.sjis" && echo "EUC -> SJIS equals iconv -f EUC-JP -t CP932: yes" || echo "EUC -> SJIS equals iconv -f EUC-JP -t CP932: NO"
"$cli" convert --from sjis --to jis --eol lf "$work/ours.sjis" "$work/ours.jis"
"$cli" convert --from jis --to sjis --eol lf "$work/ours.jis" "$work/back1.sjis"
"$cli" convert --from sjis --to euc --eol lf "$work/ours.sjis" "$work/ours.euc"
"$cli" convert --from euc --to sjis --eol lf "$work/ours.euc" "$work/back2.sjis"
cmp -s "$work/back1.sjis" "$work/ours.sjis" && echo "SJIS -> JIS -> SJIS round trip: yes" || echo "SJIS -> JIS -> SJIS round trip: NO"
cmp -s "$work/back2.sjis" "$work/ours.sjis" && echo "SJIS -> EUC -> SJIS round trip: yes" || echo "SJIS -> EUC -> SJIS round trip: NO"
echo

# Every tool writes a new file each run (ours would otherwise write beside
# an existing target and rename over it).
before_each='rm -f "$work"/[oin][0-9]'
ours=$(measure "$cli" convert --from euc --to sjis --eol lf "$work/corpus.euc" "$work/o1")
row "EUC -> SJIS" "$ours" "iconv" "$(measure sh -c "iconv -f EUC-JP -t CP932 '$work/corpus.euc' > '$work/i1'")"
row "EUC -> SJIS" "$ours" "nkf -E -s" "$(measure sh -c "nkf -E -s '$work/corpus.euc' > '$work/n1'")"
ours=$(measure "$cli" convert --from sjis --to jis --eol lf "$work/ours.sjis" "$work/o2")
row "SJIS -> JIS" "$ours" "iconv" "$(measure sh -c "iconv -c -f CP932 -t ISO-2022-JP '$work/ours.sjis' > '$work/i2' || true")"
row "SJIS -> JIS" "$ours" "nkf -S -j" "$(measure sh -c "nkf -S -j '$work/ours.sjis' > '$work/n2'")"
ours=$(measure "$cli" convert --from jis --to sjis --eol lf "$work/ours.jis" "$work/o5")
row "JIS -> SJIS" "$ours" "iconv" "$(measure sh -c "iconv -c -f ISO-2022-JP -t CP932 '$work/ours.jis' > '$work/i5' || true")"
row "JIS -> SJIS" "$ours" "nkf -J -s" "$(measure sh -c "nkf -J -s '$work/ours.jis' > '$work/n5'")"
ours=$(measure "$cli" convert --from sjis --to euc --eol lf "$work/ours.sjis" "$work/o3")
row "SJIS -> EUC" "$ours" "iconv" "$(measure sh -c "iconv -c -f CP932 -t EUC-JP '$work/ours.sjis' > '$work/i3' || true")"
row "SJIS -> EUC" "$ours" "nkf -S -e" "$(measure sh -c "nkf -S -e '$work/ours.sjis' > '$work/n3'")"
ours=$(measure "$cli" convert --to sjis --eol lf "$work/corpus.euc" "$work/o4")
row "EUC -> SJIS (detect too)" "$ours" "nkf -s" "$(measure sh -c "nkf -s '$work/corpus.euc' > '$work/n4'")"
for f in corpus.euc ours.sjis ours.jis; do
    ours=$(measure "$cli" detect "$work/$f")
    row "detect $f" "$ours" "nkf --guess" "$(measure nkf --guess "$work/$f")"
done
echo
echo "detected: $("$cli" detect "$work/corpus.euc" "$work/ours.sjis" "$work/ours.jis" | cut -f1 | tr '\n' ' ')(2 EUC, 4 Shift-JIS, 8 JIS expected)"
