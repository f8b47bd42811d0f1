#!/usr/bin/env bash
# Writes every JIS X 0208 character, one a line, in the encodings the
# run-time converts, as the host's iconv (glibc) writes them. The text
# encoding tests compare the run-time's converters with these files; iconv
# serves only as this independent reference and never runs in the run-time.
#
#   make_jis_x0208_oracle.sh OUTPUT_DIR
set -euo pipefail
out=${1:?usage: make_jis_x0208_oracle.sh OUTPUT_DIR}
mkdir -p "$out"
cd "$out"

# All 94 x 94 EUC-JP pairs; -c drops the unassigned ones, leaving their
# lines empty (iconv then exits 1 on some versions).
LC_ALL=C awk 'BEGIN { for (a = 161; a <= 254; a++) for (b = 161; b <= 254; b++) printf "%c%c\n", a, b }' \
  > candidates.euc
iconv -c -f EUC-JP -t UTF-8 candidates.euc > candidates.utf8 || [ $? -eq 1 ]
grep -v '^$' candidates.utf8 > jis.utf8

iconv -f UTF-8 -t EUC-JP jis.utf8 > jis.euc
iconv -f UTF-8 -t SHIFT_JIS jis.utf8 > jis.sjis
iconv -f UTF-8 -t ISO-2022-JP jis.utf8 > jis.iso2022jp
# The platform's code page 932 maps a few JIS characters to other Unicode
# characters than the JIS standard does (wave dash, minus sign...): the
# reference for conversions through it is iconv's CP932.
iconv -f CP932 -t UTF-8 jis.sjis > jis-cp932.utf8
iconv -f CP932 -t UTF-16LE jis.sjis > jis-cp932.utf16le
rm candidates.euc candidates.utf8
