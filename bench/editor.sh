#!/usr/bin/env bash
# The editor window on a 20 MB real Japanese text (Shift-JIS, CR LF), made at
# run time from Debian's SKK dictionaries: opening it, and text operations
# (blank lines, upper case, line heads, lower case on a selection) from the button press
# to the shown result, beside the engine alone, and how long the window waited.
#
#   bench/editor.sh [BUILD_DIR]      (default: build, made by scripts/run)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
bench_setup "${1:-}"
program=$build/bench/editor/editor_bench
[ -x "$program" ] || { echo "missing $program: build the project first" >&2; exit 2; }
make_euc_corpus
head -c $((20 * 1024 * 1024)) "$work/corpus.euc" | iconv -c -f EUC-JP -t CP932 2>/dev/null |
    LC_ALL=C awk '{ printf "%s\r\n", $0; if (NR % 5 == 0) printf "  \r\n" }' > "$work/text.sjis" || true
QT_QPA_PLATFORM=offscreen "$program" "$work/text.sjis"
